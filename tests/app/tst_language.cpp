// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "commandline.h"
#include "cuemenu.h"
#include "language.h"
#include "pausedcaption.h"
#include "shownclocktext.h"

#include <clockview.h>
#include <countdownclock.h>
#include <form2.h>
#include <sgraphicsbutton.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// A locale's variables, "NAME=value" each.
QProcessEnvironment environmentOf(const QStringList &variables)
{
    // Starts empty, not as a copy of the process's own environment, so a case sees only the
    // variables it lists and the machine's LANG or LC_ALL cannot change a result.
    QProcessEnvironment environment;
    // Cuts at the first '=': the name is before it and everything after it is the value. "LC_ALL="
    // therefore inserts LC_ALL with an empty value, which is a different case from leaving it out.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return environment;
}

// Drops whatever the clock tells its view, so a dialog can be built over a real CountdownClock
// with no window to draw in and no timer to run.
class SilentView : public ClockView
{
public:
    void ShowTimeText(const QString &) override {}
    void ShowStartPauseIcon(const QString &) override {}
    void SetTimerEnabled(bool) override {}
    void DrawTime() override {}
    void SetAlarm(bool) override {}
};

// Deleting a QTranslator also takes it out of the application's list. Only those below the
// application object are found, so a translator with another parent, or none, would stay
// installed.
void removeTranslators()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        delete translator;
}

// Searches the submenus too, as findChild() is recursive. A missing action gives a text with its
// name in it, so the comparison fails and says which one, instead of reading through a null
// pointer.
QString actionText(const QMenu &menu, const QString &name)
{
    const auto *action = menu.findChild<QAction *>(name);
    return action != nullptr ? action->text() : u"(no action %1)"_s.arg(name);
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageOfName_data();
    void languageOfName();
    void systemLanguage_data();
    void systemLanguage();
    void commandLine_data();
    void commandLine();
    void texts_data();
    void texts();
    // Qt Test runs this after every data row, not only after each function, so the translators of
    // one row are gone before the next row installs its own.
    void cleanup() { removeTranslators(); }
};

void TestLanguage::languageOfName_data()
{
    QTest::addColumn<QString>("name");
    // Empty for none.
    QTest::addColumn<QString>("language");

    QTest::newRow("Taiwan, with an encoding") << u"zh_TW.UTF-8"_s << u"zh_TW"_s;
    QTest::newRow("Hong Kong") << u"zh_HK.UTF-8"_s << u"zh_TW"_s;
    QTest::newRow("Macau") << u"zh_MO"_s << u"zh_TW"_s;
    QTest::newRow("the Hant script, a BCP 47 tag") << u"zh-Hant"_s << u"zh_TW"_s;
    // The script outranks the region: HK alone gives zh_TW in the row above, but with Hans before
    // it the answer is zh_CN.
    QTest::newRow("the Hans script before a Traditional region") << u"zh-Hans-HK"_s << u"zh_CN"_s;
    QTest::newRow("Chinese alone") << u"zh"_s << u"zh_CN"_s;
    QTest::newRow("China, another encoding") << u"zh_CN.GB18030"_s << u"zh_CN"_s;
    QTest::newRow("Singapore") << u"zh_SG"_s << u"zh_CN"_s;
    QTest::newRow("English, any region, any case") << u"EN_gb.utf8@euro"_s << u"en"_s;
    // A language the program lacks gives no value here, not English. Falling back to English is
    // left to SystemLanguage(), as its de_DE and C rows show.
    QTest::newRow("another language") << u"fr_FR.UTF-8"_s << QString();
    QTest::newRow("C") << u"C.UTF-8"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestLanguage::languageOfName()
{
    QFETCH(QString, name);
    QFETCH(QString, language);
    // No value is turned into an empty string, which is how the rows write it.
    QCOMPARE(LanguageOfName(name).value_or(QString()), language);
}

void TestLanguage::systemLanguage_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("language");

    QTest::newRow("LANG") << QStringList{u"LANG=zh_TW.UTF-8"_s} << u"zh_TW"_s;
    QTest::newRow("LANG, Simplified") << QStringList{u"LANG=zh_CN.UTF-8"_s} << u"zh_CN"_s;
    // fr is passed over, zh_TW is taken before en is reached, and LANG's en_US has no say.
    QTest::newRow("LANGUAGE first, its first entry the program has")
            << QStringList{u"LANGUAGE=fr:zh_TW:en"_s, u"LANG=en_US.UTF-8"_s} << u"zh_TW"_s;
    // Neither fr nor de is known, so LANG decides, and its Hong Kong region reads as zh_TW.
    QTest::newRow("LANGUAGE with none the program has gives way to the locale")
            << QStringList{u"LANGUAGE=fr:de"_s, u"LANG=zh_HK.UTF-8"_s} << u"zh_TW"_s;
    QTest::newRow("LC_MESSAGES over LANG")
            << QStringList{u"LC_MESSAGES=zh_TW.UTF-8"_s, u"LANG=en_US.UTF-8"_s} << u"zh_TW"_s;
    QTest::newRow("LC_ALL over LC_MESSAGES")
            << QStringList{u"LC_ALL=en_US.UTF-8"_s, u"LC_MESSAGES=zh_TW.UTF-8"_s} << u"en"_s;
    QTest::newRow("an empty LC_ALL is not set")
            << QStringList{u"LC_ALL="_s, u"LANG=zh_CN.UTF-8"_s} << u"zh_CN"_s;
    QTest::newRow("another language reads English")
            << QStringList{u"LANG=de_DE.UTF-8"_s} << u"en"_s;
    QTest::newRow("C reads English") << QStringList{u"LANG=C.UTF-8"_s} << u"en"_s;
    QTest::newRow("nothing set reads English") << QStringList() << u"en"_s;
}

void TestLanguage::systemLanguage()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, language);
    QCOMPARE(SystemLanguage(environmentOf(variables)), language);
}

void TestLanguage::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the line asks for, as given; for a failure the start of its text.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fails");

    // An empty language with Action::Run means that the line asked for none.
    QTest::newRow("none, the setting's") << QStringList{u"5m"_s} << QString() << false;
    QTest::newRow("a code") << QStringList{u"--language"_s, u"zh_TW"_s} << u"zh_TW"_s << false;
    QTest::newRow("with =, before a duration")
            << QStringList{u"--language=en"_s, u"5m"_s} << u"en"_s << false;
    // "system" comes through as the word itself; parsing does not resolve it to a language.
    QTest::newRow("system") << QStringList{u"--language"_s, u"system"_s} << u"system"_s << false;
    QTest::newRow("one the program does not have")
            << QStringList{u"--language"_s, u"fr"_s}
            << u"tidewell: cannot read the language \"fr\"; give zh_CN, zh_TW, en or system"_s
            << true;
    QTest::newRow("without a value")
            << QStringList{u"--language"_s} << u"tidewell: Missing value"_s << true;
}

void TestLanguage::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(bool, fails);

    // The program's name goes first, as in a real argument list, so the rows hold only what
    // follows it.
    const CommandLine line = ParseCommandLine(QStringList{u"tidewell"_s} + arguments);
    if (fails) {
        QCOMPARE(line.action, CommandLine::Action::Fail);
        // Only the start is compared, so a row need not repeat the whole message; the full text is
        // printed if this fails.
        QVERIFY2(line.text.startsWith(language), qPrintable(line.text));
        return;
    }
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(line.language, language);
}

void TestLanguage::texts_data()
{
    QTest::addColumn<QString>("language");
    // The first two rows differ only in this flag. The program's own texts stay the same, while
    // the toolkit's button goes from "OK" to "确定".
    QTest::addColumn<bool>("explicitChoice");
    QTest::addColumn<QString>("timeUp");
    QTest::addColumn<QString>("flash");
    QTest::addColumn<QString>("repeatFive");
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<QString>("paused");
    QTest::addColumn<QString>("dialogTitle");
    // The toolkit's own text of a standard button.
    QTest::addColumn<QString>("ok");

    QTest::newRow("the default, as before")
            << u"zh_CN"_s << false << u"时间到！"_s << u"时间到时闪烁"_s << u"5 分钟"_s
            << u"5 分钟、1 分钟"_s << u"已暂停"_s << u"设置时间"_s << u"OK"_s;
    QTest::newRow("Simplified Chinese chosen: the toolkit's buttons too")
            << u"zh_CN"_s << true << u"时间到！"_s << u"时间到时闪烁"_s << u"5 分钟"_s
            << u"5 分钟、1 分钟"_s << u"已暂停"_s << u"设置时间"_s << u"确定"_s;
    QTest::newRow("Traditional Chinese")
            << u"zh_TW"_s << true << u"時間到！"_s << u"時間到時閃爍"_s << u"每 5 分鐘"_s
            << u"5 分鐘、1 分鐘"_s << u"已暫停"_s << u"設定時間"_s << u"確定"_s;
    QTest::newRow("English, plurals included")
            << u"en"_s << true << u"Time's up!"_s << u"Flash when time's up"_s
            << u"Every 5 minutes"_s << u"5 minutes, 1 minute"_s << u"Paused"_s << u"Set time"_s
            << u"OK"_s;
}

void TestLanguage::texts()
{
    QFETCH(QString, language);
    QFETCH(bool, explicitChoice);
    QFETCH(QString, timeUp);
    QFETCH(QString, flash);
    QFETCH(QString, repeatFive);
    QFETCH(QString, warnings);
    QFETCH(QString, paused);
    QFETCH(QString, dialogTitle);
    QFETCH(QString, ok);

    // Comes before the menu and the dialog are made, so that whatever they translate while being
    // built is already in this language.
    InstallLanguage(language, explicitChoice);
    // The clock keeps its own text; the window shows the translation.
    QCOMPARE(ShownClockText(QString::fromUtf16(TimeUpText)), timeUp);
    QCOMPARE(ShownClockText(u"00:25:00"_s), u"00:25:00"_s);

    CueSettings settings;
    // In seconds: 300 reads as "5 minutes" and 60 as "1 minute", which covers both the plural and
    // the singular in the English row.
    settings.warnSeconds = {300, 60};
    const CueMenu menu(settings);
    QCOMPARE(actionText(menu, QString::fromUtf16(FlashKey)), flash);
    QCOMPARE(actionText(menu, u"repeat 5"_s), repeatFive);
    // The action's name is "warn " followed by the settings' own text for these warnings, so it is
    // built from the same settings the menu was given.
    QCOMPARE(actionText(menu, u"warn "_s + settings.text(QString::fromUtf16(WarnKey))), warnings);
    QCOMPARE(PausedCaption::pausedText(), paused);

    // The view, the clock and the button are declared before the dialog that is given them, so
    // they are destroyed after it.
    SilentView view;
    CountdownClock clock(view);
    sGraphicsButton setTimeButton;
    const Form2 dialog(clock, setTimeButton);
    const auto *title = dialog.findChild<QLabel *>(u"Label1"_s);
    QVERIFY(title != nullptr);
    QCOMPARE(title->text(), dialogTitle);

    // Looks the button's text up directly in the toolkit's translation context, with no need to
    // show a button.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), ok);
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
