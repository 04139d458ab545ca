// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Hides the pointer over a window once it has stayed still a while, and shows it again as soon
// as it moves; never while may() says no (a button hovered, a dialog open, say). Off until
// switched on.
class PointerHider : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultStillMs = 3000;

    // may: whether the pointer may be hidden now.
    PointerHider(QWidget *window, std::function<bool()> may, int stillMs = DefaultStillMs);

    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }
    bool hidden() const { return m_hidden; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void hideIfAllowed();

    QWidget *m_window;
    std::function<bool()> m_may;
    QTimer m_still;
    bool m_enabled = false;
    bool m_hidden = false;
};
