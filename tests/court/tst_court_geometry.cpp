/*
 * Checks the court's drawing commands and the ball's flight as pure calculations, without a window
 * or a clock. The drawing tests ask for the commands of one picture width W, pick out single
 * elements by number and compare them with proportions of W and of a length L = W * 5235 / 6445.
 * The path tests feed shot text, event and delay to the path calculation and check its kind, step
 * counts and points. All coordinates are twips, with y = 0 at the edge where the lane lines and
 * the three-point sides begin or end.
 */
#include "court/court_geometry.h"

#include <QTest>
#include <cmath>
#include <numbers>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
constexpr double kPi = std::numbers::pi;

// Keeps the commands in drawing order, which the tests rely on when they take index 0 for the left
// line and 1 for the right. An element that was not drawn gives an empty list, so a count has to
// be checked before indexing.
QList<CourtCommand> ofElement(const QList<CourtCommand> &all, int element)
{
    QList<CourtCommand> out;
    for (const CourtCommand &c : all)
        if (c.element == element)
            out << c;
    return out;
}
} // namespace

class TestCourtGeometry : public QObject
{
    Q_OBJECT
private slots:
    // Figures worked out by hand from the court's proportions.
    void figures_data()
    {
        // Rows fill these columns by position, so the values below must keep this order; QFETCH
        // then finds each one by its name and exact type.
        QTest::addColumn<double>("W");
        QTest::addColumn<double>("boardLeft");
        QTest::addColumn<double>("boardRight");
        QTest::addColumn<double>("boardTop");    // 0.02 L
        QTest::addColumn<double>("boardBottom"); // 0.025 L
        QTest::addColumn<QPointF>("rim");
        QTest::addColumn<double>("rimRadius");
        QTest::addColumn<double>("freeThrowY");
        QTest::addColumn<double>("freeThrowLeft");
        QTest::addColumn<double>("freeThrowRight");
        QTest::addColumn<double>("arcY");
        QTest::addColumn<double>("arcRadius");
        QTest::addColumn<double>("sideLeft");
        QTest::addColumn<double>("sideRight");
        // L is 5775 * 5235 / 6445 = 4690.79, so the board's top is 0.02 * L = 93.8 and its bottom
        // 0.025 * L = 117.3. Across, the board reaches W / 15 = 385 to each side of the middle at
        // 2887.5, which gives 2502.5 and 3272.5.
        QTest::newRow("5775, as laid out")
            << 5775.0 << 2502.5 << 3272.5 << 93.8 << 117.3 << QPointF(2887.5, 256.2) << 115.5
            << 2017.0 << 2165.6 << 3609.4 << 446.7 << 2310.0 << 577.5 << 5197.5;
        // W = 6445 makes L = 5235 exactly.
        QTest::newRow("6445") << 6445.0 << 2792.83 << 3652.17 << 104.7 << 130.875
                              << QPointF(3222.5, 285.95) << 128.9 << 2251.05 << 2416.875 << 4028.125
                              << 498.57 << 2578.0 << 644.5 << 5800.5;
    }
    void figures()
    {
        QFETCH(double, W);
        // The table's figures are rounded, some to one decimal, which can put them off by up to
        // 0.05; 0.06 lets that through and still catches an error of a tenth of a twip.
        const auto near = [](double got, double want) { return std::abs(got - want) < 0.06; };
        const QList<CourtCommand> all = courtCommands(W);

        const auto board = ofElement(all, 1);
        QCOMPARE(board.size(), 2);
        QFETCH(double, boardLeft);
        QFETCH(double, boardRight);
        QFETCH(double, boardTop);
        QFETCH(double, boardBottom);
        for (const CourtCommand &c : board) {
            QVERIFY(near(c.from.x(), boardLeft));
            QVERIFY(near(c.to.x(), boardRight));
            QCOMPARE(c.from.y(), c.to.y());
        }
        // The lower edge comes first in the drawing order, the upper one second.
        QVERIFY(near(board[0].from.y(), boardBottom));
        QVERIFY(near(board[1].from.y(), boardTop));
        const auto ends = ofElement(all, 2);
        QCOMPARE(ends.size(), 2);
        QVERIFY(near(ends[0].from.x(), boardLeft) && near(ends[0].to.x(), boardLeft));
        QVERIFY(near(ends[1].from.x(), boardRight) && near(ends[1].to.x(), boardRight));
        // The left end runs from the lower edge to the upper one, closing the board's outline.
        QVERIFY(near(ends[0].from.y(), boardBottom) && near(ends[0].to.y(), boardTop));

        QFETCH(QPointF, rim);
        QFETCH(double, rimRadius);
        const auto rims = ofElement(all, 3);
        QCOMPARE(rims.size(), 1);
        QCOMPARE(rims[0].kind, CourtCommand::Kind::Circle);
        QVERIFY(near(rims[0].centre.x(), rim.x()) && near(rims[0].centre.y(), rim.y()));
        QVERIFY(near(rims[0].radius, rimRadius));

        QFETCH(double, freeThrowY);
        QFETCH(double, freeThrowLeft);
        QFETCH(double, freeThrowRight);
        const auto ft = ofElement(all, 4);
        QCOMPARE(ft.size(), 1);
        QVERIFY(near(ft[0].from.y(), freeThrowY) && near(ft[0].to.y(), freeThrowY));
        QVERIFY(near(ft[0].from.x(), freeThrowLeft) && near(ft[0].to.x(), freeThrowRight));
        // Elements 5 and 6 are the two halves of one circle around the free-throw line, so they
        // share its height and take half its length as radius: (3609.4 - 2165.6) / 2 = 721.9,
        // which is W / 8.
        for (int e : {5, 6}) {
            const auto half = ofElement(all, e);
            QCOMPARE(half.size(), 1);
            QVERIFY(near(half[0].centre.y(), freeThrowY));
            QVERIFY(near(half[0].radius, (freeThrowRight - freeThrowLeft) / 2));
        }
        const auto lanes = ofElement(all, 7);
        QCOMPARE(lanes.size(), 2);
        QVERIFY(near(lanes[0].from.x(), freeThrowLeft) && near(lanes[1].from.x(), freeThrowRight));
        // The lane lines run from the free-throw line to y = 0. That end is a plain zero, not a
        // proportion, so it is compared without tolerance.
        QVERIFY(near(lanes[0].from.y(), freeThrowY) && lanes[0].to.y() == 0);

        QFETCH(double, arcY);
        QFETCH(double, arcRadius);
        QFETCH(double, sideLeft);
        QFETCH(double, sideRight);
        const auto arc = ofElement(all, 10);
        QCOMPARE(arc.size(), 1);
        QVERIFY(near(arc[0].centre.y(), arcY));
        QVERIFY(near(arc[0].radius, arcRadius));
        const auto sides = ofElement(all, 11);
        QCOMPARE(sides.size(), 2);
        QVERIFY(near(sides[0].from.x(), sideLeft) && near(sides[1].from.x(), sideRight));
        // The straight sides meet the arc at the height of its centre, where an arc from pi to 2
        // pi begins and ends.
        QVERIFY(sides[0].from.y() == 0 && near(sides[0].to.y(), arcY));
    }

    // The elements' order, pens, colours and angles.
    void elementsInOrder()
    {
        // The same proportion as in the figures above, but unrounded, so the marks below can be
        // compared with QCOMPARE instead of a tolerance.
        const double W = 5775, L = W * 5235 / 6445;
        const QList<CourtCommand> all = courtCommands(W);
        int previous = 0;
        QSet<int> seen;
        for (const CourtCommand &c : all) {
            // Equal numbers may follow each other, as an element can take several commands; a
            // lower number after a higher one means that something is drawn too late.
            QVERIFY2(c.element >= previous, "elements out of order");
            previous = c.element;
            seen.insert(c.element);
            QCOMPARE(c.penWidth, c.element <= 3 ? 1 : 2);
            QCOMPARE(c.colour, c.element <= 3 ? kCourtForeground : kCourtWhite);
            QCOMPARE(c.dashed, c.element == 6); // the pen is solid again after the inner half
        }
        // Eleven different numbers must turn up. This also guards the [0] lookups below, which
        // would fail on an empty list.
        QCOMPARE(seen.size(), 11);

        const auto outer = ofElement(all, 5)[0], inner = ofElement(all, 6)[0];
        const auto three = ofElement(all, 10)[0];
        // The outer half covers pi to 2 pi and the inner one 0 to pi, so together they close the
        // circle without overlapping.
        QCOMPARE(outer.startAngle, kPi);
        QCOMPARE(outer.endAngle, 2 * kPi);
        QCOMPARE(inner.startAngle, 0.0);
        QCOMPARE(inner.endAngle, kPi);
        QCOMPARE(three.startAngle, kPi);
        QCOMPARE(three.endAngle, 2 * kPi);

        // Lane marks: left three (from the lane line outward), then right three.
        const auto marks = ofElement(all, 8);
        QCOMPARE(marks.size(), 6);
        const double ys[] = {0.32 * L, 0.22 * L, 0.12 * L};
        // Index k is a left mark and k + 3 its mirror image on the right. Each is W / 7 - W / 8 =
        // W / 56 long, about 103 twips at this width.
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(marks[k].from, QPointF(W / 2 - W / 8, ys[k]));
            QCOMPARE(marks[k].to, QPointF(W / 2 - W / 7, ys[k]));
            QCOMPARE(marks[k + 3].from, QPointF(W / 2 + W / 8, ys[k]));
            QCOMPARE(marks[k + 3].to, QPointF(W / 2 + W / 7, ys[k]));
        }
        // Thickening: the marks of 0.12 L again one and two twips up, left then right.
        const auto thick = ofElement(all, 9);
        QCOMPARE(thick.size(), 4);
        QCOMPARE(thick[0].from, QPointF(W / 2 - W / 8, 0.12 * L - 1));
        QCOMPARE(thick[1].from, QPointF(W / 2 + W / 8, 0.12 * L - 1));
        QCOMPARE(thick[2].to, QPointF(W / 2 - W / 7, 0.12 * L - 2));
        QCOMPARE(thick[3].to, QPointF(W / 2 + W / 7, 0.12 * L - 2));
    }

    // Ball paths for a 5775-twip picture and a 345 x 360 ball: rim target
    // (2715, 76), missed-flight target (2772, 136), rebound toward (2900, 550).
    void ballPaths_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<ShotKind>("kind");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QPoint>("flightEnd");
        QTest::addColumn<int>("reboundCount");
        QTest::addColumn<QPoint>("last");

        // Stands for a point the row has no use for; ballPaths() returns before it compares the
        // flight's columns of such rows.
        const QPoint none;
        QTest::newRow("0: court only")
            << "0"
            << "Made Jump Shot"
            << "10000" << ShotKind::CourtOnly << none << 0 << none << 0 << none;
        QTest::newRow("empty: court only")
            << ""
            << ""
            << "10000" << ShotKind::CourtOnly << none << 0 << none << 0 << none;
        // The mark is neither x nor o, so nothing flies, yet the coordinates are still read into
        // the start point.
        QTest::newRow("other mark: redraw only")
            << "j1500:300"
            << "Rebound"
            << "10000" << ShotKind::NoShot << QPoint(1500, 300) << 0 << none << 0 << none;
        // Without coordinates x is 0 and y is 50, the same y that the missed shots below get from
        // 20. The flight takes two steps per unit of delay: 2 * 10000 = 20000.
        QTest::newRow("x alone") << "x"
                                 << "Made Layup"
                                 << "10000" << ShotKind::Made << QPoint(0, 50) << 20000
                                 << QPoint(2715, 76) << 0 << QPoint(2715, 76);
        QTest::newRow("blanks around, spaced X")
            << "  x 1200:700  "
            << "Made Jump Shot"
            << "1000" << ShotKind::Made << QPoint(1200, 700) << 2000 << QPoint(2715, 76) << 0
            << QPoint(2715, 76);
        // The written 100:900 is ignored. The ball's left edge is 5775 / 2 - 345 / 2 = 2715, and
        // its top is 0.43 * L = 2017.04, cut to whole twips here.
        QTest::newRow("free throw starts at the spot")
            << "x100:900"
            << "Made Free Throw"
            << "1000" << ShotKind::Made << QPoint(2715, 2017) << 2000 << QPoint(2715, 76) << 0
            << QPoint(2715, 76);
        // n = 20000 is no multiple of 3: the rebound runs to i = 1.
        QTest::newRow("missed 2000:20, delay 10000")
            << "o2000:20:3pt"
            << "Missed Jump Shot"
            << "10000" << ShotKind::Missed << QPoint(2000, 50) << 20000 << QPoint(2772, 136)
            << 20000 << QPoint(2900, 550);
        // n = 6000: the rebound stops after i = 4000 = n / 1.5.
        QTest::newRow("missed, delay 3000")
            << "o2000:20"
            << "Missed Jump Shot"
            << "3000" << ShotKind::Missed << QPoint(2000, 50) << 6000 << QPoint(2772, 136) << 2001
            << QPoint(2748, 274);
        // 2 * 20000 = 40000 does not fit in a signed 16-bit count, so n stops at 32767; 2 * 16383
        // = 32766 still fits. The hold is not clamped and stays at half the delay.
        QTest::newRow("delay above 16383 clamps n")
            << "x"
            << "Made Dunk"
            << "20000" << ShotKind::Made << QPoint(0, 50) << 32767 << QPoint(2715, 76) << 0
            << QPoint(2715, 76);
        // 40000 is above 32767, so only the x part is dropped; y = 600 is still read.
        QTest::newRow("X beyond 16 bits stays 0")
            << "x40000:600"
            << "Made Jump Shot"
            << "1000" << ShotKind::Made << QPoint(0, 600) << 2000 << QPoint(2715, 76) << 0
            << QPoint(2715, 76);
    }
    void ballPaths()
    {
        QFETCH(QString, shot);
        QFETCH(QString, event);
        QFETCH(QString, delay);
        QFETCH(ShotKind, kind);
        QFETCH(QPoint, start);
        QFETCH(int, steps);
        QFETCH(QPoint, flightEnd);
        QFETCH(int, reboundCount);
        QFETCH(QPoint, last);

        const BallPath path = ballPath({shot, event, delay, 5775, 345, 360});
        QCOMPARE(path.kind, kind);
        // Nothing is animated for these two kinds, so the list of points is empty, and the checks
        // further down, which index into it, must not be reached.
        if (kind == ShotKind::CourtOnly || kind == ShotKind::NoShot) {
            QVERIFY(!path.animates());
            QCOMPARE(path.count(), 0);
            QVERIFY(path.points().isEmpty());
            if (kind == ShotKind::NoShot)
                QCOMPARE(path.start, start);
            return;
        }
        QCOMPARE(path.start, start);
        QCOMPARE(path.steps, steps);
        // In the row with delay 3000, i counts down from 6000 to 4000 with both ends included,
        // which makes 2001 points. By then the ball has gone a third of the way from (2672, 136)
        // to (2900, 550), hence the last point (2748, 274).
        QCOMPARE(path.reboundCount(), reboundCount);
        const QList<QPoint> pts = path.points();
        // One start point, then the flight's steps, then the rebound: index 0 is the start, index
        // steps the flight's end and steps + 1 the rebound's first point. The delay 3000 row has 1
        // + 6000 + 2001 = 8002 points.
        QCOMPARE(pts.size(), 1 + steps + reboundCount);
        QCOMPARE(pts.first(), start);
        QCOMPARE(pts[steps], flightEnd);
        QCOMPARE(pts.last(), last);
        QCOMPARE(path.holdMs, delay.toDouble() / 2);
        // Half way along the straight flight.
        const QPoint mid = pts[steps / 2];
        // Points are whole twips and an odd step count has no exact middle (32767 / 2 gives
        // 16383), so one twip of difference is allowed.
        QVERIFY(std::abs(mid.x() - (start.x() + flightEnd.x()) / 2.0) <= 1);
        QVERIFY(std::abs(mid.y() - (start.y() + flightEnd.y()) / 2.0) <= 1);
        if (reboundCount > 0) {
            // The rebound starts at i = n, from a point 100 twips left of the
            // flight's end, and moves steadily toward the baseline side.
            QCOMPARE(pts[steps + 1], QPoint(flightEnd.x() - 100, flightEnd.y()));
            // There are far more steps than twips to cover, so neighbouring points often share a
            // y; only a step back would be wrong.
            for (int k = steps + 2; k < pts.size(); ++k)
                QVERIFY(pts[k].y() >= pts[k - 1].y());
        }
        // These are indexes into the points, not positions: 0, 6000, 6001 and 8001 for the delay
        // 3000 row. A made shot has just the first two.
        QList<int> ends = {0, steps};
        if (reboundCount > 0)
            ends << steps + 1 << steps + reboundCount;
        QCOMPARE(path.endPoints(), ends);
    }

    void freeThrowText()
    {
        // For a free throw the written spot is replaced by the free-throw spot, while the mark o
        // stays. The text keeps decimals that the path's start point drops. For another event the
        // text comes back as it was.
        QCOMPARE(effectiveShotText({u"o1:2"_s, u"Missed Free Throw"_s, u"1000"_s, 5775, 345, 360}),
                 QStringLiteral("o2715:2017.0386"));
        QCOMPARE(effectiveShotText({u"o1:2"_s, u"Missed Layup"_s, u"1000"_s, 5775, 345, 360}),
                 QStringLiteral("o1:2"));
    }
};

// The calculations need neither an event loop nor an application object, so none is created.
QTEST_APPLESS_MAIN(TestCourtGeometry)
#include "tst_court_geometry.moc"
