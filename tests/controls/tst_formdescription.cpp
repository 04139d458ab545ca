// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "formdescription.h"
#include "sgraphicsbutton.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Form1 = u":/forms/app/form1.json"_s;
const QString Form2 = u":/forms/dialog/form2.json"_s;

// The size keys belong to the form, and writeProperties() of a button does not produce them.
// remove() compares case, so this relies on lower-case keys in the file.
QJsonObject withoutExtents(QJsonObject control)
{
    control.remove(u"_extentx"_s);
    control.remove(u"_extenty"_s);
    return control;
}

} // namespace

// Three things are checked: the forms the program ships with, content that cannot be read, and the
// conversion between stored extents and twips.
class TestFormDescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsOfBothWindows_data();
    void controlsOfBothWindows();
    void storedAsTheButtonWritesThem_data();
    void storedAsTheButtonWritesThem();
    void okButtonOfForm2();
    void namesMatchedWithoutCase();
    void unreadable_data();
    void unreadable();
    void fromBytesAsFromTheFile();
    void extents_data();
    void extents();
    void extentsOfAControl();
};

void TestFormDescription::controlsOfBothWindows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Form1") << Form1
                           << QStringList{u"sGraphicsButton1"_s, u"sGraphicsButton2"_s,
                                          u"sGraphicsButton3"_s, u"sGraphicsButton4"_s,
                                          u"sGraphicsButton5"_s};
    QTest::newRow("Form2") << Form2 << QStringList{u"sGraphicsButton1"_s, u"sGraphicsButton2"_s};
}

void TestFormDescription::controlsOfBothWindows()
{
    QFETCH(QString, path);
    QFETCH(QStringList, names);
    const FormDescription description = FormDescription::load(path);
    QVERIFY(description.isValid());
    // Sorted so that the check does not depend on the order in which controlNames() lists them.
    // The expected lists are written in sorted order.
    QStringList actual = description.controlNames();
    actual.sort();
    QCOMPARE(actual, names);
    for (const QString &name : names)
        QCOMPARE(FormDescription::extentTwips(description.control(name)), QSize(675, 675));
}

// The rows come from the forms themselves, so a control added to a form is tested without a change
// here. A form that fails to load would add no rows; controlsOfBothWindows() is the test that
// reports it.
void TestFormDescription::storedAsTheButtonWritesThem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    for (const QString &path : {Form1, Form2}) {
        const FormDescription description = FormDescription::load(path);
        for (const QString &name : description.controlNames())
            QTest::addRow("%s %s", qPrintable(path), qPrintable(name)) << path << name;
    }
}

// Lower-case keys, no value that equals its default, nothing the button does not know.
void TestFormDescription::storedAsTheButtonWritesThem()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    const QJsonObject stored = FormDescription::load(path).control(name);
    sGraphicsButton button;
    button.readProperties(stored);
    // Writing leaves out defaults and unknown keys and uses lower-case names, so an entry in the
    // form that breaks one of these rules makes the two objects differ.
    QCOMPARE(button.writeProperties(), withoutExtents(stored));
}

void TestFormDescription::okButtonOfForm2()
{
    const QJsonObject ok = FormDescription::load(Form2).control(u"sGraphicsButton2"_s);
    // 16777215 is 0xFFFFFF, white, and 8421504 is 0x808080, grey. There is no buttoncolornormal
    // because white is its default, so face and icon look the same with and without hover. The two
    // lines of the icon meet at (14, 26).
    const QJsonObject expected{{u"backcolor"_s, 16777215},
                               {u"buttoncolorhover"_s, 16777215},
                               {u"drawingcolornormal"_s, 8421504},
                               {u"drawingcolorhover"_s, 8421504},
                               {u"drawingcommand"_s, u"line,14,26,26,14,2|line,14,26,8,20,2"_s}};
    QCOMPARE(withoutExtents(ok), expected);
}

void TestFormDescription::namesMatchedWithoutCase()
{
    const FormDescription description = FormDescription::load(Form1);
    const QJsonObject close = description.control(u"sGraphicsButton1"_s);
    QVERIFY(!close.isEmpty());
    QCOMPARE(description.control(u"SGRAPHICSBUTTON1"_s), close);
    QCOMPARE(description.control(u"sgraphicsbutton1"_s), close);
    // An unknown name and a null one both give an empty object, not an error.
    QCOMPARE(description.control(u"sGraphicsButton6"_s), QJsonObject());
    QCOMPARE(description.control(QString()), QJsonObject());
}

void TestFormDescription::unreadable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("sGraphicsButton1 = 5");
    // Ends in the middle of a key, as a partly written file would.
    QTest::newRow("cut short") << QByteArray(R"({"controls": {"sGraphicsButton1": {"backco)");
    // Valid JSON, but the outermost value has to be an object.
    QTest::newRow("an array") << QByteArray(R"([{"controls": {}}])");
    QTest::newRow("no controls") << QByteArray(R"({"form": "Form1"})");
    QTest::newRow("controls not an object") << QByteArray(R"({"controls": [1, 2]})");
}

void TestFormDescription::unreadable()
{
    QFETCH(QByteArray, content);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(content);
    // Closing writes the buffered bytes to disk, so load() finds them. The file itself stays until
    // the QTemporaryFile is destroyed.
    file.close();
    const FormDescription description = FormDescription::load(file.fileName());
    QVERIFY(!description.isValid());
    QCOMPARE(description.controlNames(), QStringList());
    QCOMPARE(description.control(u"sGraphicsButton1"_s), QJsonObject());

    QVERIFY(!FormDescription::load(u"/nonexistent/form1.json"_s).isValid());
}

// Both ways in have to give the same controls and refuse the same kind of content.
void TestFormDescription::fromBytesAsFromTheFile()
{
    QFile file(Form2);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const FormDescription fromBytes = FormDescription::fromJson(file.readAll());
    const FormDescription fromFile = FormDescription::load(Form2);
    QVERIFY(fromBytes.isValid());
    QCOMPARE(fromBytes.controlNames(), fromFile.controlNames());
    for (const QString &name : fromFile.controlNames())
        QCOMPARE(fromBytes.control(name), fromFile.control(name));
    QVERIFY(!FormDescription::fromJson("{\"controls\": 1}").isValid());
}

void TestFormDescription::extents_data()
{
    QTest::addColumn<int>("hundredthsOfMm");
    QTest::addColumn<int>("twips");
    // 1191 * 1440 / 2540 is 675.2, rounded to 675; back again, 675 * 2540 / 1440 is 1190.6,
    // rounded to 1191.
    QTest::newRow("45 px") << 1191 << 675;
    QTest::newRow("28 px") << 741 << 420;
    QTest::newRow("one inch") << 2540 << 1440;
    QTest::newRow("nothing") << 0 << 0;
    // The exact result is 1217471043.97, so cutting off instead of rounding would give one less.
    // The product with 1440 is far beyond 32 bits.
    QTest::newRow("largest extent") << 2147483647 << 1217471044;
}

// The way back works for well-chosen rows only, because a twip is the coarser unit: 1190 rounds to
// 675 twips as well and would return as 1191.
void TestFormDescription::extents()
{
    QFETCH(int, hundredthsOfMm);
    QFETCH(int, twips);
    QCOMPARE(FormDescription::extentToTwips(hundredthsOfMm), twips);
    QCOMPARE(FormDescription::twipsToExtent(twips), hundredthsOfMm);
}

void TestFormDescription::extentsOfAControl()
{
    // Keys are found in any letter case, here with a different spelling for each side.
    QCOMPARE(FormDescription::extentTwips(QJsonObject{{u"_ExtentX"_s, 741}, {u"_extenty"_s, 1191}}),
             QSize(420, 675));
    // One side alone gives an invalid size, not a size with a zero in it.
    QVERIFY(!FormDescription::extentTwips(QJsonObject{{u"_extentx"_s, 741}}).isValid());
    // Digits in a string do not count as a number.
    QVERIFY(!FormDescription::extentTwips(
                     QJsonObject{{u"_extentx"_s, u"741"_s}, {u"_extenty"_s, 741}})
                     .isValid());
}

QTEST_MAIN(TestFormDescription)
#include "tst_formdescription.moc"
