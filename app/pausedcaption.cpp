#include "pausedcaption.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t PausedText[] = u"已暂停";
constexpr int OutlineWidth = 2;
constexpr int Margin = 4;

} // namespace

PausedCaption::PausedCaption(const QFont &font, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"PausedCaption"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_path.addText(0, 0, font, QString::fromUtf16(PausedText));
    const QRectF bounds = m_path.boundingRect();
    m_path.translate(Margin - bounds.left(), Margin - bounds.top());
    resize(qCeil(bounds.width()) + 2 * Margin, qCeil(bounds.height()) + 2 * Margin);
    hide();
}

void PausedCaption::place(int top)
{
    const QWidget *window = parentWidget();
    move((window->width() - width()) / 2, top);
}

void PausedCaption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, OutlineWidth));
    painter.setBrush(Qt::white);
    painter.drawPath(m_path);
}
