// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuepresenter.h"

#include <colorref.h>

CuePresenter::CuePresenter(int flashPeriodMs, QObject *parent)
    : QObject(parent)
{
    m_flashTimer.setTimerType(Qt::PreciseTimer);
    m_flashTimer.setInterval(flashPeriodMs);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_state.flashStep();
        Q_EMIT flashed();
    });
}

void CuePresenter::setSettings(const CueSettings &settings)
{
    m_settings = settings;
    m_state.setWarnings(settings.warnSeconds);
    m_state.setFlash(settings.flash);
    m_state.setShowPaused(settings.showPaused);
}

bool CuePresenter::countChanged(CountEvent event, qint32 remaining)
{
    return m_state.onCount(event, remaining) && m_settings.warnSound;
}

CuePresenter::Change CuePresenter::show(bool draw, QRgb shownGround, bool captionShown)
{
    if (m_state.flashing() && !m_flashTimer.isActive())
        m_flashTimer.start();
    else if (!m_state.flashing())
        m_flashTimer.stop();
    Change change;
    const qint32 colour = m_theme.groundColour(m_state.ground());
    const bool newGround = OpaqueArgb(colour) != shownGround;
    if (newGround)
        change.ground = colour;
    // A new ground clears the caption with the rest. A start or a pause draws nothing of its
    // own: the caption's coming or going is drawn here.
    const bool captionStale = m_state.pausedShown() != (captionShown && !newGround);
    change.redraw = (newGround && draw) || captionStale;
    return change;
}
