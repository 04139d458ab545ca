// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The drawing work behind what the user sees change: the main window's time text once a second,
// and a button's face and icon at every hover change.
#include <colorref.h>
#include <fontlookup.h>
#include <gdiplusflat.h>
#include <outlinedstring.h>
#include <pathfill.h>
#include <shapes.h>
#include <textpath.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using gdi::FillModeAlternate;
using gdi::GdiplusStartupInput;
using gdi::GpFontFamily;
using gdi::GpPath;
using gdi::GpRect;
using gdi::GpStringFormat;
using gdi::Ok;

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb skyBlue = 0xFF33CCFF; // the main window's ground, 0x00FFCC33 as COLORREF
constexpr quint32 white = 0xFFFFFFFF;
constexpr quint32 black = 0xFF000000;
constexpr qint32 fontStyleBold = 1;
constexpr float timeEmSize = 218.0f;

// The named family is not installed here: the main window falls back to this one.
const QString &timeFamily()
{
    static const QString family = u"Noto Sans Mono CJK SC"_s;
    return family;
}

bool hasInk(const QImage &image, QRgb ground)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != ground)
                return true;
        }
    }
    return false;
}

// One tick: clear the persistent image and fill the time text into the label's box, which on
// a screen of this size stands centred with its bottom on the middle line.
void timeTick(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int labelWidth = 920;
    const int labelHeight = 286;
    const int left = width / 2 - labelWidth / 2 - 15;
    const int top = height / 2 - labelHeight;
    QImage image(width, height, QImage::Format_RGB32);
    const QString text = u"00:00:00"_s;

    for (auto _ : state) {
        image.fill(skyBlue);
        DrawOutlinedString(&image, text, timeFamily(), timeEmSize, fontStyleBold, left, top,
                           labelWidth + 60, labelHeight + 60, white, black, 2, false);
        benchmark::ClobberMemory();
    }
    if (!hasInk(image, skyBlue))
        state.SkipWithError("no text was drawn");
    if (GdipLiveObjectCount() != 0)
        state.SkipWithError("objects outlived the call");
}
BENCHMARK(timeTick)
        ->Args({1920, 1080})
        ->Args({3840, 2160})
        ->ArgNames({"width", "height"})
        ->Unit(benchmark::kMillisecond);

// Where a tick's time goes: the family looked up and the time text's outlines laid out, as
// DrawOutlinedString does on every call, without the fill.
void timeTextPath(benchmark::State &state)
{
    const GpRect box{485, 254, 980, 346};
    GpStringFormat *format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    bool drawn = true;
    for (auto _ : state) {
        GpFontFamily *family = nullptr;
        GdipCreateFontFamilyFromName(reinterpret_cast<const char16_t *>(timeFamily().utf16()),
                                     nullptr, &family);
        GpPath *path = nullptr;
        GdipCreatePath(FillModeAlternate, &path);
        drawn = GdipAddPathStringI(path, u"00:00:00", -1, family, fontStyleBold, timeEmSize, &box,
                                   format)
                        == Ok
                && drawn;
        GdipDeletePath(path);
        GdipDeleteFontFamily(family);
        benchmark::ClobberMemory();
    }
    GdipDeleteStringFormat(format);
    if (!drawn)
        state.SkipWithError("no outlines");
}
BENCHMARK(timeTextPath)->Unit(benchmark::kMicrosecond);

// Where a tick's time goes: the clear alone.
void clearOnly(benchmark::State &state)
{
    QImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(skyBlue);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(clearOnly)
        ->Args({1920, 1080})
        ->Args({3840, 2160})
        ->ArgNames({"width", "height"})
        ->Unit(benchmark::kMillisecond);

// The time text's outlines filled anti-aliased by one fill of the whole path, against the
// layer's fill in parts (same pixels): the rasteriser re-walks the whole outline per band.
void timeTextFill(benchmark::State &state)
{
    const bool inParts = state.range(0) != 0;
    InstalledFamily family;
    if (!FindInstalledFamily(timeFamily(), &family)) {
        state.SkipWithError("family not installed");
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    AppendTextOutlines(&path, u"00:00:00"_s, family, fontStyleBold, timeEmSize, 485, 254, 980, 346);
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(skyBlue);
    const QBrush brush{QColor(white)};
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (inParts)
            FillPathInParts(painter, path, brush);
        else
            painter.fillPath(path, brush);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(timeTextFill)->Arg(0)->Arg(1)->ArgName("inParts")->Unit(benchmark::kMillisecond);

// A 45 x 45 close button (37 x 37 picture): the ground, the four colour conversions, the
// circular face and the X of two 2-pixel lines. The button control makes exactly these calls.
void buttonFaceAndIcon(benchmark::State &state)
{
    QImage picture(37, 37, QImage::Format_RGB32);
    const qint32 backColor = 16763955; // sky blue
    const qint32 buttonColorNormal = 16763955;
    const qint32 buttonColorHover = 3355647; // red
    const qint32 drawingColorNormal = 16777215;
    const qint32 drawingColorHover = 16777215;

    for (auto _ : state) {
        picture.fill(OpaqueArgb(backColor));
        const quint32 normalFace = OpaqueArgb(buttonColorNormal);
        const quint32 hoverFace = OpaqueArgb(buttonColorHover);
        benchmark::DoNotOptimize(hoverFace);
        bool fits = DrawBox(&picture, 1.0f, 1.0f, 35.0f, 35.0f, normalFace, 0, BoxShape::Ellipse,
                            ShapeStyle::Fill, 1);
        const quint32 ink = OpaqueArgb(drawingColorNormal);
        const quint32 hoverInk = OpaqueArgb(drawingColorHover);
        benchmark::DoNotOptimize(hoverInk);
        fits = DrawLine(&picture, 10, 10, 26, 26, 2, ink) && fits;
        fits = DrawLine(&picture, 26, 10, 10, 26, 2, ink) && fits;
        benchmark::DoNotOptimize(fits);
        benchmark::ClobberMemory();
    }
    if (picture.pixel(18, 18) != white || picture.pixel(18, 4) != skyBlue)
        state.SkipWithError("the button was not drawn");
}
BENCHMARK(buttonFaceAndIcon)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need the GUI application object; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quint32 token = 0;
    const GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok)
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GdiplusShutdown(token);
    return 0;
}
