#include "feed/column_fit.h"

#include "base/number_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace amb {

namespace {

constexpr double kCellMargin = 40;
constexpr double kColumnGap = 10;
constexpr double kEventListReserve = 375;
constexpr double kHomeStatReserve = 421;
constexpr double kVisitorStatReserve = 400;
constexpr int kMeasuredEventRows = 19;
constexpr double kSmallStatFont = 8;
constexpr double kLargeStatFont = 10;
constexpr double kLargeFontThreshold = 70;

// Nearest integer, halves to the even one; nullopt when it is no column width.
std::optional<int> roundedWidth(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(r);
}

// Per column, the largest (text width + margin) over rows first..last; 0 for
// every column when the range is empty. Each row is split once.
std::vector<double> measureColumns(const GameTable &t, int first, int last, const TextWidth &width)
{
    const int cols = t.columnCount();
    std::vector<double> widest(size_t(cols), 0.0);
    if (first > last)
        return widest;
    const double emptyWidth = width(QStringView()) + kCellMargin;
    for (int row = first; row <= last; ++row) {
        const QStringView text = t.rowText(row);
        // Cells are short: a plain scan beats a search call per cell.
        qsizetype start = 0;
        int c = 0;
        for (; c < cols; ++c) {
            qsizetype tab = start;
            while (tab < text.size() && text[tab] != u'\t')
                ++tab;
            const QStringView cell = text.sliced(start, tab - start);
            widest[size_t(c)] = std::max(widest[size_t(c)], width(cell) + kCellMargin);
            if (tab == text.size())
                break;
            start = tab + 1;
        }
        for (++c; c < cols; ++c) // cells not stored are empty
            widest[size_t(c)] = std::max(widest[size_t(c)], emptyWidth);
    }
    return widest;
}

bool fitEventList(GameTable &list, const TextWidth &width)
{
    const int rows = list.rowCount();
    const int cols = list.columnCount();
    // Only the last 19 data rows: the lists grow all game long.
    const int first = rows > kMeasuredEventRows + 1 ? rows - kMeasuredEventRows : 1;
    const std::vector<double> measured = measureColumns(list, first, rows - 1, width);

    std::vector<qint16> fitted(size_t(cols), 0);
    double total = 0;
    for (int c = 0; c < cols; ++c) {
        const auto w = roundedWidth(measured[size_t(c)]);
        if (!w)
            return false;
        list.setColumnWidth(c, *w);
        const auto w16 = toInt16(measured[size_t(c)]);
        if (!w16)
            return false;
        fitted[size_t(c)] = *w16;
        total += measured[size_t(c)] + kColumnGap;
    }

    if (cols - 1 == 0)
        return false;
    // Divided by cols - 1 but given to all cols columns.
    const double share = (list.width() - total - kEventListReserve) / (cols - 1);
    if (share > 0) {
        list.setVisible(false);
        for (int c = 0; c < cols; ++c) {
            const auto w = roundedWidth(fitted[size_t(c)] + share);
            if (!w)
                return false;
            list.setColumnWidth(c, *w);
        }
    }
    list.setFixedRows(1);
    list.setVisible(true);
    return true;
}

// Widens every column of both tables, then right-aligns the number columns
// (2 on) in their cells and headers.
bool widenStatColumns(GameTable &home, GameTable &visitor, double homeShare, double visitorShare)
{
    const int cols = home.columnCount();
    for (int c = 0; c < cols; ++c) {
        const auto h = roundedWidth(home.columnWidth(c) + homeShare);
        if (!h)
            return false;
        home.setColumnWidth(c, *h);
        const auto v = roundedWidth(visitor.columnWidth(c) + visitorShare);
        if (!v)
            return false;
        visitor.setColumnWidth(c, *v);
        if (c >= 2) {
            for (GameTable *t : {&home, &visitor}) {
                t->setColumnAlignment(c, CellAlignment::Right);
                t->setHeaderAlignment(c, CellAlignment::Right);
            }
        }
    }
    return true;
}

// Measuring, font choice and widening; false on a failure, which skips the
// rest of them.
bool fitStatTables(GameTable &home, GameTable &visitor, const TextWidth &width)
{
    for (GameTable *t : {&home, &visitor}) {
        t->setFixedColumns(0);
        t->setFixedRows(0);
    }
    // The home table's column count serves both tables.
    const int cols = home.columnCount();
    const std::vector<double> homeWidths = measureColumns(home, 0, home.rowCount() - 1, width);
    const std::vector<double> visitorWidths =
        measureColumns(visitor, 0, visitor.rowCount() - 1, width);
    double homeTotal = 0;
    double visitorTotal = 0;
    for (int c = 0; c < cols; ++c) {
        const auto h = roundedWidth(homeWidths[size_t(c)]);
        if (!h)
            return false;
        home.setColumnWidth(c, *h);
        if (c >= visitor.columnCount())
            return false;
        const auto v = roundedWidth(visitorWidths[size_t(c)]);
        if (!v)
            return false;
        visitor.setColumnWidth(c, *v);
        home.setColumnAlignment(c, CellAlignment::Left);
        visitor.setColumnAlignment(c, CellAlignment::Left);
        homeTotal += homeWidths[size_t(c)] + kColumnGap;
        visitorTotal += visitorWidths[size_t(c)] + kColumnGap;
    }

    double homeShare = (home.width() - homeTotal - kHomeStatReserve) / cols;
    const double visitorShare =
        (visitor.width() - visitorTotal - kVisitorStatReserve) / visitor.columnCount();

    // The home table's room alone decides the font of both.
    if (homeShare < 0) {
        home.setFontPointSize(kSmallStatFont);
        visitor.setFontPointSize(kSmallStatFont);
    } else if (homeShare > kLargeFontThreshold) {
        home.setFontPointSize(kLargeStatFont);
        visitor.setFontPointSize(kLargeStatFont);
    }

    if (homeShare > 0)
        return widenStatColumns(home, visitor, homeShare, visitorShare);
    // No room: column 1's share may still give some, to both tables alike.
    if (cols < 2)
        return false;
    homeShare += double(home.columnWidth(1)) / cols;
    if (homeShare > 0) {
        home.setVisible(false);
        return widenStatColumns(home, visitor, homeShare, homeShare);
    }
    return true;
}

} // namespace

bool FitEventGridColumns(GameTable &left, GameTable &right, const TextWidth &width)
{
    return fitEventList(left, width) && fitEventList(right, width);
}

void FitStatGridColumns(GameTable &home, GameTable &visitor, const TextWidth &width)
{
    fitStatTables(home, visitor, width);
    for (GameTable *t : {&home, &visitor}) {
        t->setFixedColumns(1);
        t->setFixedRows(1);
    }
    home.setVisible(true);
    if (visitor.rowCount() >= 1)
        visitor.setVisible(true);
}

} // namespace amb
