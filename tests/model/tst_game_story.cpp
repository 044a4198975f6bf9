// The story of a game from small hand-made logs: lead changes through a
// tie, runs and what breaks them, overtime, a corrected score, and reading
// the log in pieces telling the same story as reading it whole.
#include "base/game_table.h"
#include "model/game_story.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

// Each line "PERIOD CLOCK FIRST-SECOND [EVENT]" is one event row.
GameTable eventLog(const QStringList &lines)
{
    GameTable log(11);
    log.pasteLine(0, u"Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot"_s);
    for (const QString &line : lines) {
        const QStringList parts = line.split(u' ');
        const QStringList score = parts[2].split(u'-');
        const QString event = parts.size() > 3 ? parts.mid(3).join(u' ') : u"Made Shot"_s;
        const int row = log.appendRow();
        log.pasteLine(row, u"H\t\t\tPlayer\t%1\t%2\t%3\t%4\t%5\t"_s.arg(event, parts[0], parts[1],
                                                                        score[0], score[1]));
    }
    return log;
}

GameStory storyOf(const GameTable &log, int lastRow = -1)
{
    GameStory story;
    story.read(log, lastRow < 0 ? log.rowCount() - 1 : lastRow);
    return story;
}

// "team:points:fromRow-toRow" per run.
QStringList runsText(const GameStory &story)
{
    QStringList out;
    for (const ScoringRun &run : story.runs())
        out << u"%1:%2:%3-%4"_s.arg(run.team).arg(run.points).arg(run.fromRow).arg(run.toRow);
    return out;
}

// "kind@row" per key moment, kinds as letters: C lead change, T tie, R run,
// L largest lead, S late score, E period end.
QString momentsText(const QList<KeyMoment> &moments)
{
    QStringList out;
    for (const KeyMoment &m : moments)
        out << u"%1@%2"_s.arg(QChar(u"CTRLSE"[int(m.kind)])).arg(m.row);
    return out.join(u' ');
}

const QStringList kThroughATie = {u"1 11:00 2-0"_s, u"1 10:30 2-2"_s, u"1 10:00 2-3"_s,
                                  u"1 9:00 2-3 Rebound"_s, u"1 8:00 4-3"_s};
// Six points, a free throw of the other team, then eight.
const QStringList kBrokenRun = {
    u"1 11:00 2-0"_s, u"1 10:00 4-0"_s,     u"1 9:00 6-0"_s,  u"1 8:00 6-1 Free Throw Made"_s,
    u"1 7:00 8-1"_s,  u"1 6:30 8-1 Foul"_s, u"1 6:00 10-1"_s, u"1 5:00 12-1"_s,
    u"1 4:00 14-1"_s};
const QStringList kNoLeadChange = {u"1 11:00 3-0"_s, u"1 10:00 3-2"_s, u"2 9:00 5-2"_s,
                                   u"2 8:00 5-4"_s};
const QStringList kOvertime = {
    u"4 2:30 90-88"_s,           u"4 1:10 90-90"_s, u"4 0:00 90-90 End of Period"_s,
    u"5 5:00 90-90 Jump Ball"_s, u"5 1:50 93-90"_s, u"5 0:00 93-90 End of Period"_s};
// Seven points, then a three corrected to a two, then two more: the
// correction ends the run, so neither stretch reaches eight.
const QStringList kCorrection = {u"1 11:00 2-0"_s, u"1 10:00 4-0"_s, u"1 9:00 7-0"_s,
                                 u"1 9:00 6-0 Score Correction"_s, u"1 8:00 8-0"_s};

} // namespace

class TestGameStory : public QObject
{
    Q_OBJECT
private slots:
    void summary_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("leadChanges");
        QTest::addColumn<int>("ties");
        QTest::addColumn<QString>("largestLeads"); // "points@period clock" per team
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("lead change through a tie")
            << kThroughATie << 2 << 1 << u"2@1 11:00|1@1 10:00"_s << QStringList();
        QTest::newRow("run broken by a free throw")
            << kBrokenRun << 0 << 0 << u"13@1 4:00|0@0 "_s << QStringList{u"0:8:5-9"_s};
        QTest::newRow("no lead change")
            << kNoLeadChange << 0 << 0 << u"3@1 11:00|0@0 "_s << QStringList();
        QTest::newRow("overtime") << kOvertime << 0 << 1 << u"3@5 1:50|0@0 "_s << QStringList();
        QTest::newRow("score correction")
            << kCorrection << 0 << 0 << u"8@1 8:00|0@0 "_s << QStringList();
    }
    void summary()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, leadChanges);
        QFETCH(int, ties);
        QFETCH(QString, largestLeads);
        QFETCH(QStringList, runs);
        const GameStory story = storyOf(eventLog(lines));
        QCOMPARE(story.leadChanges(), leadChanges);
        QCOMPARE(story.ties(), ties);
        QStringList leads;
        for (int team = 0; team < 2; ++team) {
            const LargestLead &lead = story.largestLead(team);
            leads << u"%1@%2 %3"_s.arg(lead.points).arg(lead.period).arg(lead.clock);
        }
        QCOMPARE(leads.join(u'|'), largestLeads);
        QCOMPARE(runsText(story), runs);
    }

    // The flow holds the scoring events only, with period, clock and score.
    void flowHoldsTheScoringEvents()
    {
        const GameStory story = storyOf(eventLog(kThroughATie));
        const QList<FlowPoint> expected = {{1, 1, u"11:00"_s, 2, 0},
                                           {2, 1, u"10:30"_s, 2, 2},
                                           {3, 1, u"10:00"_s, 2, 3},
                                           {5, 1, u"8:00"_s, 4, 3}};
        QCOMPARE(story.flow(), expected);
        QCOMPARE(story.flow().last().margin(), 1);
    }

    void keyMoments_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("moments");
        QTest::newRow("lead change through a tie") << kThroughATie << u"L@1 T@2 C@3 L@3 C@5"_s;
        // The run's moment stands at its last points; no period has ended.
        QTest::newRow("run") << kBrokenRun << u"R@9 L@9"_s;
        // The last two minutes of the fourth and of overtime, and each
        // period's end (the second's at its last row, as the third begins).
        QTest::newRow("overtime") << kOvertime << u"T@2 S@2 E@3 L@5 S@5 E@6"_s;
        QTest::newRow("period ends at a new period")
            << QStringList{u"1 1:00 2-0"_s, u"1 0:10 2-0 Foul"_s, u"2 11:00 2-0 Jump Ball"_s}
            << u"L@1 E@2"_s;
    }
    void keyMoments()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, moments);
        QCOMPARE(momentsText(storyOf(eventLog(lines)).keyMoments()), moments);
    }

    void keyMomentCarriesScoreAndTeam()
    {
        const QList<KeyMoment> moments = storyOf(eventLog(kBrokenRun)).keyMoments();
        const KeyMoment run = moments.first();
        QCOMPARE(run.kind, KeyMoment::Kind::Run);
        QCOMPARE(run.team, 0);
        QCOMPARE(run.points, 8);
        QCOMPARE(run.period, 1);
        QCOMPARE(run.clock, u"4:00"_s);
        QCOMPARE(run.first, 14);
        QCOMPARE(run.second, 1);
    }

    // Up to a row the story knows nothing after it: no spoilers.
    void upToARow()
    {
        const GameTable log = eventLog(kThroughATie);
        const GameStory before = storyOf(log, 2);
        QCOMPARE(before.leadChanges(), 0);
        QCOMPARE(before.ties(), 1);
        QCOMPARE(before.flow().size(), 2);
        QCOMPARE(before.largestLead(1).points, 0);
        QCOMPARE(momentsText(before.keyMoments()), u"L@1 T@2"_s);
    }

    // Reading row by row, or the rows of each poll as they come, tells the
    // same story as reading the whole log at once.
    void readInPieces_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("through a tie") << kThroughATie;
        QTest::newRow("broken run") << kBrokenRun;
        QTest::newRow("overtime") << kOvertime;
        QTest::newRow("correction") << kCorrection;
    }
    void readInPieces()
    {
        QFETCH(QStringList, lines);
        const GameStory whole = storyOf(eventLog(lines));
        GameTable growing = eventLog({});
        const GameTable all = eventLog(lines);
        GameStory story;
        for (int row = 1; row < all.rowCount(); ++row) {
            growing.pasteLine(growing.appendRow(), all.rowText(row));
            story.read(growing, growing.rowCount() - 1);
        }
        QCOMPARE(story.rowsRead(), all.rowCount() - 1);
        QCOMPARE(story.flow(), whole.flow());
        QCOMPARE(story.runs(), whole.runs());
        QCOMPARE(story.keyMoments(), whole.keyMoments());

        // Reading again up to an earlier row reads nothing; after a reset it
        // tells the earlier story.
        story.read(all, 1);
        QCOMPARE(story.flow(), whole.flow());
        story.reset();
        story.read(all, 1);
        QCOMPARE(story.flow().size(), 1);
    }

    // A run still going is listed once it reaches eight and grows with it.
    void runGoingOn()
    {
        const GameTable log = eventLog(kBrokenRun + QStringList{u"1 3:00 16-1"_s});
        GameStory story;
        story.read(log, 8);
        QCOMPARE(story.runs().size(), 0);
        story.read(log, 9);
        QCOMPARE(runsText(story), QStringList{u"0:8:5-9"_s});
        story.read(log, 10);
        QCOMPARE(runsText(story), QStringList{u"0:10:5-10"_s});
    }

    // Made and missed shots with a spot are field goals, each with its
    // team; a free throw with a spot and an event without one are not.
    void fieldGoals()
    {
        GameTable log = eventLog({});
        for (const QString &line : {u"H\t\t\tAl\tMade 2pt Jump Shot\t1\t11:00\t2\t0\t1665:2008"_s,
                                    u"V\t\t\tBo\tMissed 3pt Jump Shot\t1\t10:40\t2\t0\t4203:2183"_s,
                                    u"V\t\t\tBo\tFree Throw Made\t1\t10:30\t2\t1\t2715:1453"_s,
                                    u"V\t\t\tCy\tDefensive Rebound\t1\t10:20\t2\t1\t"_s,
                                    u"V\t\t\tCy\tMade 2pt Layup\t1\t10:00\t2\t3\t2890:345"_s})
            log.pasteLine(log.appendRow(), line);
        const QList<FieldGoal> expected = {{1, 0, true, QPoint(1665, 2008), u"Al"_s},
                                           {2, 1, false, QPoint(4203, 2183), u"Bo"_s},
                                           {5, 1, true, QPoint(2890, 345), u"Cy"_s}};
        QCOMPARE(storyOf(log).fieldGoals(), expected);
        QCOMPARE(storyOf(log, 4).fieldGoals().size(), 2);
    }

    // A late score names the team that scored; a tie names nobody.
    void momentTexts()
    {
        const QList<KeyMoment> moments = storyOf(eventLog(kOvertime)).keyMoments();
        const std::array<QString, 2> teams = {u"Ants"_s, u"Magic"_s};
        QStringList texts;
        for (const KeyMoment &m : moments)
            texts << keyMomentText(m, teams);
        QCOMPARE(texts,
                 (QStringList{u"Tied"_s, u"Magic score"_s, u"End of period 4"_s,
                              u"Ants largest lead, 3"_s, u"Ants score"_s, u"End of overtime"_s}));
    }

    // Rows without scores (a marker's row) are no events.
    void rowsWithoutScoresAreSkipped()
    {
        GameTable log = eventLog({u"1 11:00 2-0"_s});
        log.pasteLine(log.appendRow(), u"GRIDLOG [START]:5"_s);
        log.pasteLine(log.appendRow(), u"V\t\t\tP\tMade Shot\t1\t10:00\t2\t2\t"_s);
        const GameStory story = storyOf(log);
        QCOMPARE(story.flow().size(), 2);
        QCOMPARE(story.ties(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGameStory)
#include "tst_game_story.moc"
