// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include <fontlookup.h>

#include <QtTest>

using namespace Qt::StringLiterals;

// The windows' choice of a family with the glyphs of their texts, on a machine with the fonts
// that scripts/setup-deps.sh installs. Machines without the Chinese fonts are the end-to-end
// test's (mainwindow_fonts.sh).
class TestFontLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void familyWithGlyphs_data();
    void familyWithGlyphs();
};

void TestFontLookup::initTestCase()
{
    // As a start does: the configuration is read on a thread of its own, and the first look-up
    // below waits for it, likely still reading. Asked twice, it is read once.
    StartLoadingFontConfiguration();
    StartLoadingFontConfiguration();
}

void TestFontLookup::familyWithGlyphs_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chosen");
    const QString digits = QString::fromUtf16(TimeGlyphs);
    const QString timeUp = u"时间到！"_s;
    const QString mono = u"Noto Sans Mono CJK SC"_s;
    QTest::newRow("installed, with the glyphs") << u"DejaVu Sans"_s << digits << u"DejaVu Sans"_s;
    QTest::newRow("in the configuration's spelling")
            << u"dejavu sans"_s << digits << u"DejaVu Sans"_s;
    QTest::newRow("localized name") << u"文泉驿微米黑"_s << timeUp << u"文泉驿微米黑"_s;
    QTest::newRow("missing: the first stand-in") << u"等距更纱黑体 SC"_s << digits << mono;
    QTest::newRow("an alias is no family") << u"monospace"_s << digits << mono;
    QTest::newRow("blanks differ") << u"DejaVuSans"_s << digits << mono;
    QTest::newRow("installed, without the glyphs") << u"DejaVu Sans Mono"_s << timeUp << mono;
    // A character of the last private-use plane, which no font here has.
    QTest::newRow("no font has them")
            << u"DejaVu Sans"_s << QString::fromUcs4(U"0\U0010FFFD") << QString();
}

void TestFontLookup::familyWithGlyphs()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(QString, chosen);
    QCOMPARE(FamilyWithGlyphs(family, text), chosen);
    // The digits' stand-in keeps the family where none has them.
    if (text == QString::fromUtf16(TimeGlyphs))
        QCOMPARE(InstalledFamilyOrFallback(family), chosen);
}

QTEST_MAIN(TestFontLookup)
#include "tst_fontlookup.moc"
