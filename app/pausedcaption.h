#pragma once

#include <QFont>
#include <QPainterPath>
#include <QWidget>

// The small "已暂停" under the time of a paused count: white with a black outline, as the time
// is drawn, on whatever the window shows beneath. It takes no mouse input.
class PausedCaption : public QWidget
{
    Q_OBJECT

public:
    PausedCaption(const QFont &font, QWidget *parent);

    // Centres the caption across the window, its top at top.
    void place(int top);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPainterPath m_path;
};
