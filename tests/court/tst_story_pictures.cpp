// The story's pictures drawn offscreen: the margin stands on the leading
// team's side of the zero line at known events, and a shot's mark stands at
// its spot on the court, filled when made, a ring when missed, in its team's
// colour, and hidden by the filter of the other team.
#include "base/game_table.h"
#include "court/court_geometry.h"
#include "court/story_pictures.h"
#include "model/game_story.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

const TeamNames kTeams = {u"Ants"_s, u"Magic"_s};

GameTable eventLog(const QStringList &lines)
{
    GameTable log(11);
    log.pasteLine(0, u"Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot"_s);
    for (const QString &line : lines)
        log.pasteLine(log.appendRow(), line);
    return log;
}

// First team ahead at row 1, level at 2, second ahead at 3, first again at 4.
const QStringList kSeesaw = {
    u"H\t\t\tAl\tMade 2pt Jump Shot\t1\t11:00\t2\t0\t1665:2008"_s,
    u"V\t\t\tBo\tMade 2pt Layup\t1\t10:30\t2\t2\t2890:345"_s,
    u"V\t\t\tBo\tMissed 3pt Jump Shot\t1\t10:20\t2\t2\t4203:2183"_s,
    u"V\t\t\tCy\tMade 3pt Jump Shot\t2\t9:00\t2\t5\t700:900"_s,
    u"H\t\t\tAl\tMade 3pt Jump Shot\t2\t8:00\t8\t5\t5000:900"_s,
};

GameStory storyOf(const GameTable &log)
{
    GameStory story;
    story.read(log, log.rowCount() - 1);
    return story;
}

// Which team's colour a pixel leans to: 0 the first's (blue), 1 the
// second's (red), -1 neither (white, grey, the court).
int colourTeam(QRgb pixel)
{
    const int r = qRed(pixel);
    const int b = qBlue(pixel);
    if (b > r + 40)
        return 0;
    if (r > b + 40 && qGreen(pixel) < r - 40)
        return 1;
    return -1;
}

} // namespace

class TestStoryPictures : public QObject
{
    Q_OBJECT
private slots:
    void marginSign_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("side"); // 1 above the zero line, -1 below, 0 on it
        QTest::newRow("first ahead") << 1 << 1;
        QTest::newRow("level") << 2 << 0;
        QTest::newRow("no score: still level") << 3 << 0;
        QTest::newRow("second ahead") << 4 << -1;
        QTest::newRow("first ahead again") << 5 << 1;
    }
    void marginSign()
    {
        QFETCH(int, row);
        QFETCH(int, side);
        const GameTable log = eventLog(kSeesaw);
        const GameStory story = storyOf(log);
        const QSize size(600, 300);
        const FlowLayout layout(story, QRectF(QPointF(0, 0), QSizeF(size)));
        const QPointF at = layout.point(layout.indexAtRow(row));
        const double above = layout.zeroY() - at.y();
        QCOMPARE(above > 0 ? 1 : above < 0 ? -1 : 0, side);

        // Drawn: halfway between the zero line and the margin, just after
        // the event, the leading team's colour fills the picture.
        if (side == 0)
            return;
        const QImage image = renderStoryPicture(StoryPicture::Flow, size, story, kTeams);
        const QPoint sample(int(at.x()) + 3, int((at.y() + layout.zeroY()) / 2));
        QCOMPARE(colourTeam(image.pixel(sample)), side > 0 ? 0 : 1);
    }

    // Made shots filled in the team's colour at the ball's centre; missed
    // ones a ring of it around the court's own colour.
    void shotMarks_data()
    {
        QTest::addColumn<int>("filterTeam");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("centreTeam"); // the colour at the mark's centre
        QTest::addColumn<bool>("courtAtCentre");
        QTest::newRow("made, first team") << -1 << 1 << 0 << false;
        QTest::newRow("made, second team") << -1 << 2 << 1 << false;
        QTest::newRow("missed: a ring") << -1 << 3 << -1 << true;
        QTest::newRow("first team only hides the second's") << 0 << 2 << -1 << true;
        QTest::newRow("second team only hides the first's") << 1 << 1 << -1 << true;
    }
    void shotMarks()
    {
        QFETCH(int, filterTeam);
        QFETCH(int, row);
        QFETCH(int, centreTeam);
        QFETCH(bool, courtAtCentre);
        const GameStory story = storyOf(eventLog(kSeesaw));
        const QSize size(770, 424);
        const QImage image = renderStoryPicture(StoryPicture::Shots, size, story, kTeams, 0,
                                                ShotFilter{filterTeam, {}});
        const QRectF court = courtRect(QRectF(QPointF(0, 0), QSizeF(size)));
        const FieldGoal &shot = story.fieldGoals()[row == 1 ? 0 : row == 2 ? 1 : 2];
        QCOMPARE(shot.row, row);
        const QPointF centre = shotMarkCentre(shot.spot, court);
        // The ball's centre: its top-left corner plus half the ball.
        QCOMPARE(centre.x(), court.left() + (shot.spot.x() + 345 / 2.0) * court.width() / 5775);
        const QRgb pixel = image.pixel(centre.toPoint());
        QCOMPARE(colourTeam(pixel), centreTeam);
        QCOMPARE(pixel == kCourtBackground, courtAtCentre);
    }

    void shotCounts_data()
    {
        QTest::addColumn<int>("team");
        QTest::addColumn<QString>("player");
        QTest::addColumn<int>("made");
        QTest::addColumn<int>("attempted");
        QTest::newRow("first team") << 0 << QString() << 2 << 2;
        QTest::newRow("second team") << 1 << QString() << 2 << 3;
        QTest::newRow("one player") << 1 << u"Bo"_s << 1 << 2;
        QTest::newRow("both teams") << -1 << QString() << 4 << 5;
    }
    void shotCounts()
    {
        QFETCH(int, team);
        QFETCH(QString, player);
        QFETCH(int, made);
        QFETCH(int, attempted);
        const ShotCount count = countShots(storyOf(eventLog(kSeesaw)), team, player);
        QCOMPARE(count.made, made);
        QCOMPARE(count.attempted, attempted);
    }
};

QTEST_MAIN(TestStoryPictures)
#include "tst_story_pictures.moc"
