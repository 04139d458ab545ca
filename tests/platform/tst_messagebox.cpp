// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include <messagebox.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SetMessageBoxHandler(nullptr); }

    // The box shows modal to the whole program and the call returns at once; closed runs once
    // it is dismissed, and the box goes.
    void openReturnsAtOnce()
    {
        int closed = 0;
        QObject context;
        OpenMessageBox(u"text"_s, MessageStyle::Information, u"caption"_s, &context,
                       [&closed] { ++closed; });
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->windowTitle(), u"caption"_s);
        QCOMPARE(box->text(), u"text"_s);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(closed, 0);
        box->button(QMessageBox::Ok)->click();
        QCOMPARE(closed, 1);
        QTRY_VERIFY(box.isNull());
    }

    // Gone before the box is dismissed, the context hears nothing.
    void contextGone()
    {
        int closed = 0;
        auto context = std::make_unique<QObject>();
        OpenMessageBox(u"text"_s, MessageStyle::OkOnly, QString(), context.get(),
                       [&closed] { ++closed; });
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowTitle(), QString::fromUtf16(ApplicationTitle));
        context.reset();
        box->button(QMessageBox::Ok)->click();
        QCOMPARE(closed, 0);
        QTRY_VERIFY(box.isNull());
    }

    // A handler takes the box's place for both ways, and closed runs at once.
    void handler()
    {
        QList<MessageBoxRequest> seen;
        SetMessageBoxHandler([&seen](const MessageBoxRequest &request) { seen << request; });
        int closed = 0;
        QObject context;
        OpenMessageBox(u"open"_s, MessageStyle::Exclamation, u"a"_s, &context,
                       [&closed] { ++closed; });
        ShowMessageBox(u"show"_s, MessageStyle::Critical);
        QCOMPARE(closed, 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].text, u"open"_s);
        QCOMPARE(seen[0].icon, MessageIcon::Exclamation);
        QCOMPARE(seen[0].caption, u"a"_s);
        QCOMPARE(seen[1].icon, MessageIcon::Critical);
        QCOMPARE(seen[1].caption, QString::fromUtf16(ApplicationTitle));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
