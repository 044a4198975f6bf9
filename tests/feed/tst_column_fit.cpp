/*
 * Checks how two paired event lists and two paired stat tables get their column widths from the
 * measured text and the room available. The cases build fresh tables, run one fitting function on
 * the pair and read the widths and other settings back, so no state passes between them. The
 * expected numbers follow one scheme: a column measures its widest counted text plus 40, the total
 * adds 10 per column, and the room left over is divided into a share that is added to the columns.
 * Text is measured by a fixed rule instead of a real font, which keeps the sums exact.
 */
#include "feed/column_fit.h"

#include <QTest>

using namespace amb;

namespace {
// Every character 100 twips wide.
const TextWidth kWidth = [](QStringView s) { return 100.0 * double(s.size()); };

// Gathers the widths into one list so that a single comparison covers the whole table, including
// columns that should have stayed untouched.
QList<int> widthsOf(const GameTable &t)
{
    QList<int> w;
    for (int c = 0; c < t.columnCount(); ++c)
        w << t.columnWidth(c);
    return w;
}

// A side list of `rows` rows: header titles, "abc" in column 3 of every data
// row, a 20-character text in column 3 of row `wideRow`.
void fillList(GameTable &list, int rows, int wideRow)
{
    list.setRowCount(rows);
    // The 36-character title stands over column 3. Were the header measured, that column would
    // come out at 3640 instead of 340 or 2040.
    list.pasteLine(0, u"Team\tNo\tR\tA very long header title of a column\tEvent\tPeriod\tClock");
    // Data rows start at 1, so passing 0 as wideRow gives a list with no wide text at all.
    for (int r = 1; r < rows; ++r)
        list.setCell(r, 3, r == wideRow ? u"WWWWWWWWWWWWWWWWWWWW" : u"abc");
}
} // namespace

// Qt Test runs each private slot as a case. A slot ending in _data fills the table for the slot
// named without that ending, which then runs once per row; the QFETCH names must match the
// addColumn strings.
class TestColumnFit : public QObject
{
    Q_OBJECT
private slots:
    void headerOnlyListsEndEqual_data()
    {
        QTest::addColumn<int>("tableWidth");
        QTest::addColumn<int>("column");
        // Without data rows the columns measure 0, so the total is 7 * 10 = 70 and the share is
        // (4685 - 70 - 375) / 6 = 706.67.
        QTest::newRow("GridEvents(0) width") << 4685 << 707; // share 706.67
        QTest::newRow("GridEvents(1) width") << 4695 << 708; // share 708.33
        // This row and the next pin the rounding: 700.5 goes down to 700 and 701.5 up to 702,
        // whereas rounding halves up would give 701 here.
        QTest::newRow("half down to even") << 4648 << 700;   // share 700.5
        QTest::newRow("half up to even") << 4654 << 702;     // share 701.5
        // A negative share is not applied, so the columns keep their measured 0 and never go below
        // it.
        QTest::newRow("no room") << 400 << 0;                // share -7.5
    }
    void headerOnlyListsEndEqual()
    {
        QFETCH(int, tableWidth);
        QFETCH(int, column);
        GameTable left(7), right(7);
        for (GameTable *t : {&left, &right}) {
            t->setWidth(tableWidth);
            t->pasteLine(0, u"Team\tNo\tR\tPlayer\tEvent with a long title\tPeriod\tClock");
            // Hidden beforehand, so that the visibility check below proves the fit shows the
            // table.
            t->setVisible(false);
        }
        QVERIFY(FitEventGridColumns(left, right, kWidth));
        for (GameTable *t : {&left, &right}) {
            QCOMPARE(widthsOf(*t), QList<int>(7, column));
            QCOMPARE(t->fixedRows(), 1);
            QVERIFY(t->isVisible());
        }
    }

    void lastNineteenRowsMeasured_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("wideRow");
        QTest::addColumn<int>("column3");
        // With 26 rows the measured ones are 7 to 25. Row 6 falls just outside, leaving "abc" at 3
        // * 100 + 40 = 340; a wide row inside gives 20 * 100 + 40 = 2040.
        QTest::newRow("26 rows, wide row 6") << 26 << 6 << 340;
        QTest::newRow("26 rows, wide row 7") << 26 << 7 << 2040;
        QTest::newRow("26 rows, wide row 25") << 26 << 25 << 2040;
        // Twenty rows are one header and nineteen data rows, so row 1 still counts. One row more
        // pushes it out.
        QTest::newRow("20 rows, wide row 1") << 20 << 1 << 2040;
        QTest::newRow("21 rows, wide row 1") << 21 << 1 << 340;
        QTest::newRow("21 rows, wide row 2") << 21 << 2 << 2040;
        QTest::newRow("header only") << 1 << 0 << 0;
    }
    void lastNineteenRowsMeasured()
    {
        QFETCH(int, rows);
        QFETCH(int, wideRow);
        QFETCH(int, column3);
        GameTable left(7), right(7);
        fillList(left, rows, wideRow);
        // No room to share: the widths are the measured ones.
        left.setWidth(0);
        right.setWidth(0);
        QVERIFY(FitEventGridColumns(left, right, kWidth));
        // An empty column measures the bare 40 once a data row exists, but 0 when there is only
        // the header.
        const int empty = rows > 1 ? 40 : 0;
        // The extra parentheses keep the preprocessor from splitting the braced list into several
        // macro arguments.
        QCOMPARE(widthsOf(left), (QList<int>{empty, empty, empty, column3, empty, empty, empty}));
        QCOMPARE(widthsOf(right), QList<int>(7, 0));
    }

    void shareGoesToEveryColumn()
    {
        GameTable left(7), right(7);
        fillList(left, 26, 0);
        left.setWidth(4685);
        right.setWidth(4695);
        QVERIFY(FitEventGridColumns(left, right, kWidth));
        // total 340 + 6 * 40 + 7 * 10 = 650; share (4685 - 650 - 375) / 6 = 610,
        // given to all seven columns: they add up to more than the room.
        QCOMPARE(widthsOf(left), (QList<int>{650, 650, 650, 950, 650, 650, 650}));
        QCOMPARE(left.fixedRows(), 1);
    }

    void eventFitFailures()
    {
        {
            // One column: the share divides by zero; the right list is not fitted.
            GameTable left(1), right(7);
            left.setWidth(4685);
            right.setWidth(4695);
            // The width 123 and the hidden state are markers that a fit of the right list would
            // have overwritten.
            right.setColumnWidth(2, 123);
            right.setVisible(false);
            QVERIFY(!FitEventGridColumns(left, right, kWidth));
            QCOMPARE(left.columnWidth(0), 0);
            QCOMPARE(right.columnWidth(2), 123);
            QVERIFY(!right.isVisible());
            QCOMPARE(right.fixedRows(), 0);
        }
        {
            // A measured width over 32,767 ends the fit after setting that column.
            GameTable left(7), right(7);
            left.setRowCount(2);
            left.setCell(1, 2, QString(400, u'x'));
            // This text would measure 340, so the 0 expected for column 3 shows that the fit
            // stopped at column 2.
            left.setCell(1, 3, u"abc");
            left.setWidth(4685);
            right.setWidth(4695);
            right.setColumnWidth(0, 55);
            QVERIFY(!FitEventGridColumns(left, right, kWidth));
            QCOMPARE(widthsOf(left), (QList<int>{40, 40, 40040, 0, 0, 0, 0}));
            QCOMPARE(right.columnWidth(0), 55);
        }
    }

    // Header-only stat tables: every column measures 40, totals 21 * 50 = 1050,
    // so a home width of 21 * share + 1471 gives that share.
    void statShares_data()
    {
        QTest::addColumn<int>("homeShare");
        QTest::addColumn<double>("font");
        QTest::addColumn<int>("homeColumn");
        QTest::addColumn<int>("visitorColumn");
        // Column 1 adds 40 / 21 = 1.9, which leaves -3.1. Neither table is widened, although the
        // visitor's own share is 20.
        QTest::newRow("-5: small font, no widening") << -5 << 8.0 << 40 << 40;
        // 0 is no room, but column 1 adds 40 / 21 to both tables
        QTest::newRow("0: column 1 share") << 0 << 8.25 << 42 << 42;
        QTest::newRow("30: font unchanged") << 30 << 8.25 << 70 << 60;
        // The font stays as it was up to a share of 70 and grows at 71. The home share decides for
        // both tables, since the visitor's stays at 20 throughout.
        QTest::newRow("70: font unchanged") << 70 << 8.25 << 110 << 60;
        QTest::newRow("71: large font") << 71 << 10.0 << 111 << 60;
    }
    void statShares()
    {
        QFETCH(int, homeShare);
        QFETCH(double, font);
        QFETCH(int, homeColumn);
        QFETCH(int, visitorColumn);
        GameTable home(21), visitor(21);
        // The two tables hold back different amounts beyond the total of 1050: 421 for home and
        // 400 for the visitor.
        home.setWidth(21 * homeShare + 1471);
        visitor.setWidth(21 * 20 + 1450); // visitor share 20
        for (GameTable *t : {&home, &visitor}) {
            t->setVisible(false);
            t->setFixedColumns(1);
            // Set so that the loop below can tell what the fit resets: column 5 must return to
            // left when nothing is widened, while header 0 must stay right.
            t->setColumnAlignment(5, CellAlignment::Right);
            t->setHeaderAlignment(0, CellAlignment::Right);
        }
        FitStatGridColumns(home, visitor, kWidth);

        const bool widened = homeColumn != 40;
        QCOMPARE(widthsOf(home), QList<int>(21, homeColumn));
        QCOMPARE(widthsOf(visitor), QList<int>(21, visitorColumn));
        for (GameTable *t : {&home, &visitor}) {
            QCOMPARE(t->fontPointSize(), font);
            QCOMPARE(t->fixedRows(), 1);
            QCOMPARE(t->fixedColumns(), 1);
            QVERIFY(t->isVisible());
            for (int c = 0; c < 21; ++c) {
                const auto right = CellAlignment::Right;
                const auto left = CellAlignment::Left;
                QCOMPARE(t->columnAlignment(c), widened && c >= 2 ? right : left);
                // Headers are only ever set right, by a fit that widened.
                const bool headerRight = c == 0 || (widened && c >= 2);
                QCOMPARE(t->headerAlignment(c), headerRight ? right : left);
            }
        }
    }

    void columnOneRescue()
    {
        GameTable home(21), visitor(21);
        home.setRowCount(3);
        home.setCell(0, 1, u"PlayerName"); // the header row is measured: 1040
        home.setCell(2, 1, u"Hicks");
        // total 20 * 50 + 1050 = 2050; a width of 2366 gives a share of -5,
        // and column 1 adds 1040 / 21: 44.52 for every column of both tables.
        home.setWidth(2366);
        // On its own this width would give the visitor a share of about 643. The expected 85 shows
        // that the rescued home share replaces it.
        visitor.setWidth(14955);
        home.setFontPointSize(9);
        FitStatGridColumns(home, visitor, kWidth);
        QList<int> expected(21, 85);
        expected[1] = 1085;
        QCOMPARE(widthsOf(home), expected);
        QCOMPARE(widthsOf(visitor), QList<int>(21, 85));
        // The small font stays although the final share is positive: it follows the -5 found
        // before column 1 is added.
        QCOMPARE(home.fontPointSize(), 8.0);
        QCOMPARE(visitor.fontPointSize(), 8.0);
        QVERIFY(home.isVisible());
        QCOMPARE(home.columnAlignment(1), CellAlignment::Left);
        QCOMPARE(home.columnAlignment(2), CellAlignment::Right);
        QCOMPARE(visitor.headerAlignment(20), CellAlignment::Right);
    }

    void statTablesMeasuredSeparately()
    {
        GameTable home(21), visitor(21);
        home.setRowCount(2);
        visitor.setRowCount(4);
        visitor.setCell(3, 4, u"123456");
        home.setCell(1, 4, u"12");
        // Zero widths leave nothing to share, so the results are the plain measured ones: 2
        // characters give 240, 6 give 640.
        home.setWidth(0);
        visitor.setWidth(0);
        FitStatGridColumns(home, visitor, kWidth);
        QCOMPARE(home.columnWidth(4), 240);
        QCOMPARE(visitor.columnWidth(4), 640);
        QCOMPARE(visitor.columnWidth(3), 40);
    }
};

// No GUI application is needed, because the text widths come from kWidth and not from a font.
QTEST_GUILESS_MAIN(TestColumnFit)
#include "tst_column_fit.moc"
