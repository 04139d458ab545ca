#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>

class QWidget;

// Says which screen a window covers and follows it: when the screens change, or the covered one
// changes its geometry, it says so once the toolkit has finished telling of the change, for the
// window to lay itself out again on it.
class ScreenFollower : public QObject
{
    Q_OBJECT

public:
    // window: its own screen stands in where no primary one is known.
    explicit ScreenFollower(QWidget *window);

    // The screen the window covers: today the primary one.
    QScreen *coveredScreen() const;

    struct Placement
    {
        // Null where no screen is known; the geometry is then empty.
        QScreen *screen = nullptr;
        QRect geometry;
        // The time's layout scale on it (1 at 1920 x 1080).
        double scale = 1.0;
    };
    // The covered screen as it is now, to lay the window out on; its scale holds from now on.
    Placement place();
    // The scale of the last placement.
    double scale() const { return m_scale; }

Q_SIGNALS:
    // The covered screen, or its geometry, changed: the window is to be placed again.
    void changed();

private:
    // Keeps the geometry of the covered screen watched.
    void follow();

    QWidget *m_window;
    double m_scale = 1.0;
    QTimer m_relayoutTimer;
    QPointer<QScreen> m_followed;
    QMetaObject::Connection m_geometryConnection;
};
