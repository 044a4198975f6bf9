#include "base/result.h"

#include <QTest>
#include <memory>
#include <tuple>

using namespace amb;
using namespace Qt::StringLiterals;

class TestResult : public QObject
{
    Q_OBJECT
private slots:
    // A Status and a Result<int> made the same way tell the same story, and
    // a Result hands it on as a Status.
    void outcome_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("error");
        QTest::newRow("success") << false << QString();
        QTest::newRow("failure") << true << u"/work/.a.dat.x1: No space left on device"_s;
        // Nothing to say is no success.
        QTest::newRow("failure without words") << true << QString();
    }
    void outcome()
    {
        QFETCH(bool, failed);
        QFETCH(QString, error);
        const Status status = failed ? Status(fail(error)) : Status();
        const Result<int> result = failed ? Result<int>(fail(error)) : Result<int>(42);
        const Status handedOn = result.status();
        for (const Status &s : {status, handedOn}) {
            QCOMPARE(s.ok(), !failed);
            QCOMPARE(static_cast<bool>(s), !failed);
            QCOMPARE(s.error(), error);
        }
        QCOMPARE(result.ok(), !failed);
        QCOMPARE(static_cast<bool>(result), !failed);
        QCOMPARE(result.error(), error);
        if (failed)
            QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, std::ignore = result.value());
        else
            QCOMPARE(result.value(), 42);
    }

    // The value is the value: an empty text is a success, and a value that
    // cannot be copied is moved out whole.
    void valuesAsGiven()
    {
        const Result<QString> empty = QString();
        QVERIFY(empty.ok());
        QCOMPARE(empty.value(), QString());
        QCOMPARE(empty.error(), QString());

        Result<std::unique_ptr<QString>> owned = std::make_unique<QString>(u"feed"_s);
        QVERIFY(owned.ok());
        const std::unique_ptr<QString> taken = std::move(owned).value();
        QVERIFY(taken);
        QCOMPARE(*taken, u"feed"_s);
    }
};

QTEST_GUILESS_MAIN(TestResult)
#include "tst_result.moc"
