/*
 * Turns a stat table into two exports: padded text columns for fixed-pitch print, and CSV rows.
 * Both share one test for rows with text, so a table with titles alone gives a notice in the text
 * and nothing in the CSV. The text needs two passes, since no line can be padded before the widest
 * cell of each column is known.
 */
#include "reports/box_score.h"

#include <QList>
#include <algorithm>

namespace amb {

namespace {

bool rowHasText(const GameTable &t, int row)
{
    for (int c = 0; c < t.columnCount(); ++c) {
        if (!t.cellView(row, c).isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool isEmptyStatTable(const GameTable &statTable)
{
    for (int r = 1; r < statTable.rowCount(); ++r) {
        if (rowHasText(statTable, r))
            return false;
    }
    return true;
}

QString BoxScoreText(const GameTable &statTable, QStringView heading)
{
    QString text;
    if (!heading.isEmpty())
        text += heading % QStringLiteral("\r\n\r\n");
    if (isEmptyStatTable(statTable))
        return text % kEmptyStatTableText % QStringLiteral("\r\n");

    const int rows = statTable.rowCount();
    const int columns = statTable.columnCount();
    QList<qsizetype> widths(columns, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], statTable.cellView(r, c).size());
    // Only empty columns at the right end go; one between filled columns stays with width 0 and
    // keeps its separators.
    int used = columns;
    while (used > 0 && widths[used - 1] == 0)
        --used;

    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < used; ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            const QStringView cell = statTable.cellView(r, c);
            const qsizetype pad = widths[c] - cell.size();
            // Titles follow their column's alignment too, so they sit over the numbers.
            const bool right = statTable.columnAlignment(c) == CellAlignment::Right;
            if (right)
                line += QString(pad, u' ');
            line += cell;
            if (!right)
                line += QString(pad, u' ');
        }
        // The padding of a left-aligned last column is cut again, and a row without text ends up
        // as a bare line end.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line % QStringLiteral("\r\n");
    }
    return text;
}

QString csvField(QStringView text)
{
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text.toString();
    // Quotes are doubled before the outer pair goes on, or that pair would be doubled too: 6"2
    // becomes "6""2".
    QString inner = text.toString();
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' % inner % u'"';
}

QString BoxScoreCsvRows(const GameTable &statTable, QStringView team)
{
    QString text;
    for (int r = 1; r < statTable.rowCount(); ++r) {
        if (!rowHasText(statTable, r))
            continue;
        text += csvField(team);
        for (int c = 0; c < statTable.columnCount(); ++c)
            text += u',' % csvField(statTable.cellView(r, c));
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace amb
