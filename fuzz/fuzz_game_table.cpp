// Lines pasted into the game tables: each input line into the next row of
// a table of 11, 7 and 21 columns; reading a row back gives its cells.
#include "base/game_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = amb::fuzz::latin1(data, size);
    for (int columns : {11, 7, 21}) {
        amb::GameTable table(columns);
        int row = 0;
        for (QStringView line : QStringView(text).split(u'\n')) {
            if (row >= 200)
                break;
            row = table.appendRow();
            table.pasteLine(row, line);
            const QString back = table.rowAsLine(row);
            if (back.count(u'\t') != columns - 1)
                __builtin_trap();
        }
    }
    return 0;
}
