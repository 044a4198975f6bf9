// The feed-health indicator on the scoreboard, on a stepped clock.
#include "feed/feed_health.h"
#include "model/window_state.h"
#include "support/fake_clock.h"
#include "support/shown_game.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives the indicator through its two inputs, good and failed updates, and through refresh, which
// recomputes the text as time passes. Results are read from the label's text, colour, tip and
// visibility in the window state. The clock moves only when a case advances it, so ages are exact
// to the millisecond.
class TestFeedHealth : public QObject
{
    Q_OBJECT
private slots:
    void textsAsPollsFail()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        test::FakeClock clock;
        // The indicator keeps working with these same objects after construction, since later
        // changes to the game and clock show in its text. They are declared first so that they
        // outlive it.
        FeedHealth health(game, state, clock);
        const ControlId id = ctl::lblFeedHealth;
        QVERIFY(!state.isVisible(id)); // nothing known yet

        // The tip's time of day comes from the clock, like every other time.
        clock.setWallOrigin(QDateTime(QDate(2019, 11, 8), QTime(21, 14, 50)));
        // The steady clock and the time of day advance together: 21:14:50 plus 5 s is the 21:14:55
        // expected in the tip.
        clock.advance(5s);
        health.goodUpdate();
        QCOMPARE(state.text(id), u"Updated 0 s ago"_s);
        QCOMPARE(state.get(id).fore, kFeedHealthyColor);
        QVERIFY(state.isVisible(id));
        QCOMPARE(state.get(id).tip, u"Last good update of the live feed at 21:14:55"_s);

        // A poll every ten seconds, each refused; the window refreshes each second.
        const Millis start = clock.now();
        // The argument counts seconds from the good update, not from the previous call: runTo(25)
        // after runTo(19) advances 6 s. Whole-second steps make the remainder test hit each tenth
        // second exactly.
        auto runTo = [&](int second) {
            while (clock.now() - start < Millis(second * 1000)) {
                clock.advance(1s);
                if ((clock.now() - start).count() % 10000 == 0)
                    health.failedUpdate(u"Connection refused"_s);
                health.refresh();
            }
        };
        // The poll at 10 s has already failed here. Only the tip mentions it, because the warning
        // waits for two intervals, 20 s.
        runTo(19);
        QCOMPARE(state.text(id), u"Updated 19 s ago"_s); // one interval of slack
        QCOMPARE(state.get(id).fore, kFeedHealthyColor);
        QVERIFY(state.get(id).tip.endsWith(u"\nLast poll failed: Connection refused"_s));
        runTo(25);
        QCOMPARE(state.text(id), u"No update for 25 s \u2014 Connection refused"_s);
        QCOMPARE(state.get(id).fore, kFeedWarningColor);
        runTo(80);
        QCOMPARE(state.text(id), u"No update for 1 min 20 s \u2014 Connection refused"_s);
        QCOMPARE(state.get(id).fore, kFeedWarningColor);

        // The reason is the last failure's.
        health.failedUpdate(u"HTTP 503 Service Unavailable"_s);
        // A failed update rewrites the text at once, without a refresh, and leaves the age
        // counting from the last good update.
        QCOMPARE(state.text(id), u"No update for 1 min 20 s \u2014 HTTP 503 Service Unavailable"_s);

        // Stopped by the user: that is the reason while it lasts.
        game.setStopRequested(true);
        // The stop request is set on the game, so a refresh is needed to bring it into the text.
        health.refresh();
        QCOMPARE(state.text(id), u"No update for 1 min 20 s \u2014 Stopped"_s);
        game.setStopRequested(false);

        // A good poll resets it.
        health.goodUpdate();
        QCOMPARE(state.text(id), u"Updated 0 s ago"_s);
        QCOMPARE(state.get(id).fore, kFeedHealthyColor);
        // The good update must also drop the failure line from the tip, not just reset the age.
        QVERIFY(!state.get(id).tip.contains(u"failed"_s));
    }

    // A finished game at its live end: the polls keep coming, but the text
    // stands still (no control changes between them) until they fail.
    void finishedGameStandsStill()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setOver(true);
        // Both flags are needed for the fixed text; clearing this one further down brings the age
        // back.
        game.setAtLiveEnd(true);
        test::FakeClock clock;
        FeedHealth health(game, state, clock);
        const ControlId id = ctl::lblFeedHealth;
        health.goodUpdate();
        QCOMPARE(state.text(id), u"Final score in"_s);
        // Its text stands until the warning: nothing to wake for before it.
        clock.advance(3500ms);
        // The warning is due 20 s after the good update, and 3.5 s have passed, so 16.5 s remain.
        QCOMPARE(health.untilNextChange(), std::optional<Millis>(16500ms));
        int changes = 0;
        connect(&state, &WindowState::controlChanged, this, [&](ControlId c) {
            // Signals for other controls, or ones that leave the text as it was, are not counted.
            if (c == id && state.text(id) != u"Final score in"_s)
                ++changes;
        });
        // The good update each tenth second keeps the age below the 20 s limit; its peak is 13.5
        // s, just before the first one.
        for (int second = 1; second <= 60; ++second) {
            clock.advance(1s);
            if (second % 10 == 0)
                health.goodUpdate();
            health.refresh();
        }
        // Compared before the live-end flag is cleared, because the age text that follows would be
        // counted as a change.
        QCOMPARE(changes, 0);
        QCOMPARE(state.get(id).fore, kFeedHealthyColor);

        // Behind the live end the age shows as before.
        game.setAtLiveEnd(false);
        health.refresh();
        // The age is 0 because the loop's last good update fell on its final step, second 60.
        QCOMPARE(state.text(id), u"Updated 0 s ago"_s);
        clock.advance(300ms);
        // While an age is shown the next change is the next whole second: 1000 - 300 = 700 ms.
        QCOMPARE(health.untilNextChange(), std::optional<Millis>(700ms)); // "Updated 1 s ago"
        game.setAtLiveEnd(true);

        // Failing polls still say so once two intervals pass.
        for (int second = 1; second <= 25; ++second) {
            // These steps start 0.3 s after the last good update, so the age ends at 25.3 s and
            // the text shows the whole seconds, 25.
            clock.advance(1s);
            if (second % 10 == 0)
                health.failedUpdate(u"Connection refused"_s);
            health.refresh();
        }
        QCOMPARE(state.text(id), u"No update for 25 s \u2014 Connection refused"_s);
        QCOMPARE(state.get(id).fore, kFeedWarningColor);
        // 25.3 s since the last good update: "26 s" in 0.7 s.
        QCOMPARE(health.untilNextChange(), std::optional<Millis>(700ms));
    }

    // Without a good update there is no age to count, so the text carries the reason alone, the
    // warning colour comes at once, and no wake-up time is given.
    void failureBeforeAnyGoodUpdate()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        test::FakeClock clock;
        FeedHealth health(game, state, clock);
        health.failedUpdate(u"Host not found"_s);
        QCOMPARE(state.text(ctl::lblFeedHealth), u"No update yet \u2014 Host not found"_s);
        QCOMPARE(state.get(ctl::lblFeedHealth).fore, kFeedWarningColor);
        QVERIFY(state.get(ctl::lblFeedHealth).tip.startsWith(u"No good update"_s));
        // Only an update changes this text.
        QCOMPARE(health.untilNextChange(), std::nullopt);
    }

    void interval_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("healthyUpTo"); // seconds
        QTest::newRow("every 10 s") << u"10"_s << 19;
        // Twice 3 s is 6 s: still healthy at 5 s, a warning at 6 s.
        QTest::newRow("every 3 s") << u"3"_s << 5;
        // A rate that is not a number falls back to 10 s, hence the same limit as the first row.
        QTest::newRow("no rate: 10 s") << u"x"_s << 19;
    }
    // Two update intervals of the Update Rate pass before the warning.
    void interval()
    {
        QFETCH(QString, rate);
        QFETCH(int, healthyUpTo);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        state.setText(ctl::lblSetTime, rate);
        test::FakeClock clock;
        FeedHealth health(game, state, clock);
        health.goodUpdate();
        clock.advance(Millis(healthyUpTo * 1000));
        health.refresh();
        QCOMPARE(state.get(ctl::lblFeedHealth).fore, kFeedHealthyColor);
        // One more second lands exactly on two intervals, which already counts as late.
        clock.advance(1s);
        health.refresh();
        QCOMPARE(state.get(ctl::lblFeedHealth).fore, kFeedWarningColor);
    }

    void duration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << 59 << u"59 s"_s;
        QTest::newRow("a minute") << 60 << u"1 min"_s;
        QTest::newRow("minutes and seconds") << 125 << u"2 min 5 s"_s;
        QTest::newRow("an hour") << 3600 << u"1 h"_s;
        // From an hour upwards the seconds are dropped: 3959 s is 1 h 5 min 59 s but reads "1 h 5
        // min". Parts that are zero are left out, as in "1 min" and "1 h".
        QTest::newRow("hours and minutes") << 3600 + 5 * 60 + 59 << u"1 h 5 min"_s;
    }
    void duration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        // The added 999 ms check that fractions are cut off and not rounded: 59.999 s must still
        // read "59 s", not "1 min".
        QCOMPARE(FeedHealth::duration(Millis(qint64(seconds) * 1000 + 999)), text);
    }

    void reasonFromTheTransfer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << 0 << u"Connection refused"_s << QByteArray() << false
                                 << u"Connection refused"_s;
        // For a failed transfer the info text is the reason; the body "oops" is ignored.
        QTest::newRow("error status")
            << 500 << u"HTTP 500 Internal Server Error"_s << QByteArray("oops") << false
            << u"HTTP 500 Internal Server Error"_s;
        // The transfer itself succeeded, so "HTTP 200 OK" would explain nothing. An HTML body
        // where a feed was expected gives its own reason.
        QTest::newRow("error page instead of a feed")
            << 200 << u"HTTP 200 OK"_s << QByteArray("<!DOCTYPE html>") << true
            << u"Live Data Not Found"_s;
        // With neither info nor body a general text is used, so the reason is never blank here.
        QTest::newRow("nothing said")
            << 0 << QString() << QByteArray() << false << u"Unable to connect to the Internet"_s;
    }
    void reasonFromTheTransfer()
    {
        QFETCH(int, status);
        QFETCH(QString, info);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QFETCH(QString, reason);
        TransferResult result;
        result.status = status;
        result.info = info;
        result.body = body;
        result.succeeded = succeeded;
        QCOMPARE(FeedHealth::failureReason(result), reason);
    }
};

QTEST_GUILESS_MAIN(TestFeedHealth)
#include "tst_feed_health.moc"
