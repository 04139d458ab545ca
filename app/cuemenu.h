#pragma once

#include <cuesettings.h>

#include <QMenu>
#include <QString>

// The main window's right-click menu of cues: flash at time-up, repeat the alarm, warnings
// before the end (offered ones, or typed as --warn takes them) and their sound, the paused
// caption, the count over the end, the lock. Each choice is said at once with the
// settings it makes; the menu shows them as given when built.
class CueMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CueMenu(const CueSettings &settings, QWidget *parent = nullptr);

Q_SIGNALS:
    // key is the setting the choice changed.
    void chosen(const CueSettings &settings, const QString &key);

private:
    void addSwitch(const QString &text, bool CueSettings::*member, const char16_t *key);
    void addTypedWarnings(QMenu *warn);
    QAction *addChoice(QMenu *menu, QActionGroup *group, const QString &text, bool checked);

    CueSettings m_settings;
};
