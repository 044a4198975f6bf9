#pragma once
// The "Print" button cmdPrint(0): the printer dialog, then the listing of the
// Play by Play tab or the box score of the stat table on view, in a
// fixed-pitch font.
#include "model/game.h"
#include "model/window_state.h"

#include <QString>

class QPrinter;
class QWidget;

namespace amb {

// What cmdPrint(0) prints now: the text of txtPlaybyPlay while the Play by
// Play tab is selected (pctOptions(4) visible); else the box score of the
// stat table on view (StatGrid(1) on the Visiting Team tab, StatGrid(0) on
// the Home Team tab); on any other tab both box scores, home first.
QString printableText(const WindowState &state, const Game &game);

// Lays the text out on the printer's pages in a fixed-pitch font, one text
// line per printed line (CR LF or LF ends a line), and returns the number of
// pages; 0 when the printer could not be started. The header's lines (and a
// blank line after them) open every page. The font shrinks (down to 5
// points) when the widest line would not fit the page width.
int printText(QPrinter &printer, const QString &text, const QString &header = QString());

// The click of cmdPrint(0): opens the printer dialog with open() (no page
// range and no selection choice; copies, orientation and print-to-file are
// offered). Every page is headed by pageHeader(). On OK the dialog's copies and orientation are on
// the printer, lblStatus reads "Sending page to the printer.  Please wait..", the text is printed
// from the event loop's next turn, and lblStatus reads "Printing Complete". Cancel does nothing.
// Returns the dialog (deleted on close).
QWidget *pressPrintButton(WindowState &state, const Game &game, QWidget *parent);

} // namespace amb
