/*
 * Turns what the window shows into plain text and prints it page by page. The click only opens the
 * dialog and returns; accepting it sets the status line and queues the printing. The text is
 * chosen when the printing runs, not at the click, so it follows the tab on view at that moment.
 * The dialog may stay open for long, so the game and the window state are held through pointers
 * that turn null when their object is destroyed.
 */
#include "ui/printing.h"

#include "app/printed_pages.h"
#include "reports/box_score.h"
#include "ui/fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace amb {

namespace {

constexpr double kPointSize = 8.25;
constexpr double kSmallestPointSize = 5.0;

QFont fixedPitchFont(double points)
{
    installFontSubstitutes(); // "Courier New" -> a metric-compatible face
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    return font;
}

// A text of two lines that each end in CR LF gives two entries. An empty text gives none, because
// its single empty piece is dropped as well; printText() relies on that to tell that there is no
// header.
QStringList printedLines(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = plain.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line is no new line
    return lines;
}

} // namespace

QString printableText(const WindowState &state, const Game &game)
{
    if (state.isVisible(ctl::pctOptions_4))
        return state.text(ctl::txtPlaybyPlay);
    const QString homeTab = state.text(ctl::lblCareerStats_0);
    const QString visitorTab = state.text(ctl::lblCareerStats_1);
    if (state.isVisible(ctl::pctOptions_1))
        return BoxScoreText(state.table(TableId::StatVisitor), visitorTab);
    if (state.isVisible(ctl::pctOptions_0))
        return BoxScoreText(state.table(TableId::StatHome), homeTab);
    return boxScoresText(game, homeTab, visitorTab);
}

int printText(QPrinter &printer, const QString &text, const QString &header)
{
    QStringList lines = printedLines(text);
    if (lines.isEmpty())
        lines.append(QString()); // one page, with its header
    QStringList headerLines = printedLines(header);
    if (!headerLines.isEmpty())
        headerLines.append(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // The painter's origin is already the corner of the printable area, so only the size of this
    // rectangle is used.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(0, 0, page.width(), page.height());

    QFont font = fixedPitchFont(kPointSize);
    painter.setFont(font);
    // In a fixed-pitch font the longest line is also the widest, so measuring that many letters M
    // is enough.
    qsizetype widest = 0;
    for (const QStringList *block : {&lines, &headerLines})
        for (const QString &line : *block)
            widest = std::max(widest, line.size());
    const double wanted =
        QFontMetricsF(painter.font(), &printer).horizontalAdvance(QString(widest, u'M'));
    if (wanted > area.width()) {
        font.setPointSizeF(std::max(kSmallestPointSize, kPointSize * area.width() / wanted));
        painter.setFont(font);
    }
    // Measured after any shrinking, since a smaller font fits more lines on a page.
    const QFontMetricsF metrics(painter.font(), &printer);
    const double lineHeight = metrics.lineSpacing();
    const int pageLines = int(area.height() / lineHeight);
    // A header taller than the page is cut so at least one line of text fits.
    while (!headerLines.isEmpty() && headerLines.size() >= pageLines)
        headerLines.removeLast();
    const int linesPerPage = std::max(1, pageLines - int(headerLines.size()));

    int pages = 0;
    double y = 0;
    // Starts as if a page were full, so the first line opens page 1 and prints the header. begin()
    // has already supplied that page, hence newPage() only from the second on.
    int onPage = linesPerPage;
    for (const QString &line : lines) {
        if (onPage == linesPerPage) {
            if (pages > 0)
                printer.newPage();
            ++pages;
            onPage = 0;
            y = metrics.ascent();
            for (const QString &h : headerLines) {
                painter.drawText(QPointF(0, y), h);
                y += lineHeight;
            }
        }
        painter.drawText(QPointF(0, y), line);
        y += lineHeight;
        ++onPage;
    }
    painter.end();
    return pages;
}

QWidget *pressPrintButton(WindowState &state, const Game &game, QWidget *parent)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Print"));
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies
                       | QAbstractPrintDialog::PrintShowPageSize);
    QPointer<WindowState> statePtr(&state);
    QPointer<const Game> gamePtr(&game);
    QObject::connect(dialog, &QDialog::finished, dialog, [statePtr, gamePtr, printer](int result) {
        if (result != QDialog::Accepted || !statePtr || !gamePtr)
            return;
        // The dialog has put its copies and orientation on the printer.
        statePtr->setStatus(QStringLiteral("Sending page to the printer.  Please wait.."));
        // Print on the next turn of the event loop so the status is seen first.
        QTimer::singleShot(0, statePtr.data(), [statePtr, gamePtr, printer] {
            // The timer is tied to the window state and does not fire once that is destroyed, so
            // only the game is checked here.
            if (!gamePtr)
                return;
            const bool printed =
                printText(*printer, printableText(*statePtr, *gamePtr), pageHeader(*gamePtr)) > 0;
            statePtr->setStatus(printed ? QStringLiteral("Printing Complete")
                                        : QStringLiteral("Printing failed"));
        });
    });
    dialog->open();
    return dialog;
}

} // namespace amb
