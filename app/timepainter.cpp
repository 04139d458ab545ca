// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "timepainter.h"

#include "form1layout.h"
#include "shownclocktext.h"

#include <countdownclock.h>
#include <outlinedstring.h>
#include <programlog.h>
#include <screensurface.h>
#include <textpath.h>

#include <QPainter>

#include <utility>

using gdi::HDC;

namespace {

constexpr char16_t LabelFamily[] = u"等距更纱黑体 SC Semibold";
constexpr char16_t TimeFamily[] = u"等距更纱黑体 SC";
constexpr qreal LabelPointSize = 171.75;
constexpr float TimeEmSize = 218.0f;
constexpr quint32 TimeOutlineColour = 0xFF000000;
constexpr qint32 TimeOutlineWidth = 2;
// The paused caption: a third of the time's size, a fifth of the time's height below it.
constexpr qreal PausedSizeRatio = 1.0 / 3.0;
constexpr qreal PausedGapRatio = 0.2;
// The progress bar: this many pixels high at scale 1, never fewer than the least.
constexpr qreal ProgressBarHeight = 8.0;
constexpr int LeastProgressBarHeight = 2;

// A family to draw a text in, and what the font configuration knows of it.
TimePainter::TextFamily chosenFamily(const QString &name)
{
    TimePainter::TextFamily family{name, {}};
    FindInstalledFamily(name, &family.installed);
    return family;
}

} // namespace

TimePainter::TimePainter()
{
    // Where the named face is missing the time is drawn, and measured, in an installed one with
    // its glyphs; time-up in the time's family where that has its glyphs too, else in another
    // one that has them. What cannot be shown is said once, and the window goes on without it.
    const QString named = QString::fromUtf16(TimeFamily);
    QString time = FamilyWithGlyphs(named, QString::fromUtf16(TimeGlyphs));
    QString timeUp;
    if (time.isEmpty()) {
        qCWarning(lcTidewell, "no installed font has the digits; the time cannot be shown");
        time = named;
        timeUp = named;
    } else {
        timeUp = FamilyWithGlyphs(time, ShownTimeUpText());
        if (timeUp.isEmpty()) {
            // The window's other texts are in the same script: the one line says it for all.
            qCWarning(lcTidewell,
                      "no installed font has the glyphs of %s; it shows as the boxes of %s "
                      "(on Debian, install fonts-noto-cjk or fonts-wqy-microhei)",
                      qUtf8Printable(ShownTimeUpText()), qUtf8Printable(time));
            timeUp = time;
        }
    }
    m_timeFamily = chosenFamily(time);
    m_timeUpFamily = timeUp == time ? m_timeFamily : chosenFamily(timeUp);

    const QString labelFamily = QString::fromUtf16(LabelFamily);
    InstalledFamily installedLabelFamily;
    m_labelFamily = FindInstalledFamily(labelFamily, &installedLabelFamily)
                            ? installedLabelFamily.name
                            : m_timeFamily.name;
}

void TimePainter::setGround(QRgb ground)
{
    m_picture.setGround(ground);
    m_drawnCaption = QRect();
}

void TimePainter::setTextColour(QRgb colour)
{
    if (colour == m_textColour)
        return;
    m_textColour = colour;
    // Everything drawn is in the old colour: the next drawing is a whole one.
    setGround(m_picture.ground());
    m_drawn.reset();
}

const QString &TimePainter::familyOf(const QString &caption) const
{
    return textFamilyOf(caption).name;
}

const TimePainter::TextFamily &TimePainter::textFamilyOf(const QString &caption) const
{
    return caption == ShownTimeUpText() ? m_timeUpFamily : m_timeFamily;
}

QFont TimePainter::labelFont(double scale) const
{
    QFont labelFont(m_labelFamily);
    labelFont.setPointSizeF(LabelPointSize * scale);
    labelFont.setBold(true);
    return labelFont;
}

QRect TimePainter::inkBox(const QRectF &label, const QString &text, double scale) const
{
    const std::optional<QRect> box = DrawTimeBox(label, scale);
    if (!box)
        return {};
    return TextOutlines::of(text, textFamilyOf(text).installed, FontStyleBits::Bold,
                            TimeEmSize * static_cast<float>(scale), *box)
            .pixels();
}

void TimePainter::layOutCaption(const QRectF &label, int width, double scale)
{
    // The paused caption goes under the time as placed, at a third of its scaled size.
    QFont pausedFont(m_timeFamily.name);
    pausedFont.setPixelSize(qMax(1, qRound(TimeEmSize * PausedSizeRatio * scale)));
    pausedFont.setBold(true);
    m_pausedCaption.layOut(pausedFont, width,
                           qRound(label.bottom() + label.height() * PausedGapRatio));
    m_captionFont = pausedFont;
    m_captionWidth = width;
    m_messageTop = m_pausedCaption.area().bottom() + 1;
    layOutMessage();
}

void TimePainter::setMessage(const QString &text)
{
    if (text == m_message)
        return;
    m_message = text;
    layOutMessage();
}

void TimePainter::layOutMessage()
{
    if (!m_message.isEmpty() && m_captionWidth > 0)
        m_messageLine.layOut(m_captionFont, m_captionWidth, m_messageTop, m_message);
    // The clock line takes the slot under the message's, a caption's height lower.
    if (!m_clockText.isEmpty() && m_captionWidth > 0)
        m_clockLine.layOut(m_captionFont, m_captionWidth,
                           m_messageTop + m_pausedCaption.area().height(), m_clockText);
}

void TimePainter::setClockLine(const QString &text)
{
    if (text == m_clockText)
        return;
    m_clockText = text;
    layOutMessage();
}

QRect TimePainter::progressStrip(double scale) const
{
    if (!m_progress)
        return {};
    const int height = qMax(LeastProgressBarHeight, qRound(ProgressBarHeight * scale));
    const QSize size = m_picture.size();
    return QRect(0, size.height() - height, size.width(), height);
}

QRect TimePainter::progressBar(const QRect &strip) const
{
    if (strip.isEmpty())
        return {};
    const double share = qBound(0.0, *m_progress, 1.0);
    return QRect(strip.topLeft(), QSize(qRound(strip.width() * share), strip.height()));
}

QRegion TimePainter::draw(const QRectF &label, const QString &text, double scale, bool captionShown)
{
    const QRect barStrip = progressStrip(scale);
    const QRect bar = progressBar(barStrip);
    const auto drawBar = [this, &bar](QImage &image) {
        if (!bar.isEmpty())
            QPainter(&image).fillRect(bar, QColor::fromRgba(m_textColour));
    };
    // Only what changed is cleared, drawn and shown, with exactly the picture that clearing
    // the whole image and drawing the whole text gives: at a tick, mostly one or two digits.
    m_cellPlan.reset();
    const std::optional<QRect> box = DrawTimeBox(label, scale);
    const QRect paused = captionShown ? m_pausedCaption.area() : QRect();
    const QRect caption = paused.united(messageArea()).united(clockArea());
    const auto drawCaptions = [this, &paused](QImage &image) {
        if (!paused.isEmpty())
            m_pausedCaption.draw(image, m_textColour);
        if (!m_message.isEmpty())
            m_messageLine.draw(image, m_textColour);
        if (!m_clockText.isEmpty())
            m_clockLine.draw(image, m_textColour);
    };
    if (!box) {
        const HDC hdc = m_picture.beginRedraw(caption.united(barStrip));
        drawCaptions(*hdc);
        drawBar(*hdc);
        m_drawn.reset();
        m_drawnCaption = paused;
        return m_picture.endRedraw();
    }
    const TextFamily &family = textFamilyOf(text);
    const float emSize = TimeEmSize * static_cast<float>(scale);
    // The glyphs are copied from cells where they give the very pixels of the fill.
    m_cells.setLayout(family.installed, FontStyleBits::Bold, emSize, *box);
    m_cells.setColours(m_picture.ground(), m_textColour);
    if (std::optional<DigitCells::Composition> cells
        = m_cellsHeld ? std::nullopt : m_cells.compose(text))
        return drawCells({text,
                          *box,
                          {},
                          std::move(cells),
                          m_cells.generation(),
                          caption,
                          m_message,
                          m_clockText,
                          bar,
                          barStrip},
                         paused, drawCaptions, drawBar);
    const auto outlinesOf = [&family, &box, emSize](const QString &text) {
        return TextOutlines::of(text, family.installed, FontStyleBits::Bold, emSize, *box);
    };
    DrawnText drawn{text,    *box,      outlinesOf(text), std::nullopt, m_cells.generation(),
                    caption, m_message, m_clockText,      bar,          barStrip};

    // The paused caption stays as drawn through a partial redraw, which must not reach it.
    std::optional<PartialRedraw> plan;
    if (m_drawn && !m_drawn->cells && m_drawn->box == *box && m_drawn->caption == caption
        && m_drawn->message == m_message && m_drawn->clockText == m_clockText
        && m_drawn->barStrip == barStrip && m_picture.canRedrawPart())
        plan = PlanPartialRedraw(m_drawn->text, m_drawn->outlines, text, drawn.outlines,
                                 outlinesOf);
    if (plan && (plan->clear.intersects(caption) || plan->clear.intersects(barStrip)))
        plan.reset();
    // A bar that changed is cleared and drawn again with the time's part: a few rows.
    const bool barChanged = plan && m_drawn->bar != bar;
    const HDC hdc = plan ? m_picture.beginPartialRedraw(barChanged ? plan->clear.united(barStrip)
                                                                   : plan->clear)
                         : m_picture.beginRedraw(
                                 drawn.outlines.pixels().united(caption).united(barStrip));
    DrawOutlinedString(hdc, plan ? plan->text : text, family.name, emSize, FontStyleBits::Bold,
                       box->x(), box->y(), box->width(), box->height(), m_textColour,
                       TimeOutlineColour, TimeOutlineWidth, false);
    if (!plan)
        drawCaptions(*hdc);
    if (!plan || barChanged)
        drawBar(*hdc);
    const QRegion changed = m_picture.endRedraw();
    m_drawn = std::move(drawn);
    m_drawnCaption = paused;
    return changed;
}

void TimePainter::makeCells()
{
    if (m_cellsHeld || !m_drawn)
        return;
    // A text's first asking only notes it, as its first drawing is filled; the second makes
    // its cells.
    if (!m_cells.compose(m_drawn->text))
        m_cells.compose(m_drawn->text);
}

void TimePainter::putOnScreen(QWidget *widget, const QRegion &changed)
{
    QRegion rest = changed;
    if (m_cellPlan && m_drawn && m_drawn->cells) {
        const DigitCells::Composition &cells = *m_drawn->cells;
        for (const std::size_t slot : m_cellPlan->slots) {
            const QRect pixels = cells.slots[slot].pixels;
            const QString name = m_cells.cellName(cells, slot);
            if (pixels.isEmpty() || name.isEmpty() || !QRegion(pixels).subtracted(rest).isEmpty())
                continue;
            const auto picture = [this, &cells, slot] {
                return m_cells.cellPicture(cells, slot, m_picture.size());
            };
            if (ScreenSurface::putKept(widget, name, picture, pixels.topLeft()))
                rest -= pixels;
        }
        const QRegion ground = rest.intersected(m_cellPlan->ground);
        for (const QRect &rect : ground)
            ScreenSurface::fill(widget, rect, m_picture.ground());
        rest -= ground;
    }
    // Good for one put: the next drawing changes the picture.
    m_cellPlan.reset();
    for (const QRect &rect : rest)
        m_picture.put(widget, rect);
}

QRegion TimePainter::drawCells(DrawnText drawn, const QRect &paused,
                               const std::function<void(QImage &)> &drawCaptions,
                               const std::function<void(QImage &)> &drawBar)
{
    const DigitCells::Composition &cells = *drawn.cells;
    // A text filled in the same generation has the very pixels of its cells.
    std::optional<DigitCells::Composition> before;
    if (m_drawn && m_drawn->cells)
        before = m_drawn->cells;
    else if (m_drawn && m_drawn->generation == cells.generation)
        before = m_cells.compose(m_drawn->text);
    // Only the slots whose glyph changed are cleared and put, while all else stays as drawn.
    bool partial = before && before->pattern == cells.pattern
                   && before->generation == cells.generation && m_drawn->box == drawn.box
                   && m_drawn->caption == drawn.caption && m_drawn->message == drawn.message
                   && m_drawn->clockText == drawn.clockText && m_drawn->barStrip == drawn.barStrip
                   && m_picture.canRedrawPart();
    std::vector<std::size_t> slots;
    QRegion clear;
    for (std::size_t i = 0; i < cells.slots.size(); ++i) {
        if (!partial || cells.slots[i].shown != before->slots[i].shown) {
            slots.push_back(i);
            // Outside the glyphs shown before and now the slot is ground either way.
            clear += partial ? before->slots[i].pixels.united(cells.slots[i].pixels)
                             : cells.slots[i].box;
        }
    }
    if (partial && (clear.intersects(drawn.caption) || clear.intersects(drawn.barStrip)))
        partial = false;
    if (!partial) {
        slots.clear();
        for (std::size_t i = 0; i < cells.slots.size(); ++i)
            slots.push_back(i);
    }
    const bool barChanged = partial && m_drawn->bar != drawn.bar;
    const HDC hdc = partial ? m_picture.beginPartialRedraw(barChanged ? clear.united(drawn.barStrip)
                                                                      : clear)
                            : m_picture.beginRedraw(
                                    cells.pixels.united(drawn.caption).united(drawn.barStrip));
    for (const std::size_t slot : slots)
        m_cells.put(*hdc, cells, slot);
    if (!partial)
        drawCaptions(*hdc);
    if (!partial || barChanged)
        drawBar(*hdc);
    const QRegion changed = m_picture.endRedraw();
    // Where slots were put on the ground and nothing drawn over them, they hold their cells'
    // pixels; elsewhere in what was cleared nothing but the ground.
    CellPlan plan;
    QRegion glyphs;
    for (const std::size_t slot : slots) {
        const QRect pixels = cells.slots[slot].pixels;
        glyphs += pixels;
        if (partial || !(pixels.intersects(drawn.caption) || pixels.intersects(drawn.barStrip)))
            plan.slots.push_back(slot);
    }
    plan.ground = (partial ? clear
                           : QRegion(m_picture.rect())
                                     .subtracted(drawn.caption)
                                     .subtracted(drawn.barStrip))
                          .subtracted(glyphs);
    m_cellPlan = std::move(plan);
    m_drawnCaption = paused;
    m_drawn = std::move(drawn);
    return changed;
}
