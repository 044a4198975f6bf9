/*
 * Drives message and input boxes through their awaitable calls and checks how each wait ends. A
 * helper coroutine runs as soon as it is called and suspends once its box is open, so the test can
 * find that box among the window's children and act on it as a user would. The flags and strings
 * written through pointers then show whether the routine has resumed, and with what answer. A wait
 * can end by the user's choice, by a stop request or by the loss of the window.
 */
#include "ui/widget_dialogs.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace amb;

namespace {
QCoro::Task<> showMessage(Dialogs &dialogs, bool *done)
{
    co_await dialogs.messageBox(QStringLiteral("WebCast not found on server"),
                                QStringLiteral("Palocrest"), MessageIcon::Warning);
    *done = true;
}

// The answer is stored before the flag, so once `done` is true the result can be read. Both
// pointers must stay valid until the coroutine ends. The default token has no stop source behind
// it and never requests a stop.
QCoro::Task<> ask(Dialogs &dialogs, QString *answer, bool *done, std::stop_token stop = {})
{
    *answer = co_await dialogs.inputBox(QStringLiteral("Enter Customer Serial Number (Team Code)"),
                                        QStringLiteral("Find Game"),
                                        QStringLiteral("20191108100410"), stop);
    *done = true;
}
} // namespace

class TestWidgetDialogs : public QObject
{
    Q_OBJECT
private slots:
    void messageBoxResolvesOnOk()
    {
        QWidget window;
        window.show();
        WidgetDialogs dialogs(&window);
        bool done = false;
        auto task = showMessage(dialogs, &done);
        // open(), not exec(): the call has returned and the box is waiting.
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("WebCast not found on server"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Palocrest"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY(!done);
        box->button(QMessageBox::Ok)->click();
        // Runs the event loop while it waits, so the routine may resume in a later event rather
        // than inside the click.
        QTRY_VERIFY(done);
    }

    void inputBox_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("new code") << true << "12345678901234"
                                  << "12345678901234";
        // A null `typed` means the field is left alone, so accepting returns the prefilled code.
        QTest::newRow("default kept") << true << QString() << "20191108100410";
        QTest::newRow("cancel gives empty text") << false << "99"
                                                 << "";
    }
    void inputBox()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QWidget window;
        window.show();
        WidgetDialogs dialogs(&window);
        bool done = false;
        // Differs from every expected answer, so an empty result after a cancel must have been
        // written by the coroutine.
        QString result = QStringLiteral("unset");
        auto task = ask(dialogs, &result, &done);
        auto *box = window.findChild<QInputDialog *>();
        QVERIFY(box);
        QCOMPARE(box->labelText(), QStringLiteral("Enter Customer Serial Number (Team Code)"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Find Game"));
        QCOMPARE(box->textValue(), QStringLiteral("20191108100410"));
        QVERIFY(!done);
        if (!typed.isNull())
            box->setTextValue(typed);
        if (accept)
            box->accept();
        else
            box->reject();
        QTRY_VERIFY(done);
        QCOMPARE(result, answer);
    }

    // Messages and prompts quote the server (names, codes, error pages):
    // shown as written, never as markup.
    void serverTextIsPlain()
    {
        QWidget window;
        window.show();
        WidgetDialogs dialogs(&window);
        // Text that Qt's automatic format detection would take for rich text, so the plain format
        // has to be set explicitly.
        const QString markup = QStringLiteral("<b>Bold</b> <img src=\"file:///etc/passwd\">");
        auto message =
            dialogs.messageBox(markup, QStringLiteral("Palocrest"), MessageIcon::Warning);
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), markup);
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(message.isReady());

        auto input = dialogs.inputBox(markup, QStringLiteral("Find Game"), markup);
        auto *prompt = window.findChild<QInputDialog *>();
        QVERIFY(prompt);
        const QList<QLabel *> labels = prompt->findChildren<QLabel *>();
        // Without a label the loop below would pass having checked nothing.
        QVERIFY(!labels.isEmpty());
        for (const QLabel *label : labels)
            QCOMPARE(label->textFormat(), Qt::PlainText);
        prompt->reject();
        QTRY_VERIFY(input.isReady());
    }

    // A routine that ends (the program closes, a run stops) ends its box:
    // the awaiting routine resumes at once, with no answer.
    void stopClosesTheBoxAtOnce()
    {
        QWidget window;
        window.show();
        WidgetDialogs dialogs(&window);
        std::stop_source source;
        bool done = false;
        QString result = QStringLiteral("unset");
        auto task = ask(dialogs, &result, &done, source.get_token());
        QPointer<QInputDialog> box = window.findChild<QInputDialog *>();
        QVERIFY(box);
        // Stop callbacks run inside request_stop(), on this thread. The plain QVERIFY that follows
        // gives the event loop no chance to help, so the routine must have finished by the time
        // this returns.
        source.request_stop();
        QVERIFY(done);
        QCOMPARE(result, QString());
        // QPointer turns null when its object is destroyed: the box is deleted by now, not merely
        // hidden.
        QVERIFY(!box);
    }

    void aBoxDestroyedWithItsWindowEndsTheWait()
    {
        auto window = std::make_unique<QWidget>();
        window->show();
        WidgetDialogs dialogs(window.get());
        bool done = false;
        QString result = QStringLiteral("unset");
        auto task = ask(dialogs, &result, &done);
        QVERIFY(!done);
        // Deleting the window deletes its child boxes too. The wait has to end within this call,
        // as no events are processed before the checks.
        window.reset();
        QVERIFY(done);
        QCOMPARE(result, QString());
    }
};

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widget_dialogs.moc"
