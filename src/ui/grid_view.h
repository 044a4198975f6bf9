#pragma once
// A game table on screen: a model over one GameTable (told of every change
// through GameTable::Observer, applied once per event-loop turn) and a
// QTableView that shows the first fixed row and column as its headings.
#include "base/game_table.h"
#include "model/control_spec.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

namespace amb {

class GameTableModel : public QAbstractTableModel, private GameTable::Observer
{
    Q_OBJECT
public:
    explicit GameTableModel(GameTable &table, QObject *parent = nullptr);
    ~GameTableModel() override;

    const GameTable &table() const { return m_table; }
    // Rows and columns of the table that the headings show (0 or 1 each).
    int headingRows() const { return m_headRows; }
    int headingColumns() const { return m_headCols; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Applies what the table reported since the last call (also run by itself
    // on the next event-loop turn).
    void flush();

signals:
    // Fixed rows/cols, widths, alignments, font, visibility, current or top row.
    void displayUpdated();

private:
    void rowCountChanged(int oldCount, int newCount) override;
    void rowChanged(int row) override;
    void displayChanged() override;
    void schedule();

    GameTable &m_table;
    int m_shownRows = 0; // table rows the model has announced
    int m_headRows = 0;
    int m_headCols = 0;
    int m_firstDirty = -1, m_lastDirty = -1;
    bool m_countDirty = false;
    bool m_displayDirty = false;
    bool m_scheduled = false;
};

class GridView : public QTableView
{
    Q_OBJECT
public:
    GridView(GameTable &table, const ControlSpec &spec, QWidget *parent);

    GameTableModel *gameModel() const { return m_model; }
    // Shows another table (another game's) from now on.
    void setTable(GameTable &table);
    // Whether the table itself wants to be seen (the control's visibility is
    // applied by the window on top of it).
    bool tableVisible() const { return m_model->table().isVisible(); }
    void setControlVisible(bool visible);
    // The window's zoom in percent: row heights, column widths and the font.
    void setZoom(int percent);

signals:
    void tableVisibilityChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyDisplay();
    void connectModel();

    GameTableModel *m_model;
    const ControlSpec &m_spec;
    bool m_controlVisible = true;
    int m_zoom = 100;
};

} // namespace amb
