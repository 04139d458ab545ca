// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "textoutlines.h"

#include <fontlookup.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A stand-in layout: character i in a cell of the given pitch, its shape telling the
// character; a space has no outline. When proportional, a space is narrower than the others.
std::function<TextOutlines(const QString &)> layout(qreal pitch, qreal glyphWidth,
                                                    bool proportional = false)
{
    return [=](const QString &text) {
        QPainterPath path;
        qreal x = 10;
        for (const QChar c : text) {
            if (c != u' ')
                path.addRect(QRectF(x, 10, glyphWidth, 10 + c.unicode() % 10));
            x += proportional && c == u' ' ? pitch / 2 : pitch;
        }
        return TextOutlines(path);
    };
}

} // namespace

class TestTextOutlines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contours()
    {
        QPainterPath path;
        path.addRect(QRectF(10.5, 20, 5, 5));
        path.addEllipse(QRectF(30, 20.25, 10, 10));
        const TextOutlines outlines(path);
        QCOMPARE(outlines.contours().size(), 2u);
        // Bounds widened by two pixels for rounding, anti-aliasing included.
        QCOMPARE(outlines.contours()[0].pixels, QRect(QPoint(8, 18), QPoint(17, 26)));
        QCOMPARE(outlines.pixels(),
                 outlines.contours()[0].pixels.united(outlines.contours()[1].pixels));
        QVERIFY(!(outlines.contours()[0] == outlines.contours()[1]));
        QVERIFY(TextOutlines().isEmpty());
    }

    void plan_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qreal>("glyphWidth");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<QString>("drawn"); // empty: no partial redraw
        QTest::addColumn<QList<int>>("clearedCells");

        QTest::newRow("last digit")
                << u"12:34"_s << u"12:35"_s << 20.0 << false << u"    5"_s << QList<int>{4};
        QTest::newRow("carry") << u"12:39"_s << u"12:40"_s << 20.0 << false << u"   40"_s
                               << QList<int>{3, 4};
        QTest::newRow("same text")
                << u"12:34"_s << u"12:34"_s << 20.0 << false << u"     "_s << QList<int>{};
        QTest::newRow("other length")
                << u"9:59"_s << u"10:00"_s << 20.0 << false << QString() << QList<int>{};
        QTest::newRow("nothing stays")
                << u"12"_s << u"34"_s << 20.0 << false << QString() << QList<int>{};
        // Neighbours reach into the cells that are cleared.
        QTest::newRow("touching glyphs")
                << u"12:34"_s << u"12:35"_s << 28.0 << false << QString() << QList<int>{};
        // Blanking moves the characters after it.
        QTest::newRow("proportional")
                << u"12:34"_s << u"19:34"_s << 20.0 << true << QString() << QList<int>{};
    }

    void plan()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(qreal, glyphWidth);
        QFETCH(bool, proportional);
        QFETCH(QString, drawn);
        QFETCH(QList<int>, clearedCells);
        const auto outlinesOf = layout(30, glyphWidth, proportional);
        const std::optional<PartialRedraw> plan = PlanPartialRedraw(
                before, outlinesOf(before), after, outlinesOf(after), outlinesOf);
        QCOMPARE(plan.has_value(), !drawn.isNull());
        if (!plan)
            return;
        QCOMPARE(plan->text, drawn);
        // The cells of the changed characters, old and new glyph alike, and nothing else.
        QRegion expected;
        for (const int cell : clearedCells) {
            for (const QString &text : {before, after}) {
                QPainterPath glyph;
                glyph.addRect(
                        QRectF(10 + 30 * cell, 10, glyphWidth, 10 + text.at(cell).unicode() % 10));
                expected += TextOutlines(glyph).pixels();
            }
        }
        QCOMPARE(plan->clear, expected);
    }

    void planWithTheTimeFont()
    {
        InstalledFamily family;
        QVERIFY(FindInstalledFamily(InstalledFamilyOrFallback(u"等距更纱黑体 SC"_s), &family));
        const QRect box(487, 209, 976, 391);
        const auto outlinesOf = [&](const QString &text) {
            return TextOutlines::of(text, family, 1, 218.0f, box);
        };
        const TextOutlines before = outlinesOf(u"00:00:10"_s);
        const TextOutlines after = outlinesOf(u"00:00:09"_s);
        QVERIFY(!before.isEmpty());
        const std::optional<PartialRedraw> plan
                = PlanPartialRedraw(u"00:00:10"_s, before, u"00:00:09"_s, after, outlinesOf);
        // A fixed-pitch face: the two last digits alone, in the right part of the text.
        QVERIFY(plan);
        QCOMPARE(plan->text, u"      09"_s);
        QVERIFY(plan->clear.boundingRect().left() > before.pixels().center().x());
        QVERIFY(before.pixels().united(after.pixels()).contains(plan->clear.boundingRect()));
        // Time-up is another text altogether.
        QVERIFY(!PlanPartialRedraw(u"00:00:01"_s, outlinesOf(u"00:00:01"_s), u"时间到！"_s,
                                   outlinesOf(u"时间到！"_s), outlinesOf));
    }
};

QTEST_MAIN(TestTextOutlines)
#include "tst_textoutlines.moc"
