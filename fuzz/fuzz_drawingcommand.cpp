// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Feeds any text to the icon interpreter, drawing on a real surface of a 45-pixel button.

#include "drawingcommand.h"
#include "gdiplusflat.h"
#include "messagebox.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using gdi::GdiplusStartupInput;

namespace {

constexpr int SurfaceSide = 37;

QImage &surface()
{
    static QImage image(SurfaceSide, SurfaceSide, QImage::Format_RGB32);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static quint32 token = 0;
    const GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
    // The messages of bad widths and sizes would wait for a person.
    SetMessageBoxHandler([](const MessageBoxRequest &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text
            = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QImage &image = surface();
    image.fill(0xFF336699u);
    const IconColours colours{0x00FFFFFF, 0x00808080, 0x00FFCC33, 0x00E0E0E0};
    const qint64 liveBefore = GdipLiveObjectCount();
    RunDrawingCommand(&image, text, colours, size % 2 == 1, SurfaceSide, SurfaceSide);
    // Every drawing object is released before the call returns.
    if (GdipLiveObjectCount() != liveBefore) {
        std::fprintf(stderr, "drawing objects left behind: %lld\n",
                     static_cast<long long>(GdipLiveObjectCount() - liveBefore));
        std::abort();
    }
    return 0;
}
