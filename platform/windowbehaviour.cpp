// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "windowbehaviour.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// --- topmost band ------------------------------------------------------------------------------

enum class Focus { Take, Leave };

void setStaysOnTop(QWidget *form, bool onTop, Focus focus)
{
    Qt::WindowFlags flags = form->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (onTop)
        flags.setFlag(Qt::WindowStaysOnBottomHint, false);
    // QWidget::setWindowFlags would hide the window and create a new native one; the live
    // QWindow takes the change in place, and the widget's copy is only kept in step.
    form->overrideWindowFlags(flags);
    if (QWindow *handle = form->windowHandle())
        handle->setFlags(flags);
    form->raise();
    if (focus == Focus::Take)
        form->activateWindow();
}

// --- moving ------------------------------------------------------------------------------------

// Where the window system has no move of its own: the form follows the global pointer from the
// moment of the call until the last button is released.
class ManualMove : public QObject
{
    Q_OBJECT

public:
    ManualMove(QWidget *form, QPoint pointerStart)
        : m_form(form)
        , m_pointerStart(pointerStart)
        , m_formStart(form->pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            // No button down: the release went by unseen, and the move is over.
            if (!m_form || static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton) {
                finish();
            } else {
                const auto *mouse = static_cast<const QMouseEvent *>(event);
                const QPoint target
                        = m_formStart + mouse->globalPosition().toPoint() - m_pointerStart;
                if (m_form->pos() != target)
                    m_form->move(target);
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton)
                finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finish()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_form;
    QPoint m_pointerStart;
    QPoint m_formStart;
};

QPointer<ManualMove> &currentManualMove()
{
    static QPointer<ManualMove> move;
    return move;
}

} // namespace

void SetTopmost(QWidget *form)
{
    if (form)
        setStaysOnTop(form->window(), true, Focus::Take);
}

void RestoreTopmost(QWidget *form)
{
    if (form)
        setStaysOnTop(form->window(), true, Focus::Leave);
}

void ClearTopmost(QWidget *form)
{
    if (form)
        setStaysOnTop(form->window(), false, Focus::Take);
}

void DragWindow(QWidget *form)
{
    if (!form)
        return;
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QWidget *window = form->window();
    QWindow *handle = window->windowHandle();
    // With no button down there is no release to end a move; the window manager would keep
    // the window on the pointer.
    if (!handle || QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    if (QPointer<ManualMove> &move = currentManualMove())
        delete move.data();
    // The window manager's move is the one a title bar starts, by the left button: Qt asks for
    // it with that button, and openbox, started so by another one, would not end it at that
    // button's release. Other buttons move the window here.
    if (QGuiApplication::mouseButtons() == Qt::LeftButton && handle->startSystemMove())
        return;
    currentManualMove() = new ManualMove(window, QCursor::pos());
}

#include "windowbehaviour.moc"
