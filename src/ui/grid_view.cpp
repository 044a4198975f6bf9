/*
 * Shows a GameTable in a read-only Qt table view and keeps the two in step. GameTableModel
 * observes the table, gathers its change reports and passes them on in one flush run from the
 * event loop; GridView then takes fonts, widths, current row, top row and visibility from the
 * table in applyDisplay(). Table rows count the headings, while model rows start below the heading
 * row that the view's header shows. Until the flush, the row count the view knows can differ from
 * the table's. A table must outlive the model observing it.
 */
#include "ui/grid_view.h"

#include <QItemSelectionModel>

#include "base/twips.h"
#include "ui/fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

namespace amb {

namespace {
Qt::Alignment alignmentOf(CellAlignment a)
{
    return (a == CellAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

const QColor kHeadingBack(224, 224, 224);

// Row height of the grids: 240 twips, 16 pixels.
constexpr int kRowTwips = 240;

// Paints a cell as the style's own item delegate does, to the pixel (the
// background, the current row's highlight, the text within the style's
// margins, elided on the right), but keeps each cell's text laid out. The
// style lays out and shapes every cell's text again on every paint: a
// quarter of what following a live game cost, as its tables scroll.
class CellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QPalette::ColorGroup group =
            (widget ? widget->isEnabled() : bool(opt.state & QStyle::State_Enabled))
                ? QPalette::Normal
                : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, opt.backgroundBrush);
        // The background is filled by now, so a blank cell still gets its heading colour or
        // highlight.
        if (opt.text.isEmpty())
            return;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // With a style margin of 2, margin is 3, so a cell 60 pixels wide has its text laid out in
        // 54.
        const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
        // The reference points into the cache and holds only until the next laidOut() call, which
        // may clear or grow the hash.
        const CellText &text = laidOut(opt, box.width());
        painter->save();
        painter->setClipRect(opt.rect, Qt::IntersectClip);
        painter->setPen(
            opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // Centred as the style centres it, to the pixel.
        const int y = box.y() + box.height() / 2 - qRound(text.height / 2);
        // For a box at y 0, 16 pixels high, and a line height of 15, y is 8 - qRound(7.5) = 0; a
        // line height of 13 gives 8 - 7 = 1.
        text.layout->draw(painter, QPointF(box.x(), y));
        painter->restore();
    }

private:
    // Colour is no part of the key: the pen is set at each paint, so a cell keeps its layout when
    // it becomes selected. The font is left out because a change of font empties the whole cache.
    struct Key {
        QString text;
        int width;
        int alignment;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.alignment);
        }
    };
    // QTextLayout cannot be copied, so the hash holds it through a shared pointer.
    struct CellText {
        std::shared_ptr<QTextLayout> layout;
        qreal height = 0; // of a line of the font
    };

    static std::shared_ptr<QTextLayout> layOut(const QString &text, const QFont &font,
                                               const QTextOption &option, int width)
    {
        auto layout = std::make_shared<QTextLayout>(text, font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true); // the shaped glyphs stay with it
        layout->beginLayout();
        // createLine() gives an invalid line once the text is used up, which ends the loop; each
        // line is placed below the one before.
        for (qreal y = 0;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        return layout;
    }

    // Gives the layout for a cell's text, from the cache when the same text, width and alignment
    // were laid out before.
    const CellText &laidOut(const QStyleOptionViewItem &opt, int width) const
    {
        // The limit is tested before the lookup, so the cache holds at most 4097 entries; the next
        // call then empties it and starts afresh.
        if (opt.font != m_font || m_texts.size() > 4096) {
            m_texts.clear();
            m_font = opt.font;
        }
        const Key key{opt.text, width, int(opt.displayAlignment)};
        auto found = m_texts.find(key);
        if (found != m_texts.end())
            return *found;
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(opt.direction);
        option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        CellText cell;
        cell.layout = layOut(opt.text, opt.font, option, width);
        cell.height = QFontMetricsF(opt.font).height();
        // The full text is laid out first to measure it; only text wider than the cell is
        // shortened and laid out a second time.
        const bool elided = opt.textElideMode != Qt::ElideNone && cell.layout->lineCount() > 0
                            && cell.layout->lineAt(0).naturalTextWidth() > width;
        if (elided) {
            const QString shown =
                QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, width);
            cell.layout = layOut(shown, opt.font, option, width);
        }
        // Stored under the full text, not the shortened one, so the next paint finds it without
        // measuring again.
        return *m_texts.insert(key, cell);
    }

    mutable QHash<Key, CellText> m_texts;
    mutable QFont m_font;
};
// A heading row or column of fixed size tells that size as its size hint:
// QHeaderView measures the text of every section for it, again after each
// change of the rows, and the view then uses the fixed size all the same.
class FixedHeader final : public QHeaderView
{
public:
    FixedHeader(Qt::Orientation orientation, QWidget *parent)
        : QHeaderView(orientation, parent)
    {
        setSectionsClickable(true); // as the view's own headers
    }

    QSize sizeHint() const override
    {
        // Equal minimum and maximum mean setFixedWidth() or setFixedHeight() was called, as
        // applyDisplay() does; until then the measured hint below is used.
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {minimumWidth(), length()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {length(), minimumHeight()};
        return QHeaderView::sizeHint();
    }
};
} // namespace

GameTableModel::GameTableModel(GameTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_shownRows(table.rowCount())
    , m_headRows(std::min(table.fixedRows(), 1))
    , m_headCols(std::min(table.fixedColumns(), 1))
{
    // From here on the table reports its changes to this model.
    m_table.setObserver(this);
}

GameTableModel::~GameTableModel()
{
    // The table is still used here, so it has to be alive when its model is deleted.
    m_table.setObserver(nullptr);
}

int GameTableModel::rowCount(const QModelIndex &parent) const
{
    // Counts the rows announced to the view, not the table's present ones: Qt requires the count
    // to change only between the begin and end calls in flush(). A table with a heading but no
    // rows would give -1, hence the floor of 0.
    return parent.isValid() ? 0 : std::max(0, m_shownRows - m_headRows);
}

int GameTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount() - m_headCols;
}

QVariant GameTableModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row() + m_headRows;
    const int column = index.column() + m_headCols;
    // Rows may have left the table before flush() has told the view, which can still ask for them.
    if (row >= m_table.rowCount())
        return {};
    // At most one fixed row and one fixed column go into the view's headers. With two fixed rows,
    // table row 1 is model row 0: an ordinary cell that scrolls, drawn in heading colours.
    const bool fixed = row < m_table.fixedRows() || column < m_table.fixedColumns();
    switch (role) {
    case Qt::DisplayRole:
        return m_table.cell(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            alignmentOf(fixed ? m_table.headerAlignment(column) : m_table.columnAlignment(column)));
    case Qt::BackgroundRole:
        return fixed ? QVariant(kHeadingBack) : QVariant();
    default:
        return {};
    }
}

QVariant GameTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const int column = section + m_headCols;
        if (role == Qt::DisplayRole && m_headRows > 0)
            return m_table.cell(0, column);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignmentOf(m_table.headerAlignment(column)));
    } else {
        const int row = section + m_headRows;
        if (role == Qt::DisplayRole && m_headCols > 0 && row < m_table.rowCount())
            return m_table.cell(row, 0);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignmentOf(m_table.columnAlignment(0)));
    }
    return {};
}

void GameTableModel::rowCountChanged(int, int)
{
    // The counts passed in are not needed, since flush() compares the table with m_shownRows:
    // going from 5 to 7 and back to 6 rows before it runs inserts a single row.
    m_countDirty = true;
    schedule();
}

void GameTableModel::rowChanged(int row)
{
    // One range spans all changed rows: changes to rows 7 and 3 are reported as 3 to 7, including
    // the unchanged rows between.
    if (m_firstDirty < 0 || row < m_firstDirty)
        m_firstDirty = row;
    m_lastDirty = std::max(m_lastDirty, row);
    schedule();
}

void GameTableModel::displayChanged()
{
    m_displayDirty = true;
    schedule();
}

void GameTableModel::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Runs once control is back in the event loop, so a burst of table changes costs one update.
    // With this as context, the call is dropped if the model is deleted first.
    QTimer::singleShot(0, this, &GameTableModel::flush);
}

// Tells the view what changed since the last flush: structure first, then cell contents, then
// display settings, so each step works with the row count already announced.
void GameTableModel::flush()
{
    m_scheduled = false;
    const int headRows = std::min(m_table.fixedRows(), 1);
    const int headCols = std::min(m_table.fixedColumns(), 1);
    const int rows = m_table.rowCount();

    // Another number of heading rows or columns shifts every model index, so only a full reset
    // fits; it also covers the changed cells, hence the emptied range.
    if (headRows != m_headRows || headCols != m_headCols) {
        beginResetModel();
        m_headRows = headRows;
        m_headCols = headCols;
        m_shownRows = rows;
        endResetModel();
        m_firstDirty = m_lastDirty = -1;
    } else if (m_countDirty && rows != m_shownRows) {
        if (rows > m_shownRows) {
            // Model rows, both ends included: growing from 5 to 8 table rows under one heading
            // inserts model rows 4 to 6.
            beginInsertRows({}, m_shownRows - m_headRows, rows - m_headRows - 1);
            m_shownRows = rows;
            endInsertRows();
        } else {
            // The mirror case: shrinking from 8 to 5 table rows removes model rows 4 to 6.
            beginRemoveRows({}, rows - m_headRows, m_shownRows - m_headRows - 1);
            m_shownRows = rows;
            endRemoveRows();
        }
    }
    m_countDirty = false;

    if (m_firstDirty >= 0) {
        // A changed row may have been removed since, so the range is cut to the rows that remain.
        const int first = m_firstDirty, last = std::min(m_lastDirty, m_shownRows - 1);
        // Emptied before the signals go out, so a row changed by a slot they run is kept for the
        // next flush.
        m_firstDirty = m_lastDirty = -1;
        if (first < m_headRows)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        // With one heading row, changed table rows 0 to 3 give a header change and model rows 0 to
        // 2; if only row 0 changed, to is -1 and no cell is reported.
        const int from = std::max(first, m_headRows) - m_headRows;
        const int to = last - m_headRows;
        if (from <= to) {
            emit dataChanged(index(from, 0), index(to, columnCount() - 1));
            if (m_headCols > 0)
                emit headerDataChanged(Qt::Vertical, from, to);
        }
    }
    if (m_displayDirty) {
        m_displayDirty = false;
        emit displayUpdated();
    }
}

GridView::GridView(GameTable &table, const ControlSpec &spec, QWidget *parent)
    : QTableView(parent)
    , m_model(new GameTableModel(table, this))
    , m_spec(spec)
{
    setObjectName(controlName(spec.id));
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    setItemDelegate(new CellDelegate(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    if (spec.back != kNoColor) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, QColor::fromRgba(spec.back));
        setPalette(pal);
    }
    if (spec.tip[0])
        setToolTip(QString::fromLatin1(spec.tip));

    // The top-left heading cell (row 0, column 0) when both headings show.
    if (auto *corner = findChild<QAbstractButton *>())
        corner->installEventFilter(this);

    // Connected after setModel(), so the view and its headers handle a reset or new rows before
    // applyDisplay() runs, as Qt calls slots in the order of connection.
    connectModel();
    applyDisplay();
}

void GridView::connectModel()
{
    connect(m_model, &GameTableModel::displayUpdated, this, &GridView::applyDisplay);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::applyDisplay);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &GridView::applyDisplay);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GridView::applyDisplay);
}

void GridView::setTable(GameTable &table)
{
    // Going on with the same table would do harm: deleting the old model would clear the observer
    // the new one had just set.
    if (&table == &m_model->table())
        return;
    GameTableModel *old = m_model;
    // Fetched now because setModel() puts a new selection model in its place.
    QItemSelectionModel *oldSelection = selectionModel();
    m_model = new GameTableModel(table, this);
    setModel(m_model);
    delete oldSelection; // the view does not delete the selection of a model it left
    // Deleted only after the view has left it; this also ends its connections. The previous table
    // must still exist at this point.
    delete old;
    connectModel();
    applyDisplay();
    setVisible(m_controlVisible && tableVisible());
}

void GridView::setZoom(int percent)
{
    if (percent == m_zoom || percent <= 0)
        return;
    m_zoom = percent;
    applyDisplay();
}

void GridView::setControlVisible(bool visible)
{
    // The grid shows only while both the window and the table want it, so the window's wish is
    // remembered for later changes of the table.
    m_controlVisible = visible;
    setVisible(m_controlVisible && tableVisible());
}

// Brings the whole view in line with the table. It reads everything afresh, so it may be called at
// any time and repeated without effect.
void GridView::applyDisplay()
{
    const GameTable &t = m_model->table();
    const int headRows = m_model->headingRows();
    const int headCols = m_model->headingColumns();

    setFont(controlFont(m_spec.font, t.fontPointSize(), m_spec.font.bold, false, m_zoom));
    verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowTwips, m_zoom));
    horizontalHeader()->setFixedHeight(twipsToPixels(kRowTwips, m_zoom));
    horizontalHeader()->setFont(font());
    verticalHeader()->setFont(font());
    horizontalHeader()->setVisible(headRows > 0);
    verticalHeader()->setVisible(headCols > 0);
    if (headCols > 0)
        verticalHeader()->setFixedWidth(twipsToPixels(t.columnWidth(0), m_zoom));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int px = twipsToPixels(t.columnWidth(c + headCols), m_zoom);
        // A column without width is hidden, not merely narrowed.
        setColumnHidden(c, px <= 0);
        if (px > 0)
            setColumnWidth(c, px);
    }

    // Under one heading row, table row 1 is model row 0; a current row on the heading gives -1 and
    // clears the selection.
    const int current = t.currentRow() - headRows;
    if (current >= 0 && current < m_model->rowCount())
        selectionModel()->setCurrentIndex(m_model->index(current, 0),
                                          QItemSelectionModel::ClearAndSelect
                                              | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    // First visible row: the fixed rows stay in place above it.
    updateGeometries();
    // Scrolling goes by item, so the value is a model row. It is set after the current row, so the
    // table's top row decides the position, and after updateGeometries(), as the scroll bar limits
    // a value to its range.
    verticalScrollBar()->setValue(std::max(0, t.topRow() - headRows));

    const bool visible = m_controlVisible && t.isVisible();
    // True when the wanted state differs from the present one. isHidden() tells only whether the
    // grid itself was hidden; isVisible() would also be false while a parent, such as a tab page,
    // is hidden.
    if (visible == isHidden()) {
        setVisible(visible);
        emit tableVisibilityChanged();
    }
}

// Paints the corner button as a heading cell. Table cell (0, 0) belongs to neither header, as
// their sections start at column 1 and row 1 when both headings show.
bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    if (!corner || event->type() != QEvent::Paint)
        return QTableView::eventFilter(watched, event);
    const GameTable &t = m_model->table();
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text =
        m_model->headingRows() > 0 && m_model->headingColumns() > 0 ? t.cell(0, 0) : QString();
    option.textAlignment = alignmentOf(t.headerAlignment(0));
    QPainter p(corner);
    p.setFont(font());
    style()->drawControl(QStyle::CE_Header, &option, &p, corner);
    // Stops the button from painting over the cell just drawn.
    return true;
}

} // namespace amb
