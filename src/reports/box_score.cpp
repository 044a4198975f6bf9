#include "reports/box_score.h"

#include <QList>
#include <algorithm>

namespace amb {

QString BoxScoreText(const GameTable &statTable, QStringView heading)
{
    const int rows = statTable.rowCount();
    const int columns = statTable.columnCount();
    QList<qsizetype> widths(columns, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], statTable.cellView(r, c).size());
    int used = columns;
    while (used > 0 && widths[used - 1] == 0)
        --used;

    QString text;
    if (!heading.isEmpty())
        text += heading % QStringLiteral("\r\n\r\n");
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
        while (line.endsWith(u' '))
            line.chop(1);
        text += line % QStringLiteral("\r\n");
    }
    return text;
}

} // namespace amb
