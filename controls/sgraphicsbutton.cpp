// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sgraphicsbutton.h"

#include "colorref.h"
#include "conversions.h"
#include "drawingcommand.h"
#include "formdescription.h"
#include "gdiplusflat.h"
#include "picturebox.h"
#include "screensurface.h"
#include "shapes.h"

#include <QJsonValue>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

using gdi::GdiplusStartupInput;
using gdi::HDC;

using namespace Qt::StringLiterals;

namespace {

constexpr int MinimumTwips = 420;
constexpr int MinimumPixels = MinimumTwips / TwipsPerPixel;
// The size both windows give their buttons.
constexpr int UsualTwips = 675;
// picButton sits this far inside every edge; the control's own ground shows there.
constexpr int Margin = 4;
// The focus frame: this wide, this far inside the edge, within the margin.
constexpr int FocusFrameWidth = 2;
constexpr int FocusFrameInset = 1;
static_assert(FocusFrameInset + FocusFrameWidth <= Margin);
// The pictures a button keeps drawn: normal and hovered on each ground a count shows (its
// own, the flash's, two warnings').
constexpr qsizetype DrawnPicturesKept = 8;

enum class Face { None, Rectangle, Ellipse, RoundedRectangle };

// Checked in this order; half compares with the radius exactly, so an odd width never
// gives the ellipse for ButtonShape 1.
Face chooseFace(qint32 shape, qint16 filletRadius, int surfaceWidth)
{
    if (shape == 2)
        return Face::Rectangle;
    if (filletRadius == 0 && shape == 1)
        return Face::Rectangle;
    const float half = static_cast<float>(surfaceWidth) / 2.0f - 1.0f;
    const auto radius = static_cast<float>(filletRadius);
    if (shape == 0 || (shape == 1 && radius == half))
        return Face::Ellipse;
    if (shape == 1 && filletRadius > 0 && half > radius)
        return Face::RoundedRectangle;
    return Face::None;
}

// Larger side wins, after both have been raised to the minimum.
QSize squared(int width, int height, int minimum)
{
    width = std::max(width, minimum);
    height = std::max(height, minimum);
    if (height > width)
        width = height;
    else
        height = width;
    return {width, height};
}

// A value of another type, with a fraction or out of range, reads as the default, like a
// missing one.
template<typename Int>
Int storedInteger(const QJsonObject &stored, QStringView key, Int fallback)
{
    const QJsonValue value = FormDescription::value(stored, key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < std::numeric_limits<Int>::min()
        || number > std::numeric_limits<Int>::max())
        return fallback;
    return static_cast<Int>(number);
}

QString storedText(const QJsonObject &stored, QStringView key, const QString &fallback)
{
    const QJsonValue value = FormDescription::value(stored, key);
    return value.isString() ? value.toString() : fallback;
}

template<typename Int>
void storeInteger(QJsonObject &stored, const QString &key, Int value, Int fallback)
{
    if (value != fallback)
        stored.insert(key, static_cast<qint64>(value));
}

} // namespace

sGraphicsButton::sGraphicsButton(QWidget *parent)
    : QWidget(parent)
    , m_picButton(new PictureBox(this))
{
    if (m_gdipToken == 0) {
        const GdiplusStartupInput input;
        GdiplusStartup(&m_gdipToken, &input, nullptr);
    }
    // Where the window paints on screen the paint event fills the margin itself.
    if (ScreenSurface::paintsOnScreen(this))
        ScreenSurface::prepare(this);
    else
        setAutoFillBackground(true);
    // Moves over the margin come without a button held; they end the hover look.
    setMouseTracking(true);
    m_picButton->setObjectName(u"picButton"_s);
    m_picButton->setMouseTracking(true);
    m_picButton->installEventFilter(this);
    resizeTwips(UsualTwips, UsualTwips);
}

sGraphicsButton::~sGraphicsButton()
{
    if (m_gdipToken != 0) {
        GdiplusShutdown(m_gdipToken);
        m_gdipToken = 0;
    }
}

void sGraphicsButton::Release()
{
    m_hovered = false;
    PaintButton();
}

void sGraphicsButton::PerformClick()
{
    setHovered(false);
    Q_EMIT Click();
}

void sGraphicsButton::setBackColor(qint32 colour)
{
    m_backColor = colour;
    propertyWritten(u"BackColor"_s);
}

void sGraphicsButton::setButtonColorNormal(qint32 colour)
{
    m_buttonColorNormal = colour;
    propertyWritten(u"ButtonColorNormal"_s);
}

void sGraphicsButton::setGroundColours(qint32 backColor, qint32 buttonColorNormal)
{
    m_backColor = backColor;
    m_buttonColorNormal = buttonColorNormal;
    Q_EMIT propertyChanged(u"BackColor"_s);
    Q_EMIT propertyChanged(u"ButtonColorNormal"_s);
    PaintButton();
}

void sGraphicsButton::setButtonColorHover(qint32 colour)
{
    m_buttonColorHover = colour;
    propertyWritten(u"ButtonColorHover"_s);
}

void sGraphicsButton::setDrawingColorNormal(qint32 colour)
{
    m_drawingColorNormal = colour;
    propertyWritten(u"DrawingColorNormal"_s);
}

void sGraphicsButton::setDrawingColorHover(qint32 colour)
{
    m_drawingColorHover = colour;
    propertyWritten(u"DrawingColorHover"_s);
}

void sGraphicsButton::setFilletRadius(qint16 radius)
{
    m_filletRadius = radius < 0 ? qint16(0) : radius;
    // Above half the face would not be drawn at all.
    const float half = static_cast<float>(m_picButton->width()) / 2.0f - 1.0f;
    if (half < static_cast<float>(m_filletRadius))
        m_filletRadius = RoundToInt16(half).value_or(m_filletRadius);
    propertyWritten(u"FilletRadius"_s);
}

void sGraphicsButton::setButtonShape(qint32 shape)
{
    m_buttonShape = shape;
    propertyWritten(u"ButtonShape"_s);
}

void sGraphicsButton::setDrawingCommand(const QString &command)
{
    m_drawingCommand = command;
    propertyWritten(u"DrawingCommand"_s);
}

void sGraphicsButton::readProperties(const QJsonObject &stored)
{
    namespace D = ButtonDefaults;
    m_backColor = storedInteger(stored, u"BackColor", D::BackColor);
    m_buttonColorHover = storedInteger(stored, u"ButtonColorHover", D::ButtonColorHover);
    m_buttonColorNormal = storedInteger(stored, u"ButtonColorNormal", D::ButtonColorNormal);
    m_drawingColorHover = storedInteger(stored, u"DrawingColorHover", D::DrawingColorHover);
    m_drawingColorNormal = storedInteger(stored, u"DrawingColorNormal", D::DrawingColorNormal);
    m_buttonShape = storedInteger(stored, u"ButtonShape", D::ButtonShape);
    m_filletRadius = storedInteger(stored, u"FilletRadius", D::FilletRadius);
    m_drawingCommand = storedText(stored, u"DrawingCommand", QString());
    PaintButton();
}

QJsonObject sGraphicsButton::writeProperties() const
{
    namespace D = ButtonDefaults;
    QJsonObject stored;
    storeInteger(stored, u"backcolor"_s, m_backColor, D::BackColor);
    storeInteger(stored, u"buttoncolornormal"_s, m_buttonColorNormal, D::ButtonColorNormal);
    storeInteger(stored, u"buttoncolorhover"_s, m_buttonColorHover, D::ButtonColorHover);
    storeInteger(stored, u"drawingcolornormal"_s, m_drawingColorNormal, D::DrawingColorNormal);
    storeInteger(stored, u"drawingcolorhover"_s, m_drawingColorHover, D::DrawingColorHover);
    storeInteger(stored, u"buttonshape"_s, m_buttonShape, D::ButtonShape);
    storeInteger(stored, u"filletradius"_s, m_filletRadius, D::FilletRadius);
    if (!m_drawingCommand.isEmpty())
        stored.insert(u"drawingcommand"_s, m_drawingCommand);
    return stored;
}

void sGraphicsButton::resizeTwips(int widthTwips, int heightTwips)
{
    const QSize twips = squared(widthTwips, heightTwips, MinimumTwips);
    const int side = RoundToInt32(static_cast<double>(twips.width()) / TwipsPerPixel)
                             .value_or(QWIDGETSIZE_MAX);
    resize(side, side);
    // A control on screen has just been laid out by its resize event; a hidden one gets that
    // event only when shown.
    if (size() != m_laidOutSize)
        applyResizeRule();
}

QSize sGraphicsButton::sizeHint() const
{
    return {UsualTwips / TwipsPerPixel, UsualTwips / TwipsPerPixel};
}

QSize sGraphicsButton::minimumSizeHint() const
{
    return {MinimumPixels, MinimumPixels};
}

void sGraphicsButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() != m_laidOutSize)
        applyResizeRule();
}

void sGraphicsButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Mapped with its margin.
    putMargin(rect());
}

QPaintEngine *sGraphicsButton::paintEngine() const
{
    // Only asked for while the window paints on screen, where no painter may open on it.
    return nullptr;
}

void sGraphicsButton::paintEvent(QPaintEvent *event)
{
    if (ScreenSurface::paintsOnScreen(this)) {
        putMargin(event->region());
        return;
    }
    QWidget::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter);
    }
}

void sGraphicsButton::putMargin(const QRegion &region)
{
    const QRect area = region.boundingRect();
    if (area.isEmpty())
        return;
    // Without the focus frame the margin is one colour: the X server fills it, no pixels go.
    if (!hasFocus()) {
        for (const QRect &rect : region)
            ScreenSurface::fill(this, rect, OpaqueArgb(m_backColor));
        return;
    }
    QImage margin(area.size(), QImage::Format_RGB32);
    margin.fill(OpaqueArgb(m_backColor));
    QPainter painter(&margin);
    painter.translate(-area.topLeft());
    paintFocusFrame(painter);
    painter.end();
    for (const QRect &rect : region)
        ScreenSurface::put(this, margin, rect.translated(-area.topLeft()), rect.topLeft());
}

void sGraphicsButton::paintFocusFrame(QPainter &painter) const
{
    if (!hasFocus())
        return;
    const qreal half = FocusFrameWidth / 2.0;
    painter.setPen(QPen(QColor::fromRgb(OpaqueArgb(m_drawingColorNormal)), FocusFrameWidth));
    painter.drawRect(QRectF(rect()).adjusted(FocusFrameInset + half, FocusFrameInset + half,
                                             -FocusFrameInset - half, -FocusFrameInset - half));
}

bool sGraphicsButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_picButton)
        return QWidget::eventFilter(watched, event);
    // The repaint comes before the event, so a handler sees the new look. The events are taken
    // here: a move on the face must not reach the margin's handler.
    switch (event->type()) {
    case QEvent::MouseMove:
        setHovered(true);
        Q_EMIT Hover();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        PerformClick();
        return true;
    case QEvent::MouseButtonRelease:
        setHovered(true);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void sGraphicsButton::mouseMoveEvent(QMouseEvent *event)
{
    // Only the margin reaches this: the face takes its own moves.
    setHovered(false);
    event->accept();
}

// Presses on the margin do nothing, and they are not the window's either.
void sGraphicsButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void sGraphicsButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void sGraphicsButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// A pointer that jumps off the button in one move crosses no margin; the toolkit still says
// that it left.
void sGraphicsButton::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void sGraphicsButton::PaintButton()
{
    const QRgb ground = OpaqueArgb(m_backColor);
    if (ScreenSurface::paintsOnScreen(this)) {
        // The margin goes with the face, to be shown with it; a palette change would repaint
        // both again at the next turn of the event loop.
        if (ground != m_shownGround) {
            m_shownGround = ground;
            // picButton's window covers the middle: one fill for all of it.
            putMargin(rect());
        }
    } else if (palette().color(QPalette::Window) != QColor::fromRgb(ground)) {
        QPalette groundPalette = palette();
        groundPalette.setColor(QPalette::Window, QColor::fromRgb(ground));
        setPalette(groundPalette);
    }

    m_picButton->setBackColor(m_backColor);
    const QString name = pictureName();
    if (const auto drawn = m_drawnPictures.constFind(name); drawn != m_drawnPictures.cend()) {
        // The same inputs give the same pixels: shared, not drawn again.
        *m_picButton->hdc() = *drawn;
    } else {
        drawPicture();
        if (m_drawnPictures.size() >= DrawnPicturesKept)
            m_drawnPictures.clear();
        m_drawnPictures.insert(name, m_picButton->image());
    }
    if (ScreenSurface::paintsOnScreen(this)) {
        // Each picture is sent once and copied in the X server from then on.
        if (name != m_shownName) {
            m_shownName = name;
            const auto picture = [this] {
                return m_picButton->image();
            };
            if (!ScreenSurface::putKept(m_picButton, name, picture, QPoint(0, 0)))
                m_picButton->refresh();
        }
    } else if (m_picButton->image() != m_shownPicture) {
        m_shownPicture = m_picButton->image();
        m_picButton->refresh();
    }
    Q_EMIT painted();
}

QString sGraphicsButton::pictureName() const
{
    // Every input of drawPicture(), so that a name stands for exactly one picture: the numbers
    // as two UTF-16 units each (a key, never shown), then the icon's commands.
    const QSize size = m_picButton->size();
    const std::array<qint32, 10> inputs{
            size.width(),        size.height(),      m_hovered ? 1 : 0,    m_backColor,
            m_buttonColorNormal, m_buttonColorHover, m_drawingColorNormal, m_drawingColorHover,
            m_filletRadius,      m_buttonShape};
    std::array<QChar, 2 * std::tuple_size_v<decltype(inputs)>> units;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto value = static_cast<quint32>(inputs[i]);
        units[2 * i] = QChar(static_cast<char16_t>(value & 0xFFFFu));
        units[2 * i + 1] = QChar(static_cast<char16_t>(value >> 16));
    }
    QString name;
    name.reserve(qsizetype(units.size()) + m_drawingCommand.size());
    name.append(units.data(), qsizetype(units.size()));
    name.append(m_drawingCommand);
    return name;
}

void sGraphicsButton::drawPicture()
{
    const quint32 faceNormal = OpaqueArgb(m_buttonColorNormal);
    const quint32 faceHover = OpaqueArgb(m_buttonColorHover);
    m_picButton->clear();

    const Face face = chooseFace(m_buttonShape, m_filletRadius, m_picButton->width());
    HDC hdc = m_picButton->hdc();
    const auto w = static_cast<float>(m_picButton->width());
    const auto h = static_cast<float>(m_picButton->height());
    const quint32 faceColour = m_hovered ? faceHover : faceNormal;
    // The face box leaves one pixel of ground along every edge. No coordinate here can fail
    // to fit, so the results tell nothing.
    switch (face) {
    case Face::Rectangle:
        DrawBox(hdc, 1.0f, 1.0f, w - 2, h - 2, faceColour, 0, BoxShape::Rectangle, ShapeStyle::Fill,
                1);
        break;
    case Face::Ellipse:
        DrawBox(hdc, 1.0f, 1.0f, w - 2, h - 2, faceColour, 0, BoxShape::Ellipse, ShapeStyle::Fill,
                1);
        break;
    case Face::RoundedRectangle:
        DrawRoundRect(hdc, 1, 1, RoundToInt32(w - 2).value_or(0), RoundToInt32(h - 2).value_or(0),
                      m_filletRadius, faceColour, 0, ShapeStyle::Fill, 1);
        break;
    case Face::None:
        break;
    }

    if (!m_drawingCommand.isEmpty())
        RunDrawingCommand();
}

void sGraphicsButton::RunDrawingCommand()
{
    const IconColours colours{m_drawingColorNormal, m_drawingColorHover, m_buttonColorNormal,
                              m_buttonColorHover};
    ::RunDrawingCommand(m_picButton->hdc(), m_drawingCommand, colours, m_hovered,
                        m_picButton->width(), m_picButton->height());
}

void sGraphicsButton::propertyWritten(const QString &name)
{
    Q_EMIT propertyChanged(name);
    PaintButton();
}

void sGraphicsButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    PaintButton();
}

void sGraphicsButton::applyResizeRule()
{
    const QSize target = squared(width(), height(), MinimumPixels);
    if (target != size()) {
        resize(target);
        // On screen the resize event has laid the control out already.
        if (size() == m_laidOutSize)
            return;
    }
    m_laidOutSize = size();
    m_picButton->setGeometry(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin);
    PaintButton();
}
