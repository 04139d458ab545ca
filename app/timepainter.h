// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "pausedcaption.h"

#include <digitcells.h>
#include <fontlookup.h>
#include <persistentimage.h>
#include <textoutlines.h>

#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Draws the time into a window's persistent image: chooses the families the time and time-up
// are drawn in, draws only what changed since the last drawing, with the picture a whole
// drawing gives, and the paused caption under the time. A window has one; it puts the changed
// area on its screen.
class QWidget;

class TimePainter
{
public:
    struct TextFamily
    {
        QString name;
        InstalledFamily installed;
    };

    // Chooses the families; what cannot be shown is said once.
    TimePainter();
    TimePainter(const TimePainter &) = delete;
    TimePainter &operator=(const TimePainter &) = delete;

    // What the window shows outside its buttons.
    PersistentImage &picture() { return m_picture; }
    const PersistentImage &picture() const { return m_picture; }
    // A new ground clears the picture, the paused caption with the rest.
    void setGround(QRgb ground);
    // The colour of the time, its captions and the bar; a new one clears the picture too.
    void setTextColour(QRgb colour);
    QRgb textColour() const { return m_textColour; }

    // The family the time is drawn in: the named one, or an installed stand-in for it.
    const QString &timeFamily() const { return m_timeFamily.name; }
    // The family a caption is drawn in: the time's, or time-up's where that needs another.
    const QString &familyOf(const QString &caption) const;
    // The font the time's label is measured in, at the layout's scale.
    QFont labelFont(double scale) const;

    // The pixels text drawn as the label at label shows it, at scale, can touch.
    QRect inkBox(const QRectF &label, const QString &text, double scale) const;

    // Lays the paused caption out under label, the time as placed, across width.
    void layOutCaption(const QRectF &label, int width, double scale);
    // The paused caption as laid out, and where the picture holds it: empty while not drawn.
    const PausedCaption &pausedCaption() const { return m_pausedCaption; }
    QRect drawnPausedCaption() const { return m_drawnCaption; }

    // The message line under the time (and under the paused caption's place); empty for none.
    // It is laid out at once, and drawn by the next draw.
    void setMessage(const QString &text);
    const PausedCaption &messageLine() const { return m_messageLine; }
    const QString &message() const { return m_message; }

    // The small line of the time of day, under the message's place; empty for none.
    void setClockLine(const QString &text);
    const PausedCaption &clockLine() const { return m_clockLine; }
    const QString &clockText() const { return m_clockText; }

    // The bar along the bottom edge: the share (0 to 1) of its width drawn, or none.
    void setProgress(std::optional<double> share) { m_progress = share; }
    // The rows the bar takes, across the picture; empty without a bar.
    QRect progressStrip(double scale) const;

    // Clears the picture and draws text as the label at label shows it, the time at scale, and
    // the paused caption where shown; only what changed is cleared and drawn. Returns the area
    // to put on the screen.
    QRegion draw(const QRectF &label, const QString &text, double scale, bool captionShown);
    // Whether the last drawing put the time together from cells, not by filling its outlines.
    bool drewFromCells() const { return m_drawn && m_drawn->cells; }
    // While held, every drawing fills the time: making its cells costs a few fills, which the
    // window's first picture should not wait for.
    void holdCells(bool held) { m_cellsHeld = held; }
    // Makes the cells of the text drawn last where its layout allows them, so that the next
    // drawing copies them instead of filling.
    void makeCells();
    // Puts changed, what the last draw() returned, on widget, which paints on screen: the
    // cells drawn are copied from pictures the X server keeps, the ground around them filled,
    // and only the rest is sent as pixels.
    void putOnScreen(QWidget *widget, const QRegion &changed);

private:
    const TextFamily &textFamilyOf(const QString &caption) const;

    PersistentImage m_picture;
    QRgb m_textColour = 0xFFFFFFFF;
    TextFamily m_timeFamily;
    TextFamily m_timeUpFamily;
    QString m_labelFamily;
    // What the picture shows, for the next redraw to draw only what changes.
    struct DrawnText
    {
        QString text;
        QRect box;
        // The outlines where the text was filled, the cells where it was put together.
        TextOutlines outlines;
        std::optional<DigitCells::Composition> cells;
        // The cells' generation it was drawn in.
        quint64 generation = 0;
        // The paused caption and the message drawn with it; empty when none.
        QRect caption;
        QString message;
        QString clockText;
        // The bar drawn, and its strip; empty when none.
        QRect bar;
        QRect barStrip;
    };
    QRect progressBar(const QRect &strip) const;
    // Draws text put together from cells; drawn holds it, the rest of the drawing as for any.
    QRegion drawCells(DrawnText drawn, const QRect &paused,
                      const std::function<void(QImage &)> &drawCaptions,
                      const std::function<void(QImage &)> &drawBar);
    void layOutMessage();
    QRect messageArea() const { return m_message.isEmpty() ? QRect() : m_messageLine.area(); }
    QRect clockArea() const { return m_clockText.isEmpty() ? QRect() : m_clockLine.area(); }
    std::optional<DrawnText> m_drawn;
    // How the last drawing from cells reaches the screen: the slots whose pixels are exactly
    // their cell's, and where the picture is the ground; none after any other drawing.
    struct CellPlan
    {
        std::vector<std::size_t> slots;
        QRegion ground;
    };
    std::optional<CellPlan> m_cellPlan;
    DigitCells m_cells;
    bool m_cellsHeld = false;
    PausedCaption m_pausedCaption;
    QRect m_drawnCaption;
    QString m_message;
    PausedCaption m_messageLine;
    std::optional<double> m_progress;
    QString m_clockText;
    PausedCaption m_clockLine;
    // The caption's layout, which the message line follows.
    QFont m_captionFont;
    int m_captionWidth = 0;
    int m_messageTop = 0;
};
