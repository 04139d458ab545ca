// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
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

    // The screen asked for: a name as the toolkit reports it, or an index in screenList()'s
    // order; empty for the primary one. A chosen screen that is absent leaves the primary one
    // covered, said in one line, until it comes. The caller places the window again.
    void setChoice(const QString &choice);
    const QString &choice() const { return m_choice; }
    // The screen choice names among the screens there are now, or null.
    static QScreen *findScreen(const QString &choice);
    // One line per screen: its index, name, geometry as WxH+X+Y, and "primary" for that one.
    static QString screenList();

    // The screen the window covers: the chosen one where it is there, else the primary one.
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
    // The time's layout scale in a window of its own of that inside size, by the same rule as
    // on a screen; it holds from now on.
    double placeWindow(const QSize &inside);
    // The scale of the last placement.
    double scale() const { return m_scale; }

Q_SIGNALS:
    // The covered screen, or its geometry, changed: the window is to be placed again.
    void changed();

private:
    // Keeps the geometry of the covered screen watched.
    void follow();
    // Says once that the chosen screen is absent, until it is there again.
    void sayAbsence();

    QWidget *m_window;
    QString m_choice;
    bool m_absenceSaid = false;
    double m_scale = 1.0;
    QTimer m_relayoutTimer;
    QPointer<QScreen> m_followed;
    QMetaObject::Connection m_geometryConnection;
};
