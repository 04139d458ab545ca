// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "timeaccessible.h"

#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Also the base by which secondsOf joins hours, minutes and seconds.
constexpr qint32 SecondsPerMinute = 60;
constexpr qint32 SecondsPerHour = 3600;

// Hours, minutes and seconds in words, the zero parts left out.
QString durationWords(qint32 seconds)
{
    // 3725 seconds give 1 hour, 2 minutes and 5 seconds.
    const qint32 hours = seconds / SecondsPerHour;
    const qint32 minutes = seconds % SecondsPerHour / SecondsPerMinute;
    const qint32 rest = seconds % SecondsPerMinute;
    QStringList parts;
    if (hours > 0)
        parts << QCoreApplication::translate("TimeAccessible", "%n 小时", nullptr, hours);
    if (minutes > 0)
        parts << QCoreApplication::translate("TimeAccessible", "%n 分钟", nullptr, minutes);
    // Zero seconds are left out only beside another part, so a duration of 0 still says "0 秒" and
    // the result is never empty.
    if (rest > 0 || parts.isEmpty())
        parts << QCoreApplication::translate("TimeAccessible", "%n 秒", nullptr, rest);
    return parts.join(u' ');
}

// The seconds a time text of the clock stands for ("01:02:03", or "+00:00:05" over the end), or
// none for any other text.
std::optional<qint32> secondsOf(QStringView text)
{
    // The sign is dropped here and not reported; a caller that needs the direction looks at the
    // text itself.
    if (text.startsWith(OvertimeSign))
        text = text.mid(1);
    const QList<QStringView> parts = text.split(u':');
    constexpr qsizetype TimeParts = 3;
    if (parts.size() != TimeParts)
        return std::nullopt;
    // Each part multiplies what came before by 60: "01:02:03" goes 1, 62, 3723. In 64 bits three
    // parts of any qint32 size cannot overflow, so the range is checked once, after the loop.
    qint64 total = 0;
    for (const QStringView part : parts) {
        bool ok = false;
        const qint32 value = part.toInt(&ok);
        // toInt would accept a sign of its own, as in "+5", hence the check of the first
        // character. Parts are not held below 60: "00:90:00" reads as 5400.
        if (!ok || value < 0 || part.isEmpty() || !part.front().isDigit())
            return std::nullopt;
        total = total * SecondsPerMinute + value;
    }
    if (total > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(total);
}

// The time shown by a main window, a child of its interface without an object of its own.
class TimeInterface : public QAccessibleInterface
{
public:
    explicit TimeInterface(Form1 *form)
        : m_form(form)
    {}

    // False once the window is gone; the methods below that use the window check for this
    // themselves, as an assistive client can still hold the interface then.
    bool isValid() const override { return m_form != nullptr; }
    // With no QObject behind it, Qt cannot find this interface by object; Form1Interface registers
    // it and keeps its id instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_form != nullptr ? m_form->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        // Asked of Qt by the window, so with the factory installed this is the Form1Interface that
        // lists the time as its child.
        return m_form != nullptr ? QAccessible::queryAccessibleInterface(m_form) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (m_form == nullptr)
            return {};
        const CountdownClock &clock = m_form->shownClock();
        switch (kind) {
        case QAccessible::Name:
            // The seconds over the end and the seconds left are separate counts of the clock; the
            // one passed must match the countingUp flag, which decides the words around it.
            return SpokenTime(clock.CountingUp() ? clock.OvertimeSeconds()
                                                 : clock.RemainingSeconds(),
                              clock.isTimeUp(), clock.CountingUp());
        case QAccessible::Value:
            return m_form->Label1().caption();
        case QAccessible::Description:
            return QCoreApplication::translate("TimeAccessible", "倒计时");
        default:
            return {};
        }
    }
    // Does nothing, in keeping with the readOnly state.
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (m_form == nullptr)
            return {};
        // The label's box has fractions: it is rounded outward to whole pixels, cut to the window,
        // then moved to the screen coordinates that accessibility clients expect.
        const QRect label = m_form->Label1().geometry().toAlignedRect() & m_form->rect();
        return label.translated(m_form->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = m_form == nullptr || !m_form->isVisible();
        return state;
    }

private:
    // Becomes null by itself when the window is destroyed, which is what the checks above rely on.
    QPointer<Form1> m_form;
};

// A main window: its widgets' children, then the time.
class Form1Interface : public QAccessibleWidget
{
public:
    explicit Form1Interface(Form1 *form)
        : QAccessibleWidget(form, QAccessible::Window)
        , m_time(QAccessible::registerAccessibleInterface(new TimeInterface(form)))
    {}
    // Qt's registry owns the registered interface, so it is removed by id there and not deleted
    // directly.
    ~Form1Interface() override { QAccessible::deleteAccessibleInterface(m_time); }

    // The time comes after the widgets: with three of them the count is 4 and the time has index
    // 3. child() and indexOfChild() must keep to the same place, and all three ask the base class
    // anew, so the index follows when widgets come or go.
    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == QAccessibleWidget::childCount())
            return QAccessible::accessibleInterface(m_time);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == QAccessible::accessibleInterface(m_time))
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }
    QString text(QAccessible::Text kind) const override
    {
        // The name stays; the time is the child's, read when asked.
        if (kind == QAccessible::Name)
            return u"Tidewell"_s;
        return QAccessibleWidget::text(kind);
    }

private:
    QAccessible::Id m_time;
};

// Qt calls this with a class name while it looks for an interface; a null answer lets it try its
// other factories and the base classes.
QAccessibleInterface *form1Interface(const QString &className, QObject *object)
{
    if (className != u"Form1")
        return nullptr;
    auto *form = qobject_cast<Form1 *>(object);
    // The cast gives null for a missing object or one of another class, and then no interface is
    // made.
    return form != nullptr ? new Form1Interface(form) : nullptr;
}

} // namespace

QString SpokenTime(qint32 remainingSeconds, bool timeUp, bool countingUp)
{
    // With the time over on, the count goes on from time-up, which still shows first.
    if (timeUp)
        return QCoreApplication::translate("TimeAccessible", "时间到");
    if (countingUp)
        return QCoreApplication::translate("TimeAccessible", "已超时 %1")
                .arg(durationWords(remainingSeconds));
    // A count below zero is said as 0 seconds.
    return QCoreApplication::translate("TimeAccessible", "还剩 %1")
            .arg(durationWords(qMax(0, remainingSeconds)));
}

QString WindowTitleFor(const QString &clockText)
{
    if (clockText == QStringView(TimeUpText))
        return u"Tidewell — "_s + SpokenTime(0, true, false);
    const std::optional<qint32> seconds = secondsOf(clockText);
    // A text that is neither time-up nor a time goes into the title unchanged.
    if (!seconds)
        return u"Tidewell — "_s + clockText;
    // Any started minute counts as whole: 1441 seconds give 25 minutes, 1440 give 24. Time over
    // the end rounds up too, so "+00:00:05" is titled as one minute.
    const qint32 wholeMinutes
            = (*seconds / SecondsPerMinute) + (*seconds % SecondsPerMinute != 0 ? 1 : 0);
    // Whole minutes are turned back into seconds so that SpokenTime finds no seconds part to say.
    return u"Tidewell — "_s
           + SpokenTime(wholeMinutes * SecondsPerMinute, false, clockText.startsWith(OvertimeSign));
}

void InstallTimeAccessible()
{
    // The initialiser of a function's static runs on the first call only, which is what keeps the
    // factory from being installed again.
    static const bool installed = [] {
        QAccessible::installFactory(form1Interface);
        return true;
    }();
    Q_UNUSED(installed);
}
