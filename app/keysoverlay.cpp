// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "keysoverlay.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Light text on a dark sheet, whatever the theme: it is read at once, then gone.
constexpr char16_t SheetStyle[] = u"KeysOverlay { background: #202020; border: 2px solid #FFFFFF; }"
                                  u"QLabel { color: #FFFFFF; }";
constexpr int SheetMargin = 24;
// The sheet's text is this share of the screen's height per line, within bounds.
constexpr int SheetLines = 24;
constexpr int LeastPixelSize = 14;
constexpr int MostPixelSize = 40;
// The share of the screen the sheet may take.
constexpr double RoomShare = 0.95;

} // namespace

KeysOverlay::KeysOverlay(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(u"KeysOverlay"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf16(SheetStyle));
    m_text = new QLabel(sheet(), this);
    m_text->setObjectName(u"keys"_s);
    m_text->setTextFormat(Qt::RichText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetMargin, SheetMargin, SheetMargin, SheetMargin);
    layout->addWidget(m_text);
}

QString KeysOverlay::sheet()
{
    const QList<std::pair<QString, QString>> rows{
            {tr("空格、PageUp、PageDown"), tr("开始或暂停")},
            {tr("R、Backspace"), tr("重置")},
            {tr("Enter、T"), tr("设置时间")},
            {tr("+ 或 =、-"), tr("加或减一分钟（Shift+- 减五分钟）")},
            {tr("Esc、B、."), tr("停止响铃")},
            {tr("F11"), tr("全屏或窗口")},
            {tr("F1"), tr("关于")},
            {tr("?、Shift+F1"), tr("显示本说明")},
            {tr("Ctrl+Q"), tr("退出")},
            {tr("双击"), tr("停止响铃并重置")},
            {tr("右键"), tr("菜单：提醒、响铃、主题、时间大小、屏幕")},
    };
    QString html = u"<h2>"_s + tr("按键与菜单") + u"</h2><table cellspacing=\"6\">"_s;
    for (const auto &[keys, action] : rows)
        html += u"<tr><td><b>"_s + keys.toHtmlEscaped() + u"</b></td><td>"_s
                + action.toHtmlEscaped() + u"</td></tr>"_s;
    html += u"</table><p>"_s + tr("按任意键或单击关闭") + u"</p>"_s;
    return html;
}

void KeysOverlay::showOver(const QRect &screen)
{
    // As large as the screen's height suggests, smaller where the sheet would not fit.
    QFont sheetFont = font();
    const QSize room = screen.size() * RoomShare;
    for (int size = qBound(LeastPixelSize, screen.height() / SheetLines, MostPixelSize);
         size >= LeastPixelSize; --size) {
        sheetFont.setPixelSize(size);
        m_text->setFont(sheetFont);
        adjustSize();
        if (width() <= room.width() && height() <= room.height())
            break;
    }
    move(screen.center() - rect().center());
    show();
}

void KeysOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

void KeysOverlay::mousePressEvent(QMouseEvent *event)
{
    // A click outside closes a popup by itself; one on the sheet closes it here.
    event->accept();
    close();
}
