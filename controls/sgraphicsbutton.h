// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class PictureBox;
class QPainter;

// What a new instance holds, what a missing stored key reads as, and what is not stored.
namespace ButtonDefaults {
inline constexpr qint32 BackColor = 0x00F0F0F0;
inline constexpr qint32 ButtonColorNormal = 0x00FFFFFF;
inline constexpr qint32 ButtonColorHover = 0x00C0C0C0;
inline constexpr qint32 DrawingColorNormal = 0;
inline constexpr qint32 DrawingColorHover = 0x00FFFFFF;
inline constexpr qint32 ButtonShape = 0;
inline constexpr qint16 FilletRadius = 0;
} // namespace ButtonDefaults

// The self-drawn icon button of both windows: a face (ellipse, rectangle or rounded
// rectangle) with an icon from DrawingCommand, in normal or hover colours. Colours are in
// COLORREF layout (0x00BBGGRR). Click comes when any mouse button goes down on the face,
// Hover at every pointer move over it.
class sGraphicsButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 ButtonColorNormal READ ButtonColorNormal WRITE setButtonColorNormal)
    Q_PROPERTY(qint32 ButtonColorHover READ ButtonColorHover WRITE setButtonColorHover)
    Q_PROPERTY(qint32 DrawingColorNormal READ DrawingColorNormal WRITE setDrawingColorNormal)
    Q_PROPERTY(qint32 DrawingColorHover READ DrawingColorHover WRITE setDrawingColorHover)
    Q_PROPERTY(qint16 FilletRadius READ FilletRadius WRITE setFilletRadius)
    Q_PROPERTY(qint32 ButtonShape READ ButtonShape WRITE setButtonShape)
    Q_PROPERTY(QString DrawingCommand READ DrawingCommand WRITE setDrawingCommand)

public:
    explicit sGraphicsButton(QWidget *parent = nullptr);
    ~sGraphicsButton() override;

    // Drops the hover look; always repaints.
    void Release();
    // A click as a press on the face makes it: the hover look drops, then Click comes. Keys
    // that stand for a button go through here.
    void PerformClick();

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 colour);
    qint32 ButtonColorNormal() const { return m_buttonColorNormal; }
    void setButtonColorNormal(qint32 colour);
    // Both at once, with one repaint: a new ground for the control and its face.
    void setGroundColours(qint32 backColor, qint32 buttonColorNormal);
    qint32 ButtonColorHover() const { return m_buttonColorHover; }
    void setButtonColorHover(qint32 colour);
    qint32 DrawingColorNormal() const { return m_drawingColorNormal; }
    void setDrawingColorNormal(qint32 colour);
    qint32 DrawingColorHover() const { return m_drawingColorHover; }
    void setDrawingColorHover(qint32 colour);
    qint16 FilletRadius() const { return m_filletRadius; }
    void setFilletRadius(qint16 radius);
    qint32 ButtonShape() const { return m_buttonShape; }
    void setButtonShape(qint32 shape);
    QString DrawingCommand() const { return m_drawingCommand; }
    void setDrawingCommand(const QString &command);

    bool Hovered() const { return m_hovered; }
    PictureBox *picButton() const { return m_picButton; }

    // Stored properties: keys matched without regard to case, missing keys read as defaults,
    // values taken as they are (no corrections, no notifications), then one repaint.
    void readProperties(const QJsonObject &stored);
    // Writes the eight values; those equal to their default are left out.
    QJsonObject writeProperties() const;

    // Sets the size in twips (15 to the pixel) under the resize rule: at least 420 twips,
    // square, the larger side wins.
    void resizeTwips(int widthTwips, int heightTwips);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void Click();
    void Hover();
    // The host's "property changed" notice, with the property's name ("BackColor", ...).
    void propertyChanged(const QString &name);
    // After every repaint, once the new picture is on picButton.
    void painted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // With the keyboard focus a frame shows in the margin (a focus change repaints); without
    // it nothing is drawn over the ground.
    void showEvent(QShowEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void PaintButton();
    // Draws the face and the icon into picButton's image.
    void drawPicture();
    // What the picture is drawn from, as one text.
    QString pictureName() const;
    void paintFocusFrame(QPainter &painter) const;
    // Puts the margin (and the focus frame) of region into the button's native window.
    void putMargin(const QRegion &region);
    void RunDrawingCommand();
    void propertyWritten(const QString &name);
    void setHovered(bool hovered);
    void applyResizeRule();

    quint32 m_gdipToken = 0;
    qint32 m_backColor = ButtonDefaults::BackColor;
    qint32 m_buttonColorNormal = ButtonDefaults::ButtonColorNormal;
    qint32 m_buttonColorHover = ButtonDefaults::ButtonColorHover;
    qint32 m_drawingColorNormal = ButtonDefaults::DrawingColorNormal;
    qint32 m_drawingColorHover = ButtonDefaults::DrawingColorHover;
    qint16 m_filletRadius = ButtonDefaults::FilletRadius;
    qint32 m_buttonShape = ButtonDefaults::ButtonShape;
    QString m_drawingCommand;
    bool m_hovered = false;
    PictureBox *m_picButton = nullptr;
    // What picButton shows: a repaint that gives the same picture sends nothing.
    QImage m_shownPicture;
    // The pictures drawn lately, by name; a flip between two grounds draws nothing.
    QHash<QString, QImage> m_drawnPictures;
    // The name of the picture picButton shows, where the window paints on screen.
    QString m_shownName;
    // The margin's colour as last put, where the window paints on screen.
    QRgb m_shownGround = 0;
    // The size picButton was last laid out for; a resize to the same size changes nothing.
    QSize m_laidOutSize;
};
