// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "formdescription.h"
#include "picturebox.h"
#include "sgraphicsbutton.h"

#include <QDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

// The buttons of both windows as their descriptions store them, on a 45 x 45 control, in both
// states, against pictures that were checked by eye. Same machine, same rasteriser: exact.
class TestButtonIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void icons_data();
    void icons();
};

// Two windows are covered, five buttons of form1 and two of form2, with one extra row that swaps
// the command of a stored button.
void TestButtonIcons::icons_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reference");

    // The row name is also the base name of its two reference pictures, so a renamed row needs
    // renamed pictures. A row without a command keeps the one stored in the form.
    const auto row = [](const char *name, const QString &form, const QString &control,
                        const QString &command = {}) {
        QTest::newRow(name) << form << control << command << QString::fromLatin1(name);
    };
    const QString form1 = u":/forms/app/form1.json"_s;
    const QString form2 = u":/forms/dialog/form2.json"_s;
    row("form1_sGraphicsButton1", form1, u"sGraphicsButton1"_s);
    row("form1_sGraphicsButton2", form1, u"sGraphicsButton2"_s);
    row("form1_sGraphicsButton3", form1, u"sGraphicsButton3"_s);
    row("form1_sGraphicsButton3_pause", form1, u"sGraphicsButton3"_s,
        u"line,14,10,14,26,2|line,22,10,22,26,2"_s);
    row("form1_sGraphicsButton4", form1, u"sGraphicsButton4"_s);
    row("form1_sGraphicsButton5", form1, u"sGraphicsButton5"_s);
    row("form2_sGraphicsButton1", form2, u"sGraphicsButton1"_s);
    row("form2_sGraphicsButton2", form2, u"sGraphicsButton2"_s);
}

void TestButtonIcons::icons()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, command);
    QFETCH(QString, reference);

    const FormDescription description = FormDescription::load(form);
    QVERIFY(description.isValid());
    const QJsonObject stored = description.control(control);
    QVERIFY(!stored.isEmpty());

    QWidget host;
    host.resize(100, 100);
    auto *button = new sGraphicsButton(&host);
    button->move(10, 10);
    // Before setDrawingCommand(), because reading sets properties that are missing from the object
    // back to their defaults and would undo a command set earlier.
    button->readProperties(stored);
    if (!command.isEmpty())
        button->setDrawingCommand(command);
    // The form stores extents in hundredths of a millimetre. 1191 becomes 675 twips, and at 15
    // twips per pixel that is the 45 checked below.
    const QSize twips = FormDescription::extentTwips(stored);
    button->resizeTwips(twips.width(), twips.height());
    QCOMPARE(button->size(), QSize(45, 45));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The button covers 10 to 54 in both directions, so this point is off it and the first pass
    // starts without the hover look.
    QTest::mouseMove(host.windowHandle(), {90, 90});

    // Normal has to come first: nothing in the loop moves the pointer off the button again.
    for (const bool hovered : {false, true}) {
        if (hovered) {
            // geometry() is in the button's coordinates, so mapTo() starts from the button. The
            // centre (22, 22) becomes (32, 32) in the host.
            const QPoint centre = button->picButton()->geometry().center();
            QTest::mouseMove(host.windowHandle(), button->mapTo(&host, centre));
        }
        QCOMPARE(button->Hovered(), hovered);
        const QString name = reference + (hovered ? u"_hover"_s : u"_normal"_s);
        // QImage comparison also compares formats, so both sides are brought to the same one.
        const QImage actual = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = QImage(u":/reference/"_s + name + u".png"_s)
                                        .convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!expected.isNull(), qPrintable(name));
        if (actual != expected) {
            // Left for a look: where the picture went wrong.
            const QString file = QDir::temp().filePath(u"tidewell-"_s + name + u".png"_s);
            actual.save(file);
            // QFAIL leaves the function, so after a wrong normal picture the hover picture is not
            // compared.
            QFAIL(qPrintable(name + u" differs from its reference; the new picture is "_s + file));
        }
    }
}

QTEST_MAIN(TestButtonIcons)
#include "tst_buttonicons.moc"
