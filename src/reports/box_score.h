#pragma once
// A stat table as fixed-pitch text, for printing: every column as wide as its
// widest cell, number columns right-aligned as the table shows them.
#include "base/game_table.h"

#include <QString>
#include <QStringView>

namespace amb {

// The heading line (left out when empty), then row 0 (the titles) and every
// stat row, columns two blanks apart; CR LF after every line. Trailing empty
// columns (no text in any row) are left out.
QString BoxScoreText(const GameTable &statTable, QStringView heading);

} // namespace amb
