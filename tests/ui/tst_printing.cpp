/*
 * Prints the demo listing, box scores and small texts through the printing code and checks what
 * comes out. The PDF tests write to a temporary folder, read the file back and hold the page count
 * that printText returns against the page objects in the file. The text tests fill a ShownGame,
 * make one panel visible and compare the string built from that state. The last test drives the
 * print dialog from code, once cancelled and once accepted, and follows the status line.
 */
#include "app/printed_pages.h"
#include "feed/live_feed_reader.h"
#include "model/window_state.h"
#include "reports/box_score.h"
#include "support/shown_game.h"
#include "support/test_util.h"
#include "ui/printing.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

// Returns an empty string when the file can't be opened, which the size check in listingToPdf then
// catches. Latin-1 maps each byte to one character, so decoding can't fail and the CR LF line ends
// stay as they are.
QString readListing()
{
    QFile f(test::dataPath(u"reports/demo_play_by_play.txt"_s));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// Page objects of a PDF file, not the /Pages tree node.
int countPages(const QByteArray &bytes)
{
    // The lookahead refuses a following "s" or other word character: "/Type /Page" counts, "/Type
    // /Pages" doesn't. The search runs over the raw bytes, so it finds only page objects that are
    // stored uncompressed.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    auto it = page.globalMatch(QString::fromLatin1(bytes));
    int n = 0;
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

QString readDemoFeed()
{
    QFile f(test::dataPath(u"reports/demo_feed.txt"_s));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// Leaves exactly one of the options 0 to 4 visible and hides the other four, so a panel left
// visible by the set-up can't decide what is printed.
void showPanel(WindowState &state, int panel)
{
    for (int i = 0; i <= 4; ++i)
        state.setVisible(ctl::pctOptions(i), i == panel);
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void listingToPdf_data()
    {
        QTest::addColumn<int>("copies"); // how often the demo listing is repeated
        QTest::addColumn<bool>("landscape");
        // This row has to run first: it stores the page count that the two rows below compare
        // against.
        QTest::newRow("one listing, portrait") << 1 << false;
        QTest::newRow("two listings, portrait") << 2 << false;
        QTest::newRow("one listing, landscape") << 1 << true;
    }
    void listingToPdf()
    {
        QFETCH(int, copies);
        QFETCH(bool, landscape);
        const QString listing = readListing();
        QVERIFY(listing.size() > 40000);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // A fixed paper size keeps the page counts independent of the system's default printer
        // settings.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

        // The printer object still exists when the file is read below, so printText itself must
        // end the print job before it returns.
        const int pages = printText(printer, listing.repeated(copies));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(countPages(pdf), pages);

        // 511 lines: several pages, and twice the text takes twice the pages.
        static int portraitPages = 0;
        // One listing of N pages fills more than N-1 and at most N of them, so two listings need
        // 2N-1 or 2N. With N = 6 that is 11 or 12 pages.
        if (!landscape && copies == 1) {
            QVERIFY(pages > 1);
            portraitPages = pages;
        } else if (!landscape) {
            // Still zero if the first row was left out of the run or failed before it stored its
            // count.
            QVERIFY(portraitPages > 0);
            QVERIFY(pages >= 2 * portraitPages - 1 && pages <= 2 * portraitPages);
        } else {
            QVERIFY(pages > portraitPages); // fewer lines fit on a landscape page
            // The long side of A4 is 841.89 points, so the width may be written rounded up or cut
            // off.
            QVERIFY(pdf.contains("/MediaBox [0 0 842") || pdf.contains("/MediaBox [0 0 841"));
        }
    }

    void shortTextIsOnePage()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("short.pdf")));
        QCOMPARE(printText(printer, QStringLiteral("Play-by-Play\r\n vs \r\n\r\n")), 1);
        QFile f(printer.outputFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(countPages(f.readAll()), 1);
    }

    void printableText_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("expected");
        // Columns are as wide as their longest cell and two blanks apart. "Hicks" is filled up to
        // the 6 characters of "Player", then come the two blanks, then "12" set to the right in
        // the 3 characters of "PTS": four blanks in all.
        const QString home = QStringLiteral("Home Team\r\n\r\n"
                                            "Player  PTS\r\n"
                                            "Hicks    12\r\n"
                                            "Totals  104\r\n");
        const QString visitor = QStringLiteral("Visiting Team\r\n\r\n"
                                               "Player  PTS\r\n"
                                               "Law       9\r\n");
        QTest::newRow("play by play tab: the listing") << 4 << QStringLiteral("Play-by-Play\r\n");
        QTest::newRow("home team tab") << 0 << home;
        QTest::newRow("visiting team tab") << 1 << visitor;
        // The home table comes first, then one empty line, then the visitors' table.
        QTest::newRow("games tab: both box scores") << 3 << home + QStringLiteral("\r\n") + visitor;
    }
    void printableText()
    {
        QFETCH(int, panel);
        QFETCH(QString, expected);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        state.setText(ctl::lblCareerStats_0, QStringLiteral("Home Team"));
        state.setText(ctl::lblCareerStats_1, QStringLiteral("Visiting Team"));
        state.setText(ctl::txtPlaybyPlay, QStringLiteral("Play-by-Play\r\n"));
        GameTable &home = state.statHome();
        home.setRowCount(3);
        home.pasteLine(0, u"Player\tPTS");
        home.pasteLine(1, u"Hicks\t12");
        home.pasteLine(2, u"Totals\t104");
        // Only the points column is set to the right; the names keep the default, which the
        // expected text shows at the left.
        home.setColumnAlignment(1, CellAlignment::Right);
        GameTable &visitor = state.statVisitor();
        visitor.setRowCount(2);
        visitor.pasteLine(0, u"Player\tPTS");
        visitor.pasteLine(1, u"Law\t9");
        visitor.setColumnAlignment(1, CellAlignment::Right);
        showPanel(state, panel);
        // The qualifier is needed: inside this class the plain name means the test slot, which
        // hides the free function.
        QCOMPARE(amb::printableText(state, game), expected);
    }

    // The header comes from the scoreboard the feed filled in live mode;
    // before any feed it shows the design texts, and leaves out the date.
    void pageHeader_data()
    {
        QTest::addColumn<bool>("fedInLiveMode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("demo game, last feed") << true
                                              << u"Fort Wayne Mad Ants 83, Lakeland Magic 111\r\n"
                                                 u"Period 4  Clock 0:00  Game date 11/8/2019\r\n"_s;
        QTest::newRow("fresh window")
            << false << u"Home Team 0, Visitor 0\r\nPeriod 0  Clock 20:00\r\n"_s;
    }
    void pageHeader()
    {
        QFETCH(bool, fedInLiveMode);
        QFETCH(QString, expected);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        if (fedInLiveMode) {
            const QString feed = readDemoFeed();
            QVERIFY(!feed.isEmpty());
            // Set before the feed is taken, because the scoreboard is filled from a feed in live
            // mode.
            game.setAtLiveEnd(true);
            takeLiveFeed(game, parseLiveFeed(feed));
        }
        QCOMPARE(amb::pageHeader(game), expected);
    }

    // A stat table without player rows prints a line saying so, whether it
    // has no rows at all, only its titles, or only blank rows.
    void emptyStatTable_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no rows") << QStringList{};
        QTest::newRow("titles only") << QStringList{u"No\tPlayer\tPTS"_s};
        // Two tabs make three empty cells, so the row exists but holds no player.
        QTest::newRow("titles and a blank row") << QStringList{u"No\tPlayer\tPTS"_s, u"\t\t"_s};
    }
    void emptyStatTable()
    {
        QFETCH(QStringList, rows);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        GameTable &home = state.statHome();
        home.setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            home.pasteLine(r, rows.at(r));
        showPanel(state, 0);
        // No title is set in this test: "Home Team" is what the label holds in a fresh ShownGame.
        QCOMPARE(amb::printableText(state, game),
                 u"Home Team\r\n\r\nNo player statistics in this table yet.\r\n"_s);
    }

    // The header opens every page: with a header of many lines the listing
    // needs more pages, and a text of nothing still prints the header.
    void headerOnEveryPage()
    {
        QTemporaryDir dir;
        const QString listing = readListing();
        // Each call gets its own printer and file, so two runs differ only in text and header.
        const auto pagesFor = [&](const QString &text, const QString &header, const QString &name) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(name));
            printer.setPageSize(QPageSize(QPageSize::A4));
            return printText(printer, text, header);
        };
        const int plain = pagesFor(listing, QString(), u"plain.pdf"_s);
        // Twenty header lines take their room from every page. If 60 lines fitted on a page, 40
        // would be left for the listing, and 511 lines would need 13 pages instead of 9.
        const QString tall = u"Header line\r\n"_s.repeated(20);
        const int headed = pagesFor(listing, tall, u"headed.pdf"_s);
        QVERIFY2(headed > plain, qPrintable(u"%1 pages with, %2 without"_s.arg(headed).arg(plain)));
        QCOMPARE(pagesFor(QString(), u"Header line\r\n"_s, u"empty.pdf"_s), 1);
    }

    // The dialog offers no page range and no selection; Cancel changes nothing,
    // OK prints what is on view and reports it in the status line.
    void printButton()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        showPanel(state, 4);
        state.setText(ctl::txtPlaybyPlay, readListing());
        state.setStatus(QStringLiteral("Ready"));

        // The call returns while the dialog is still open, which lets the test answer it from
        // code.
        auto *dialog = qobject_cast<QPrintDialog *>(pressPrintButton(state, game, nullptr));
        QVERIFY(dialog);
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        // The pointer turns null once the dialog is deleted. That may happen only when the event
        // loop runs again, hence the waiting check below.
        QPointer<QPrintDialog> watch(dialog);
        dialog->reject();
        QTRY_VERIFY(!watch);
        QCOMPARE(state.status(), QStringLiteral("Ready"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("button.pdf"));
        dialog = qobject_cast<QPrintDialog *>(pressPrintButton(state, game, nullptr));
        QVERIFY(dialog);
        // The printer belongs to the dialog and has to be turned to a PDF file before the dialog
        // is accepted, or the job would go to the default output.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        // What the dialog hands back on OK, without a user at the dialog.
        dialog->done(QDialog::Accepted);
        // This is checked without a turn of the event loop, the completion message with one: the
        // waiting text has to be set before the printing is over.
        QCOMPARE(state.status(), QStringLiteral("Sending page to the printer.  Please wait.."));
        QTRY_COMPARE(state.status(), QStringLiteral("Printing Complete"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(countPages(f.readAll()) > 1);
    }
};

// The print dialog is a widget and needs a QApplication, which the guiless variant wouldn't
// create.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
