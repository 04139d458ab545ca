// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuemenu.h"

#include "screenfollower.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidgetAction>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Builds the right-click menu and turns each choice into a signal. The cue entries write their
// change into m_settings, the menu's own copy, then send chosen with the whole copy and the key of
// the setting changed, so later choices in the same menu build on earlier ones. The entries for
// screens, pointer and looks keep no state here and only pass on what was picked. Switches get
// their check mark before they are connected, so building the menu sends nothing.
constexpr std::array<qint32, 4> RepeatChoices{1, 5, 10, 30};
// Warning thresholds offered, in seconds, each set descending.
const QList<QList<qint32>> &warningChoices()
{
    static const QList<QList<qint32>> choices{{60}, {300, 60}, {600, 300, 60}};
    return choices;
}

// Goes through CueMenu::tr so that the text is looked up in the menu's translation context; %n
// also picks the plural form.
QString minutesText(qint32 minutes)
{
    return CueMenu::tr("%n 分钟", nullptr, minutes);
}

// A repeat's interval, which some languages say differently from a plain duration.
QString repeatText(qint32 minutes)
{
    // The second argument tells this text from the identical one in minutesText, so the two can be
    // translated apart.
    return CueMenu::tr("%n 分钟", "every so many minutes", minutes);
}

// Minutes only where nothing is left over: 300 gives 5 minutes, 90 stays 90 seconds.
QString durationText(qint32 seconds)
{
    return seconds % 60 == 0 ? minutesText(seconds / 60) : CueMenu::tr("%n 秒", nullptr, seconds);
}

// {300, 60} becomes "5 分钟、1 分钟". An empty list gives an empty text, so the constructor words that
// choice itself.
QString warningsText(const QList<qint32> &seconds)
{
    QStringList parts;
    for (const qint32 s : seconds)
        parts << durationText(s);
    // The list separator differs between languages.
    return parts.join(CueMenu::tr("、"));
}

} // namespace

CueMenu::CueMenu(const CueSettings &settings, QWidget *parent)
    : QMenu(parent)
    , m_settings(settings)
{
    setObjectName(u"CueMenu"_s);
    addSwitch(tr("时间到时闪烁"), &CueSettings::flash, FlashKey);

    QMenu *repeat = addMenu(tr("重复响铃"));
    auto *repeatGroup = new QActionGroup(repeat);
    QList<qint32> repeats{0};
    repeats.append(QList<qint32>(RepeatChoices.begin(), RepeatChoices.end()));
    // A value from the settings that is not offered, say 7, goes to the end, giving 0, 1, 5, 10,
    // 30, 7, so that the setting in force is there to be checked.
    if (!repeats.contains(settings.repeatMinutes))
        repeats.append(settings.repeatMinutes);
    for (const qint32 minutes : repeats) {
        QAction *action
                = addChoice(repeat, repeatGroup, minutes == 0 ? tr("不重复") : repeatText(minutes),
                            minutes == settings.repeatMinutes);
        action->setObjectName(u"repeat "_s + QString::number(minutes));
        // triggered, not toggled: picking one choice of a group also toggles the old one off,
        // which would send a second signal.
        connect(action, &QAction::triggered, this, [this, minutes] {
            m_settings.repeatMinutes = minutes;
            Q_EMIT chosen(m_settings, QString::fromUtf16(RepeatKey));
        });
    }

    QMenu *warn = addMenu(tr("提前提醒"));
    auto *warnGroup = new QActionGroup(warn);
    // The outer braces hold one element, an empty list, which is the choice of no warning.
    QList<QList<qint32>> warnings{{}};
    warnings.append(warningChoices());
    // Lists are compared in order too: {60, 300} would be added beside the offered {300, 60}.
    if (!warnings.contains(settings.warnSeconds))
        warnings.append(settings.warnSeconds);
    for (const QList<qint32> &seconds : warnings) {
        QAction *action = addChoice(warn, warnGroup,
                                    seconds.isEmpty() ? tr("不提醒") : warningsText(seconds),
                                    seconds == settings.warnSeconds);
        // A scratch object lends its text() for the object name, so the name is written as the
        // typed box writes the list, whatever the language of the menu.
        CueSettings shown;
        shown.warnSeconds = seconds;
        action->setObjectName(u"warn "_s + shown.text(QString::fromUtf16(WarnKey)));
        connect(action, &QAction::triggered, this, [this, seconds] {
            m_settings.warnSeconds = seconds;
            Q_EMIT chosen(m_settings, QString::fromUtf16(WarnKey));
        });
    }
    addTypedWarnings(warn);
    addSwitch(tr("提醒时响一声"), &CueSettings::warnSound, WarnSoundKey);
    addSwitch(tr("暂停时显示“已暂停”"), &CueSettings::showPaused, ShowPausedKey);
    addSwitch(tr("超时后继续计时"), &CueSettings::overtime, OvertimeKey);
    addSwitch(tr("锁定：重置与关闭需按两次"), &CueSettings::lock, LockKey);
    addSwitch(tr("记住上次的时长"), &CueSettings::remember, RememberKey);
}

// Puts a text box below the listed warnings, filled with the list in force. Enter applies the text
// as a listed choice would: into m_settings, then out through chosen.
void CueMenu::addTypedWarnings(QMenu *warn)
{
    warn->addSeparator();
    auto *edit = new QLineEdit(warn);
    edit->setObjectName(u"warn typed"_s);
    edit->setPlaceholderText(tr("自定义，如 15m,5m"));
    edit->setText(m_settings.text(QString::fromUtf16(WarnKey)));
    // A menu holds actions, not widgets; the wrapping action takes over ownership of the box.
    auto *action = new QWidgetAction(warn);
    action->setDefaultWidget(edit);
    warn->addAction(action);
    // Read as --warn reads it; a text that cannot be read stays in the box, marked, the menu open.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
        const std::optional<QList<qint32>> seconds = ReadWarnings(edit->text());
        // Tests whether the text could be read at all, not whether the list read is empty.
        if (!seconds) {
            edit->setStyleSheet(u"color: red"_s);
            return;
        }
        m_settings.warnSeconds = *seconds;
        Q_EMIT chosen(m_settings, QString::fromUtf16(WarnKey));
        // Enter in the box triggers no menu entry, so the menu has to be closed here.
        close();
    });
    // textEdited comes only from the user's typing; the red mark goes at the first change.
    connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setStyleSheet(QString()); });
}

// The pointer to member lets one handler serve every on/off setting. key is captured as a bare
// pointer, so its text must outlive the menu.
void CueMenu::addSwitch(const QString &text, bool CueSettings::*member, const char16_t *key)
{
    QAction *action = addAction(text);
    action->setObjectName(QString::fromUtf16(key));
    action->setCheckable(true);
    action->setChecked(m_settings.*member);
    connect(action, &QAction::toggled, this, [this, member, key](bool on) {
        m_settings.*member = on;
        Q_EMIT chosen(m_settings, QString::fromUtf16(key));
    });
}

// The group is exclusive by default: checking one choice unchecks the others, and picking the
// checked one again leaves it checked but still sends triggered. The caller names and connects the
// action returned.
QAction *CueMenu::addChoice(QMenu *menu, QActionGroup *group, const QString &text, bool checked)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    group->addAction(action);
    return action;
}

void CueMenu::addScreens(const QString &choice, bool windowed, bool allScreens)
{
    QMenu *screens = addMenu(tr("屏幕"));
    screens->setObjectName(u"screens"_s);
    auto *group = new QActionGroup(screens);
    const QScreen *chosen = ScreenFollower::findScreen(choice);
    // Where findScreen gives no screen for the choice, the primary entry is the one checked.
    QAction *primary = addChoice(screens, group, tr("主屏幕"), chosen == nullptr);
    primary->setObjectName(u"screen"_s);
    connect(primary, &QAction::triggered, this, [this] { Q_EMIT screenChosen(QString()); });
    for (const QScreen *screen : QGuiApplication::screens()) {
        // The handler keeps the name rather than the QScreen, which may be gone if the screen is
        // unplugged while the menu is open.
        const QString name = screen->name();
        const QSize size = screen->geometry().size();
        QAction *action = addChoice(screens, group,
                                    name + u"  "_s + QString::number(size.width()) + u" × "_s
                                            + QString::number(size.height()),
                                    screen == chosen);
        action->setObjectName(u"screen "_s + name);
        connect(action, &QAction::triggered, this, [this, name] { Q_EMIT screenChosen(name); });
    }
    QAction *window = addAction(tr("在窗口中显示 (F11)"));
    window->setObjectName(u"window"_s);
    window->setCheckable(true);
    window->setChecked(windowed);
    connect(window, &QAction::toggled, this, &CueMenu::windowedChosen);
    QAction *all = addAction(tr("所有屏幕"));
    all->setObjectName(u"all screens"_s);
    all->setCheckable(true);
    all->setChecked(allScreens);
    connect(all, &QAction::toggled, this, &CueMenu::allScreensChosen);
}

void CueMenu::addPointerHiding(bool hide)
{
    QAction *action = addAction(tr("静止时隐藏指针"));
    action->setObjectName(u"hide pointer"_s);
    action->setCheckable(true);
    action->setChecked(hide);
    connect(action, &QAction::toggled, this, &CueMenu::hidePointerChosen);
}

// The first text of each pair is the fixed name that is compared with the current one and sent in
// the signal; the second is only shown. A current name not listed leaves its submenu without a
// check mark.
void CueMenu::addLooks(const QString &current, bool customOffered, const QString &currentSize)
{
    QMenu *themes = addMenu(tr("主题"));
    themes->setObjectName(u"themes"_s);
    auto *themeGroup = new QActionGroup(themes);
    const std::array<std::pair<QString, QString>, 4> themeNames{{
            {u"sky"_s, tr("天蓝（默认）")},
            {u"dark"_s, tr("深色（高对比度）")},
            {u"light"_s, tr("浅色")},
            {u"custom"_s, tr("自定义颜色")},
    }};
    for (const auto &[name, text] : themeNames) {
        if (name == u"custom" && !customOffered)
            continue;
        QAction *action = addChoice(themes, themeGroup, text, name == current);
        action->setObjectName(u"theme "_s + name);
        // name is copied, as the array it comes from ends with this method.
        connect(action, &QAction::triggered, this, [this, name] { Q_EMIT themeChosen(name); });
    }
    QMenu *sizes = addMenu(tr("时间大小"));
    sizes->setObjectName(u"sizes"_s);
    auto *sizeGroup = new QActionGroup(sizes);
    // Form1 compares and reads these names through TimeSizeText and ReadTimeSize, so a new one
    // must be in a form both of them use.
    const std::array<std::pair<QString, QString>, 4> sizeNames{{
            {u"normal"_s, tr("标准")},
            {u"60%"_s, tr("屏幕宽度的 60%")},
            {u"75%"_s, tr("屏幕宽度的 75%")},
            {u"fill"_s, tr("铺满屏幕")},
    }};
    for (const auto &[name, text] : sizeNames) {
        QAction *action = addChoice(sizes, sizeGroup, text, name == currentSize);
        action->setObjectName(u"size "_s + name);
        connect(action, &QAction::triggered, this, [this, name] { Q_EMIT timeSizeChosen(name); });
    }
}
