// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "anchor.h"

#include <optional>

// What a display shows of the controller's anchor, at moments of the controller's clock as the
// display estimates them. Within one anchor what it shows never goes back, even where the
// estimate steps; a new anchor (a command, a restarted controller) is shown as it is.
class FollowedCount
{
public:
    // The same anchor again changes nothing.
    void setAnchor(const Anchor &anchor, bool overtime);
    const std::optional<Anchor> &anchor() const { return m_anchor; }
    bool overtime() const { return m_overtime; }

    // What to show at controller moment t; none before the first anchor.
    std::optional<Anchor::Reading> readAt(double t);
    // The controller moment after t of the next change; none while it stays as it is.
    std::optional<qint64> nextChangeAfter(double t) const;

private:
    std::optional<Anchor> m_anchor;
    bool m_overtime = false;
    std::optional<Anchor::Reading> m_shown;
};
