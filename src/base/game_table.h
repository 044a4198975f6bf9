#pragma once
// A text table of rows by columns: the event log, the side event lists and
// the stat tables. Row 0 is the header row. Each row is kept as one TAB-joined
// line, so a long event log costs about its text in memory; appending a row is
// amortised O(1).
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace amb {

enum class CellAlignment { Left, Right };

// Cell `column` of a TAB-joined line; empty when the line has fewer cells.
QStringView tabCell(QStringView line, int column);

class GameTable
{
public:
    // Told about every change, so a view can repaint only what changed.
    struct Observer {
        virtual ~Observer() = default;
        virtual void rowCountChanged(int oldCount, int newCount) = 0;
        virtual void rowChanged(int row) = 0;
        // fixed rows/cols, widths, alignments, font, visibility, current/top row
        virtual void displayChanged() = 0;
    };

    GameTable(int columns, int rows = 1);

    int rowCount() const { return int(m_rows.size()); }
    // Grows with every change of the rows' texts or count: whoever keeps
    // something computed from the rows can tell it is still good.
    quint64 revision() const { return m_revision; }
    // Whether rows 0..`last` are as they were at `revision` (rows appended
    // since do not count).
    bool rowsUnchangedSince(quint64 revision, int last) const;
    // Larger appends empty rows at the end, smaller drops rows from the end.
    // Never fewer than one row nor fewer than the fixed rows.
    void setRowCount(int rows);
    int columnCount() const { return m_columns; }
    // Adds one empty row at the end and returns its index.
    int appendRow();

    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int fixedColumns() const { return m_fixedColumns; }
    void setFixedColumns(int n);

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    int currentColumn() const { return m_currentColumn; }
    void setCurrentColumn(int column);
    int topRow() const { return m_topRow; }
    void setTopRow(int row);

    QString cell(int row, int column) const;
    QStringView cellView(int row, int column) const;
    void setCell(int row, int column, QStringView text);

    // The line's TAB-separated cells go into columns 0, 1, 2 ...; cells past
    // the column count are dropped; a short line fills only the leading
    // columns and leaves the others as they were.
    void pasteLine(int row, QStringView line);
    // The row's cells joined by TAB (all columns).
    QString rowAsLine(int row) const;
    // The row as stored: what was pasted, without trailing empty cells.
    QStringView rowText(int row) const { return m_rows[size_t(row)]; }

    // Display properties, set by the column fitting and the readers.
    int columnWidth(int column) const { return m_widths.value(column); }
    void setColumnWidth(int column, int twips);
    CellAlignment columnAlignment(int column) const { return m_align.value(column); }
    void setColumnAlignment(int column, CellAlignment a);
    CellAlignment headerAlignment(int column) const { return m_headerAlign.value(column); }
    void setHeaderAlignment(int column, CellAlignment a);
    double fontPointSize() const { return m_fontPointSize; }
    void setFontPointSize(double points);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The table's own width on the window, in twips.
    int width() const { return m_width; }
    void setWidth(int twips);

    void setObserver(Observer *observer) { m_observer = observer; }

private:
    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    bool validColumn(int column) const { return column >= 0 && column < m_columns; }
    void notifyDisplay();
    QStringView keptCells(QStringView line, int *cells) const;

    int m_columns;
    quint64 m_revision = 0;
    std::vector<quint64> m_rowRevision; // the revision of each row's last change
    std::vector<QString> m_rows;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    int m_currentRow = 0;
    int m_currentColumn = 0;
    int m_topRow = 0;
    QList<int> m_widths;
    QList<CellAlignment> m_align;
    QList<CellAlignment> m_headerAlign;
    double m_fontPointSize = 8.25;
    bool m_visible = true;
    int m_width = 0;
    Observer *m_observer = nullptr;
};

} // namespace amb
