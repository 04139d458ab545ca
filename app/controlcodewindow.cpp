// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "controlcodewindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <qrcodegen/qrcodegen.hpp>

#include <stdexcept>

namespace {

// The white border a scanner needs, in modules.
constexpr int QuietZoneModules = 4;
// The code's side as a share of the screen's shorter side.
constexpr double CodeShareOfScreen = 0.5;

} // namespace

QImage ControlCodeImage(const QString &text)
{
    try {
        // The UTF-8 bytes are a temporary that lives until this whole statement ends, which is
        // long enough for encodeText to read the pointer.
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(
                text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
        const int size = code.getSize();
        // The border counts on both sides: a code of 29 modules gives an image 37 pixels wide.
        const int side = size + 2 * QuietZoneModules;
        QImage image(side, side, QImage::Format_Mono);
        // A mono image stores indices into this colour table. Filling with 0 makes the border and
        // the light modules white, so the loops set only the dark ones.
        image.setColor(0, qRgb(255, 255, 255));
        image.setColor(1, qRgb(0, 0, 0));
        image.fill(0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (code.getModule(x, y))
                    image.setPixel(x + QuietZoneModules, y + QuietZoneModules, 1);
        return image;
    } catch (const std::length_error &) {
        // ShowControlCode tests for this null image and then shows the address as text alone.
        return {};
    }
}

void ShowControlCode(QWidget *parent, const QString &url)
{
    const QImage image = ControlCodeImage(url);
    // On the heap because show() returns at once; closing deletes the dialog, and its layout and
    // labels go with it.
    auto *window = new QDialog(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QDialog::tr("控制页"));
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(window);
    auto *picture = new QLabel(window);
    const QScreen *screen = parent != nullptr && parent->screen() != nullptr
                                    ? parent->screen()
                                    : QGuiApplication::primaryScreen();
    const int shorter = screen != nullptr
                                ? qMin(screen->geometry().width(), screen->geometry().height())
                                : 800;
    if (!image.isNull()) {
        // Whole pixels per module keep the code sharp.
        const int scale = qMax(1, int(shorter * CodeShareOfScreen) / image.width());
        picture->setPixmap(QPixmap::fromImage(image.scaled(image.size() * scale)));
    }
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto *text = new QLabel(QDialog::tr("用手机扫描以打开控制页：") + u'\n' + url, window);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    window->show();
    window->raise();
    window->activateWindow();
}
