// The real measuring path of the column fits: the left event list's font
// measured with the platform's font metrics.
#include "feed/column_fit.h"
#include "model/window_state.h"
#include "ui/fonts.h"
#include "ui/text_measure.h"

#include <QApplication>
#include <QTest>

using namespace amb;

namespace {

void fillList(GameTable &list, const QString &player)
{
    list.setRowCount(1);
    list.pasteLine(0, u"Team\tNo\tR\tPlayer\tEvent\tPeriod\tClock");
    for (int r = 1; r <= 5; ++r)
        list.pasteLine(list.appendRow(),
                       QStringLiteral("H\t\t\t%1\tMissed 3pt Jump Shot\t2\t4:14").arg(player));
}

} // namespace

class TestTextMeasure : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }

    void widthsAreSensibleTwips()
    {
        WindowState state;
        const auto width = measuringTextWidth(state);
        QCOMPARE(width(u""), 0.0);
        const double shortName = width(u"Vic Law");
        const double longName = width(u"Naz Mitrou-Long");
        QVERIFY(shortName > 0);
        QVERIFY2(longName > shortName * 1.5, qPrintable(QString::number(longName)));
        QVERIFY(width(u"iiii") < width(u"WWWW")); // a proportional face
        // An 8-point face: a capital is wider than a twentieth of an inch and
        // narrower than a fifth.
        const double capital = width(u"W");
        QVERIFY2(capital > 72 && capital < 288, qPrintable(QString::number(capital)));
        QCOMPARE(width(u"Naz Mitrou-Long"), longName); // from the cache, the same
    }

    void fitThroughMeasuringGivesLongerNamesWiderColumns()
    {
        WindowState state;
        const auto width = measuringTextWidth(state);
        GameTable &left = state.eventsLeft();
        GameTable &right = state.eventsRight();
        left.setWidth(4685);
        right.setWidth(4685);
        fillList(left, QStringLiteral("Vic Law"));
        fillList(right, QStringLiteral("Naz Mitrou-Long"));
        QVERIFY(FitEventGridColumns(left, right, width));
        QVERIFY(right.columnWidth(3) > left.columnWidth(3));
        QVERIFY(right.columnWidth(4) < left.columnWidth(4)); // less room left to share
        // The share is divided among six of the seven columns: what column 3
        // gains, the others lose a fifth of (up to rounding).
        const double gain = right.columnWidth(3) - left.columnWidth(3);
        QVERIFY(qAbs(left.columnWidth(4) - right.columnWidth(4) - gain / 5) <= 2);

        // Too narrow to share out: each column is its widest text plus 40.
        left.setWidth(1000);
        QVERIFY(FitEventGridColumns(left, right, width));
        QCOMPARE(left.columnWidth(3), qRound(width(u"Vic Law") + 40));
        QCOMPARE(left.columnWidth(4), qRound(width(u"Missed 3pt Jump Shot") + 40));
        QCOMPARE(left.columnWidth(1), 40); // empty cells: the margin alone
    }

    void statFitHoldsTheLongestName()
    {
        WindowState state;
        const auto width = measuringTextWidth(state);
        GameTable &home = state.statHome();
        GameTable &visitor = state.statVisitor();
        home.setWidth(14895);
        visitor.setWidth(14955);
        const QStringList lines = {
            QStringLiteral("No\tPlayer\tGS\tFG\tFGA\tFG%\t3P\t3P%\t3PA\tFT\tFTA\tFT%"
                           "\tREB\tOR\tDR\tPF\tA\tTO\tBLK\tSTL\tPTS"),
            QStringLiteral(
                "1\tStephan Hicks\t*\t0\t0\t\t0\t\t0\t0\t0\t\t0\t0\t0\t0\t0\t1\t0\t0\t0"),
            QStringLiteral(
                "2\tBrian Bowen II\t*\t0\t1\t.000\t0\t.000\t1\t0\t0\t\t0\t0\t0\t0\t1\t0\t0\t0\t0"),
        };
        for (GameTable *t : {&home, &visitor}) {
            t->setRowCount(int(lines.size()));
            for (int r = 0; r < lines.size(); ++r)
                t->pasteLine(r, lines[r]);
        }
        FitStatGridColumns(home, visitor, width);
        QVERIFY(home.columnWidth(1) >= qRound(width(u"Brian Bowen II") + 40));
        QVERIFY(home.columnWidth(5) >= qRound(width(u".000") + 40));
        // A wide table: the room is shared out and the number columns are
        // right aligned.
        QVERIFY(home.columnWidth(1) > qRound(width(u"Brian Bowen II") + 40));
        QCOMPARE(home.columnAlignment(3), CellAlignment::Right);
        QCOMPARE(home.fixedRows(), 1);
        QCOMPARE(home.fixedColumns(), 1);
    }
};

QTEST_MAIN(TestTextMeasure)
#include "tst_text_measure.moc"
