#pragma once
// A stat table as fixed-pitch text, for printing: every column as wide as its
// widest cell, number columns right-aligned as the table shows them. And the
// same table as CSV rows for a spreadsheet.
#include "base/game_table.h"

#include <QString>
#include <QStringView>

namespace amb {

// Printed in place of a stat table that holds no player row yet, so the page
// says why it is empty.
inline constexpr QStringView kEmptyStatTableText = u"No player statistics in this table yet.";

// A table with no text below its title row (or no rows at all).
bool isEmptyStatTable(const GameTable &statTable);

// The heading line (left out when empty), then row 0 (the titles) and every
// stat row, columns two blanks apart; CR LF after every line. Trailing empty
// columns (no text in any row) are left out. An empty table gives the heading
// and kEmptyStatTableText.
QString BoxScoreText(const GameTable &statTable, QStringView heading);

// One CSV field: quoted when it holds a comma, a quote, CR or LF (quotes
// doubled inside).
QString csvField(QStringView text);

// The stat rows (row 1 on) as CSV lines, each led by the team's name; CR LF
// after every line. Rows without any text are left out; so is everything of
// an empty table.
QString BoxScoreCsvRows(const GameTable &statTable, QStringView team);

} // namespace amb
