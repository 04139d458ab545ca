// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "requesthandler.h"

#include <utility>

RequestHandler::RequestHandler(Apply apply, QObject *parent)
    : QObject(parent)
    , m_apply(std::move(apply))
{}

RequestHandler::~RequestHandler()
{
    delete m_dialog.data();
}

void RequestHandler::take(const TimerRequest &request)
{
    if (request.hasCues() && m_applyCues)
        m_applyCues(request);
    if (!request.seconds)
        return;
    if (m_dialog) {
        // Taken once the dialog's close has been carried out; a later request replaces a
        // waiting one.
        const bool closing = m_pending.has_value();
        m_pending = request;
        if (!closing)
            m_dialog->reject();
        return;
    }
    m_apply(request);
}

void RequestHandler::openDialog(QDialog *dialog, std::function<void()> afterClose)
{
    m_dialog = dialog;
    m_afterClose = std::move(afterClose);
    // Queued: the dialog's own steps after its close (a button's release) come first, as they
    // did when it returned from a loop of its own. Once only, as a second close (by a request
    // that comes while it is closing) finishes it again.
    connect(dialog, &QDialog::finished, this, &RequestHandler::dialogFinished,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    dialog->open();
}

void RequestHandler::dialogFinished()
{
    QDialog *dialog = m_dialog.data();
    m_dialog.clear();
    if (const std::function<void()> afterClose = std::exchange(m_afterClose, nullptr))
        afterClose();
    if (const std::optional<TimerRequest> request = std::exchange(m_pending, std::nullopt))
        m_apply(*request);
    delete dialog;
}
