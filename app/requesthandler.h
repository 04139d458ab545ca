// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "timerrequest.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

// Where every request to the count goes, from the command line, a later start or any other
// source. A request is handed on at once, unless the set-time dialog is open: that closes as by
// its close button, and the latest request that came meanwhile is handed on once it has gone.
// The dialog runs without a loop of its own; while it is open or closing no other may open.
class RequestHandler : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void(const TimerRequest &)>;

    explicit RequestHandler(Apply apply, QObject *parent = nullptr);
    // A dialog still here goes with the handler, before what it was given goes.
    ~RequestHandler() override;

    // Its message and settings go to the cue apply at once, the dialog open or not; its
    // duration as above. Without a duration the count does not change.
    void take(const TimerRequest &request);
    // Where a request's message and settings go; none by default.
    void setCueApply(Apply applyCues) { m_applyCues = std::move(applyCues); }

    // Shows dialog and owns it from now on. Once it has finished, afterClose runs, then a request
    // that came meanwhile is handed on, then the dialog goes. Called only while none is open.
    void openDialog(QDialog *dialog, std::function<void()> afterClose);
    // A dialog is open, or has closed and its close has not been carried out yet.
    bool dialogOpen() const { return m_dialog != nullptr; }
    // The dialog is closing for a request, which waits for it.
    bool closingForRequest() const { return m_pending.has_value(); }

private:
    void dialogFinished();

    Apply m_apply;
    Apply m_applyCues;
    QPointer<QDialog> m_dialog;
    std::function<void()> m_afterClose;
    std::optional<TimerRequest> m_pending;
};
