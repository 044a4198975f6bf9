/*
 * Keeps the table as one TAB-joined string per row, split into cells on reading and stripped of
 * trailing TABs on writing, so equal rows compare equal as strings. A change of text or row count
 * raises one shared revision counter and stamps the changed or added rows with it, which is how
 * rowsUnchangedSince() answers without comparing texts. The observer is called last, after the
 * table's own state is consistent. Display setters report through notifyDisplay() and leave the
 * revision alone.
 */
#include "base/game_table.h"

#include <algorithm>

namespace amb {

// Skips one TAB per column, then cuts at the next one: in "a\tb\tc", column 1 starts at 2, the
// next TAB is at 3, giving "b". The result points into the line, so it must not outlive it.
QStringView tabCell(QStringView line, int column)
{
    qsizetype start = 0;
    for (int c = 0; c < column; ++c) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0)
            return {};
        start = tab + 1;
    }
    const qsizetype tab = line.indexOf(u'\t', start);
    return tab < 0 ? line.mid(start) : line.mid(start, tab - start);
}

namespace {
QString withoutTrailingTabs(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u'\t')
        --n;
    s.truncate(n);
    return s;
}
} // namespace

// Row 0 and column 0 exist even when zero or negative counts are passed.
GameTable::GameTable(int columns, int rows)
    : m_columns(std::max(1, columns))
    , m_rowRevision(size_t(std::max(1, rows)), 0)
    , m_rows(size_t(std::max(1, rows)))
    , m_widths(m_columns, 0)
    , m_align(m_columns, CellAlignment::Left)
    , m_headerAlign(m_columns, CellAlignment::Left)
{
}

void GameTable::setRowCount(int rows)
{
    rows = std::max({1, rows, m_fixedRows});
    const int old = rowCount();
    if (rows == old)
        return;
    m_rows.resize(size_t(rows));
    // Raised before the stamps are resized, so added rows carry the new revision and count as
    // changed. Dropped rows leave no stamp behind.
    ++m_revision;
    m_rowRevision.resize(size_t(rows), m_revision);
    // Gives memory back only after a large cut: with capacity 1000, 200 rows shrink it (800 <
    // 1000) and 250 do not.
    if (rows < old && size_t(rows) * 4 < m_rows.capacity() && m_rows.capacity() > 64)
        m_rows.shrink_to_fit();
    // Both indexes are pulled back inside the table before the observer hears of the new count.
    m_currentRow = std::min(m_currentRow, rows - 1);
    m_topRow = std::min(m_topRow, rows - 1);
    if (m_observer)
        m_observer->rowCountChanged(old, rows);
}

bool GameTable::rowsUnchangedSince(quint64 revision, int last) const
{
    if (last >= rowCount())
        return false; // rows it had are gone
    // Stamps are compared from row 0 to `last` inclusive; a `last` of -1 compares none and gives
    // true.
    return std::all_of(m_rowRevision.begin(), m_rowRevision.begin() + last + 1,
                       [revision](quint64 r) { return r <= revision; });
}

int GameTable::appendRow()
{
    const int old = rowCount();
    m_rows.emplace_back();
    ++m_revision;
    m_rowRevision.push_back(m_revision);
    if (m_observer)
        m_observer->rowCountChanged(old, old + 1);
    return old;
}

void GameTable::setFixedRows(int n)
{
    n = std::clamp(n, 0, rowCount());
    if (n != m_fixedRows) {
        m_fixedRows = n;
        notifyDisplay();
    }
}

void GameTable::setFixedColumns(int n)
{
    n = std::clamp(n, 0, m_columns);
    if (n != m_fixedColumns) {
        m_fixedColumns = n;
        notifyDisplay();
    }
}

void GameTable::setCurrentRow(int row)
{
    if (validRow(row) && row != m_currentRow) {
        m_currentRow = row;
        notifyDisplay();
    }
}

void GameTable::setCurrentColumn(int column)
{
    // Unlike the current row, a new current column is not reported to the observer.
    if (validColumn(column))
        m_currentColumn = column;
}

void GameTable::setTopRow(int row)
{
    if (validRow(row) && row != m_topRow) {
        m_topRow = row;
        notifyDisplay();
    }
}

QString GameTable::cell(int row, int column) const
{
    return cellView(row, column).toString();
}

QStringView GameTable::cellView(int row, int column) const
{
    if (!validRow(row) || !validColumn(column))
        return {};
    return tabCell(m_rows[size_t(row)], column);
}

void GameTable::setCell(int row, int column, QStringView text)
{
    if (!validRow(row) || !validColumn(column))
        return;
    QString clean = text.toString();
    clean.replace(u'\t', u' '); // a TAB would split the cell
    QString &line = m_rows[size_t(row)];
    QList<QStringView> cells;
    cells.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        cells.append(tabCell(line, c));
    // The cells are views into `line` and `clean`, so both must stay untouched until `joined` is
    // built. With four columns, "a\tb" and "x" for column 3 give "a\tb\t\tx".
    cells[column] = clean;
    QString joined;
    for (int c = 0; c < m_columns; ++c) {
        if (c)
            joined += u'\t';
        joined += cells[c];
    }
    joined = withoutTrailingTabs(std::move(joined));
    // The same text again is no change: the view repaints nothing.
    if (joined == line)
        return;
    line = std::move(joined);
    m_rowRevision[size_t(row)] = ++m_revision;
    if (m_observer)
        m_observer->rowChanged(row);
}

// With three columns, "a\tb\tc\td" has three TABs and is cut before the third, leaving "a\tb\tc"
// and a count of 3. An empty text counts as one empty cell.
QStringView GameTable::keptCells(QStringView text, int *cells) const
{
    // At most m_columns cells of the line; the cut is only searched for when
    // the line has too many cells.
    const qsizetype tabs = text.count(u'\t');
    qsizetype end = text.size();
    *cells = int(std::min<qsizetype>(tabs, m_columns - 1)) + 1;
    if (tabs >= m_columns) {
        int seen = 0;
        for (end = 0; end < text.size(); ++end) {
            if (text[end] == u'\t' && ++seen == m_columns)
                break;
        }
    }
    return text.left(end);
}

namespace {
QStringView withoutTrailingTabsView(QStringView s)
{
    while (!s.isEmpty() && s.back() == u'\t')
        s.chop(1);
    return s;
}
} // namespace

void GameTable::pasteLine(int row, QStringView text)
{
    if (!validRow(row))
        return;
    int cells = 0;
    const QStringView kept = keptCells(text, &cells);
    QString &line = m_rows[size_t(row)];
    // An empty row has nothing to preserve, so even a short line can replace it whole. Comparing
    // views first avoids a copy when nothing changed.
    if (cells >= m_columns || line.isEmpty()) {
        const QStringView whole = withoutTrailingTabsView(kept);
        if (whole == line)
            return;
        line = whole.toString();
    } else {
        // A short line fills the leading columns; the others keep their text.
        QString merged = kept.toString();
        // Pasting "x" over "a\tb\tc" gives "x\tb\tc"; pasting an empty text clears column 0 only.
        for (int c = cells; c < m_columns; ++c) {
            merged += u'\t';
            merged += tabCell(line, c);
        }
        merged = withoutTrailingTabs(std::move(merged));
        if (merged == line)
            return;
        line = std::move(merged);
    }
    m_rowRevision[size_t(row)] = ++m_revision;
    if (m_observer)
        m_observer->rowChanged(row);
}

QString GameTable::rowAsLine(int row) const
{
    if (!validRow(row))
        return {};
    const QString &line = m_rows[size_t(row)];
    const int tabs = int(line.count(u'\t'));
    QString out = line;
    // Restores the TABs stripped on storing: with four columns, "a\tb" holds one TAB and gets two
    // more.
    for (int c = tabs + 1; c < m_columns; ++c)
        out += u'\t';
    return out;
}

void GameTable::setColumnWidth(int column, int twips)
{
    if (validColumn(column) && m_widths[column] != twips) {
        m_widths[column] = twips;
        notifyDisplay();
    }
}

void GameTable::setColumnAlignment(int column, CellAlignment a)
{
    if (validColumn(column) && m_align[column] != a) {
        m_align[column] = a;
        notifyDisplay();
    }
}

void GameTable::setHeaderAlignment(int column, CellAlignment a)
{
    if (validColumn(column) && m_headerAlign[column] != a) {
        m_headerAlign[column] = a;
        notifyDisplay();
    }
}

void GameTable::setFontPointSize(double points)
{
    if (m_fontPointSize != points) {
        m_fontPointSize = points;
        notifyDisplay();
    }
}

void GameTable::setVisible(bool visible)
{
    if (m_visible != visible) {
        m_visible = visible;
        notifyDisplay();
    }
}

void GameTable::setWidth(int twips)
{
    // Stored without telling the observer.
    m_width = twips;
}

void GameTable::notifyDisplay()
{
    if (m_observer)
        m_observer->displayChanged();
}

} // namespace amb
