// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Writes what the main window must look like on the whole screen for a given time text, made the
// slow, obvious way: the ground filled over all of it, the text filled into its layout box, the
// five buttons in their normal look on top. The end-to-end scripts compare the real program's
// screen with these pictures, so a refresh that leaves stale or missing pixels shows up. The
// time is sized to the screen the toolkit gives (QT_QPA_PLATFORM's offscreen configuration).
//
//   mainwindow_reference [--running] [--red] OUTDIR TEXT...
//
// writes OUTDIR/1.png, OUTDIR/2.png, ... one per text, and prints for each the layout box of the
// text and the MD5 of the picture's pixels as 8-bit RGB, row after row (what ImageMagick's
// "rgb:-" gives): "box LEFT TOP WIDTH HEIGHT MD5". --running shows the pause icon on the
// start/pause button; --red the red ground, the buttons' faces too.
#include "form1.h"
#include "form1layout.h"
#include "groundcolours.h"

#include <colorref.h>

#include <countdownclock.h>
#include <outlinedstring.h>
#include <sgraphicsbutton.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Ground = 0xFF33CCFF;
constexpr quint32 White = 0xFFFFFFFF;
constexpr quint32 Black = 0xFF000000;
constexpr float TimeEmSize = 218.0f;
constexpr qint32 Bold = 1;

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool running = !arguments.isEmpty() && arguments.front() == u"--running"_s;
    if (running)
        arguments.removeFirst();
    const bool red = !arguments.isEmpty() && arguments.front() == u"--red"_s;
    if (red)
        arguments.removeFirst();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: mainwindow_reference [--running] [--red] OUTDIR TEXT...\n");
        return 2;
    }
    const QDir out(arguments.takeFirst());

    Form1 form;
    if (running)
        form.ShowStartPauseIcon(QString::fromUtf16(PauseIcon));
    const QRgb ground = red ? OpaqueArgb(RedGround) : Ground;
    if (red) {
        for (int k = 1; k <= ButtonCount; ++k) {
            form.button(k)->setBackColor(RedGround);
            form.button(k)->setButtonColorNormal(RedGround);
        }
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &text = arguments.at(i);
        form.clock().SetTimeText(text);

        QImage picture(form.size(), QImage::Format_RGB32);
        picture.fill(ground);
        const std::optional<QRect> box = DrawTimeBox(form.Label1().geometry(), form.timeScale());
        if (!box) {
            std::fprintf(stderr, "no layout box for %s\n", qPrintable(text));
            return 1;
        }
        const float emSize = TimeEmSize * static_cast<float>(form.timeScale());
        DrawOutlinedString(&picture, text, form.painter().familyOf(text), emSize, Bold, box->x(),
                           box->y(), box->width(), box->height(), White, Black, 2, false);
        {
            QPainter painter(&picture);
            for (int k = 1; k <= ButtonCount; ++k) {
                sGraphicsButton *button = form.button(k);
                painter.drawImage(button->pos(), button->grab().toImage());
            }
        }
        const QString file = out.filePath(QString::number(i + 1) + u".png"_s);
        if (!picture.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        QCryptographicHash md5(QCryptographicHash::Md5);
        for (int y = 0; y < rgb.height(); ++y) {
            md5.addData(QByteArrayView(reinterpret_cast<const char *>(rgb.constScanLine(y)),
                                       static_cast<qsizetype>(rgb.width()) * 3));
        }
        std::printf("box %d %d %d %d %s\n", box->x(), box->y(), box->width(), box->height(),
                    md5.result().toHex().constData());
    }
    return 0;
}
