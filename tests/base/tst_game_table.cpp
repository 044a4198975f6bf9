/*
 * Checks the table that holds tab-separated rows of text, and the helpers that read numbers out of
 * such text. The number tests compare leadingNumber, toInt16 and isWellFormedNumber with fixed
 * cases, then run two of them over generated texts whose right answer is known from how they were
 * built. The table tests write through pasteLine and setCell, read back through rowAsLine and
 * cell, and use a small observer to count the change notices. Growing, shrinking and fixed rows
 * are checked for what they do to old text and to the current row.
 */
#include "base/game_table.h"
#include "base/number_rule.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdlib>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// Records the row numbers reported as changed, in order and with repeats, so a test can tell one
// notice from two. Changes of the row count or the display are ignored.
struct RowChanges : GameTable::Observer {
    QList<int> rows;
    void rowCountChanged(int, int) override {}
    void rowChanged(int row) override { rows << row; }
    void displayChanged() override {}
};
} // namespace

class TestGameTable : public QObject
{
    Q_OBJECT
private slots:
    // Reading stops at the first character that can't continue the number, and what came before it
    // counts: "12:30" gives 12. Text without a digit at that place gives 0 and no error, so the
    // result can't tell "abc" from "0".
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("blank then 12") << " 12" << 12.0;
        QTest::newRow("12 colon 30") << "12:30" << 12.0;
        QTest::newRow("3.5 letter") << "3.5x" << 3.5;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign") << "  -7 pts" << -7.0;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("trailing point") << "3." << 3.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("tab leading") << "\t9" << 9.0;
        QTest::newRow("blank inside ends") << "1 2" << 1.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(amb::leadingNumber(text), expected);
    }

    // Rounding comes before the range check, and halves go to the even neighbour. So 32767.4
    // becomes 32767 and fits, while 32767.5 becomes 32768 and is refused.
    void toInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expected");
        QTest::newRow("half to even down") << 2.5 << true << 2;
        QTest::newRow("half to even up") << 3.5 << true << 4;
        QTest::newRow("negative half") << -2.5 << true << -2;
        QTest::newRow("max") << 32767.0 << true << 32767;
        QTest::newRow("min") << -32768.0 << true << -32768;
        QTest::newRow("rounds over max") << 32767.5 << false << 0;
        QTest::newRow("rounds to max") << 32767.4 << true << 32767;
        QTest::newRow("over") << 40000.0 << false << 0;
        QTest::newRow("under") << -32769.0 << false << 0;
    }
    void toInt16()
    {
        QFETCH(double, value);
        QFETCH(bool, ok);
        QFETCH(int, expected);
        const auto r = amb::toInt16(value);
        QCOMPARE(r.has_value(), ok);
        // Refused rows hold a 0 that is just a filler; reading the empty result would be an error.
        if (ok)
            QCOMPARE(int(*r), expected);
    }

    // Unlike leadingNumber, the whole text has to be a number here. Blanks and tabs may stand
    // around it, but a no-break space or a line end makes it fail.
    void wellFormed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("digits") << "12" << true;
        QTest::newRow("blanks around") << " 12 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing text") << "12a" << false;
        QTest::newRow("word") << "Live" << false;
        QTest::newRow("tab around") << "\t12\t" << true;
        QTest::newRow("no-break space before") << QStringLiteral("\u00A012") << false;
        QTest::newRow("line end after") << "12\r\n" << false;
    }

    // Texts made of known parts: white space of any kind before a number,
    // white space or other text after it. Both helpers must see the same
    // blanks and the same number.
    void numberHelpersAgree()
    {
        const QList<QChar> blanks{u' ', u'\t'};
        const QList<QChar> otherSpace{QChar(0xA0), u'\r',       u'\n',        QChar(0x0B),
                                      u'\f',       QChar(0x85), QChar(0x3000)};
        const QStringList junk{u"x"_s, u":30"_s, u" 7"_s, u"e5"_s, u"-"_s};
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(14);
        auto digits = [&](int most) {
            QString d;
            // About one call in twenty may use the full length, up to most - 1 digits; the others
            // give 0 to 5. Short and empty parts stay common, and very long numbers still turn up.
            const int n = random.bounded(random.bounded(20) == 0 ? most : 6);
            for (int i = 0; i < n; ++i)
                d += QChar(u'0' + random.bounded(10));
            return d;
        };
        // Gives zero to two space characters, about a quarter of them of a kind the helpers must
        // not skip. The flag is lowered when one of those is used; the caller has to start it as
        // true.
        auto space = [&](bool &onlyBlanks) {
            QString s;
            for (int n = random.bounded(3); n > 0; --n) {
                const bool other = random.bounded(4) == 0;
                onlyBlanks = onlyBlanks && !other;
                s += other ? otherSpace[random.bounded(otherSpace.size())]
                           : blanks[random.bounded(blanks.size())];
            }
            return s;
        };
        for (int round = 0; round < 20'000; ++round) {
            QString core = QStringList{QString(), u"+"_s, u"-"_s}[random.bounded(3)];
            const QString whole = digits(400); // 400 digits: beyond any double
            const QString fraction = random.bounded(2) ? u"."_s + digits(40) : QString();
            // A fraction shorter than 2 is empty or a lone point, so without whole digits the
            // number would have none at all. The added 0 turns "+." into "+0.".
            if (whole.isEmpty() && fraction.size() < 2)
                core += u"0"_s;
            core += whole + fraction;
            bool leadBlanks = true;
            bool tailBlanks = true;
            const QString lead = space(leadBlanks);
            QString tail = space(tailBlanks);
            const bool junkAfter = random.bounded(4) == 0;
            if (junkAfter)
                tail += junk[random.bounded(junk.size())];
            const QString text = lead + core + tail;

            // strtod gets the bare number, because it would itself skip line ends and read "e5" as
            // an exponent, which the helpers must not do. Too many digits give infinity, and the
            // helper must give the same.
            const double value = std::strtod(core.toLatin1().constData(), nullptr);
            // Text after the number spoils the well-formed check but not leadingNumber, which
            // depends on the leading space alone. With "12" and ":30", the first must say no and
            // the second 12.
            QVERIFY2(amb::isWellFormedNumber(text) == (leadBlanks && tailBlanks && !junkAfter),
                     qPrintable(text));
            QVERIFY2(amb::leadingNumber(text) == (leadBlanks ? value : 0.0), qPrintable(text));
        }
    }
    void wellFormed()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(amb::isWellFormedNumber(text), ok);
    }

    // Columns are the table width, the row's text beforehand, the line pasted and the row's text
    // afterwards. Cells beyond the table's width are dropped, and cells the line doesn't reach
    // keep their text. An empty cell inside the line does overwrite.
    void paste_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("after");
        QTest::newRow("11 cells into 7 columns keeps 0..6")
            << 7 << QString() << "a\tb\tc\td\te\tf\tg\th\ti\tj\tk"
            << "a\tb\tc\td\te\tf\tg";
        QTest::newRow("3 cells into new row") << 5 << QString() << "a\tb\tc"
                                              << "a\tb\tc\t\t";
        QTest::newRow("exact width round-trips") << 4 << QString() << "w\tx\ty\tz"
                                                 << "w\tx\ty\tz";
        QTest::newRow("short line over old row keeps the rest") << 4 << "1\t2\t3\t4"
                                                                << "a\tb"
                                                                << "a\tb\t3\t4";
        QTest::newRow("empty cells kept in place") << 4 << QString() << "\t\tc"
                                                   << "\t\tc\t";
        // An empty line pasted into an empty row changes nothing, so this case expects no notice
        // either.
        QTest::newRow("empty line") << 3 << QString() << ""
                                    << "\t\t";
        QTest::newRow("the same line again") << 4 << "a\tb\tc\td"
                                             << "a\tb\tc\td"
                                             << "a\tb\tc\td";
        QTest::newRow("short line the row starts with") << 4 << "a\tb\t3\t4"
                                                        << "a\tb"
                                                        << "a\tb\t3\t4";
    }
    void paste()
    {
        QFETCH(int, columns);
        QFETCH(QString, before);
        QFETCH(QString, line);
        QFETCH(QString, after);
        GameTable t(columns, 2);
        // The old text goes in before the observer is set, so this paste isn't counted.
        if (!before.isEmpty())
            t.pasteLine(1, before);
        const QString was = t.rowAsLine(1);
        RowChanges changes;
        t.setObserver(&changes);
        t.pasteLine(1, line);
        QCOMPARE(t.rowAsLine(1), after);
        // Told only when the row's text changed, so a view repaints nothing else.
        QCOMPARE(changes.rows, after == was ? QList<int>() : QList<int>{1});
        // Writing what is already there, as a line or as a single cell, must add no notice. The
        // count therefore stays at the 0 or 1 of the first paste.
        t.pasteLine(1, line);
        t.setCell(1, 0, t.cell(1, 0));
        QCOMPARE(changes.rows.size(), after == was ? 0 : 1);
        // No case leaves "new" in this cell, so the write is a real change and must be reported.
        t.setCell(1, 0, u"new");
        QCOMPARE(changes.rows.last(), 1);
    }

    void rowCount()
    {
        GameTable t(3, 5);
        for (int r = 0; r < 5; ++r)
            t.pasteLine(r, QStringLiteral("r%1\tx").arg(r));
        // Rows 3 and 4 are cut off with text in them. When the count grows again they must come
        // back empty, not with "r3" and "r4".
        t.setRowCount(3);
        QCOMPARE(t.rowCount(), 3);
        QCOMPARE(t.cell(2, 0), QStringLiteral("r2"));
        t.setRowCount(5);
        QCOMPARE(t.rowCount(), 5);
        QCOMPARE(t.rowAsLine(3), QStringLiteral("\t\t"));
        QCOMPARE(t.rowAsLine(4), QStringLiteral("\t\t"));
        // Never below one row, nor below the fixed rows.
        t.setFixedRows(2);
        // The request for 1 row is raised to the 2 fixed ones.
        t.setRowCount(1);
        QCOMPARE(t.rowCount(), 2);
        t.setFixedRows(0);
        // With no fixed rows left, the floor is a single row, so asking for 0 gives 1.
        t.setRowCount(0);
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(t.cell(0, 0), QStringLiteral("r0")); // row 0 is not cleared
    }

    void cellsAndCurrentRow()
    {
        GameTable t(4, 3);
        t.setCell(2, 3, u"end");
        QCOMPARE(t.rowAsLine(2), QStringLiteral("\t\t\tend"));
        // A tab separates the cells of a line, so one inside a cell is stored as a blank.
        // Otherwise rowAsLine would show one cell too many and shift those after it.
        t.setCell(2, 1, u"mid\tdle");
        QCOMPARE(t.cell(2, 1), QStringLiteral("mid dle"));
        QCOMPARE(t.cell(2, 3), QStringLiteral("end"));
        QCOMPARE(t.cell(9, 0), QString()); // out of range reads empty
        t.setCurrentRow(2);
        QCOMPARE(t.currentRow(), 2);
        t.setCurrentRow(7); // outside: unchanged
        QCOMPARE(t.currentRow(), 2);
        // Row 2 was current and is now gone, so the current row moves to the last one left, 1.
        t.setRowCount(2);
        QCOMPARE(t.currentRow(), 1);
        // appendRow returns the index of the new row, which is the old row count, ready to be
        // handed to pasteLine.
        QCOMPARE(t.appendRow(), 2);
        QCOMPARE(t.rowCount(), 3);
    }

    void fixedAndWidths()
    {
        GameTable t(21, 3);
        t.setFixedRows(1);
        t.setFixedColumns(2);
        QCOMPARE(t.fixedRows(), 1);
        QCOMPARE(t.fixedColumns(), 2);
        t.setColumnWidth(5, 700);
        QCOMPARE(t.columnWidth(5), 700);
        // A column whose width was not set reads 0, and setting column 5 must not touch its
        // neighbour.
        QCOMPARE(t.columnWidth(6), 0);
        t.setColumnAlignment(3, CellAlignment::Right);
        QCOMPARE(t.columnAlignment(3), CellAlignment::Right);
        // Header cells have an alignment of their own, which stays at Left when the column's is
        // changed.
        QCOMPARE(t.headerAlignment(3), CellAlignment::Left);
    }
};

QTEST_GUILESS_MAIN(TestGameTable)
#include "tst_game_table.moc"
