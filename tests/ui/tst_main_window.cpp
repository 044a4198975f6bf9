/*
 * Checks the main window in both directions: tests change a WindowState and read the widgets, or
 * press the widgets and read the calls kept by FakeWindowActions. That fake also applies the tab,
 * hover and resize rules to the same state, so a click comes back to the window as a state change.
 * Positions in the state are twips, 15 to a pixel, while widgets hold whole pixels, so expected
 * values are rounded. Changes to single controls are read at once; for a table whose grid is
 * already built, the tests run the event loop first. The start without a server is tested with a
 * real Viewer as both state and actions.
 */
#include "app/viewer.h"
#include "app/window_layout.h"
#include "base/clock.h"
#include "court/court_view.h"
#include "support/fakes.h"
#include "ui/court_widget.h"
#include "ui/fake_window_actions.h"
#include "ui/grid_view.h"
#include "ui/painted_control.h"
#include "ui/webcast_window.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// A window on a fresh state with recording actions. The member order matters: the actions keep a
// reference to the state, and the window is built on both, so it is declared last and destroyed
// first.
struct Fixture {
    WindowState state;
    test::FakeWindowActions actions{state};
    std::unique_ptr<MainWindow> window;

    explicit Fixture(bool applyResize = true)
    {
        // Set before the window exists, so that a resize reported while it is being built already
        // follows the choice.
        actions.applyResize = applyResize;
        window = std::make_unique<MainWindow>(state, actions);
    }
    // The window's widget for a control. Asking builds the control's panel if it was not built
    // yet, so a test about what is built must look by object name instead. A null result is logged
    // with the control's name and passed on.
    QWidget *w(ControlId id) const
    {
        QWidget *widget = window->controlWidget(id);
        if (!widget)
            qWarning() << "no widget" << controlName(id);
        return widget;
    }
    // The topmost control at a point of the window (pixels).
    std::optional<ControlId> frontAt(QPoint p) const
    {
        // childAt() gives the deepest visible widget, which may be an inner part of a control,
        // such as a table's viewport. The loop climbs until it meets a widget that the window
        // itself knows under that name, and gives nothing when it reaches the window.
        for (QWidget *hit = window->childAt(p); hit && hit != window.get();
             hit = hit->parentWidget()) {
            const std::optional<ControlId> id = controlIdFromName(hit->objectName());
            if (id && window->controlWidget(*id) == hit)
                return id;
        }
        return std::nullopt;
    }
    QPoint centreOf(ControlId id) const
    {
        QWidget *widget = w(id);
        return widget->mapTo(window.get(), widget->rect().center());
    }
};

// Twips to the nearest whole pixel: 7630 / 15 = 508.67 gives 509, and -550 / 15 = -36.67 gives
// -37.
int px(int twips)
{
    return qRound(twips / 15.0);
}

// False for widgets of different parents, so a check with this also proves that both controls sit
// in the same container.
bool inFrontOf(QWidget *a, QWidget *b)
{
    // Same parent: the later child is painted on top.
    const QObjectList &siblings = a->parentWidget()->children();
    return a->parentWidget() == b->parentWidget() && siblings.indexOf(a) > siblings.indexOf(b);
}
} // namespace

// Each test builds its own state and window, so none depends on what another left behind. A slot
// named with _data fills the rows for the test of the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Rectangles are relative to the parent named in the row, not to the window, and may start
    // outside it: Image1(0) begins 2 px above its bar.
    void geometryFromTwips_data()
    {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("pixels");
        // Scoreboard
        QTest::newRow("lblTeam(0)")
            << ctl::lblTeam_0 << controlName(ctl::Picture3) << QRect(74, 8, 239, 19);
        QTest::newRow("lblScoreboard(1)")
            << ctl::lblScoreboard_1 << controlName(ctl::Picture3) << QRect(568, 6, 127, 77);
        QTest::newRow("Picture3") << ctl::Picture3 << "frmWebcast" << QRect(4, 0, 1015, 97);
        // Middle band, court and transport bar
        QTest::newRow("lblName(6)") << ctl::lblName_6 << "frmWebcast" << QRect(706, 122, 312, 20);
        QTest::newRow("GridEvents(0)")
            << ctl::GridEvents_0 << "frmWebcast" << QRect(4, 234, 312, 99);
        QTest::newRow("lblEvent") << ctl::lblEvent << controlName(ctl::Picture2)
                                  << QRect(86, 190, 215, 21);
        QTest::newRow("cmdPlay(5)")
            << ctl::cmdPlay_5 << controlName(ctl::Picture1) << QRect(250, 0, 73, 23);
        QTest::newRow("Image1(0) above the bar")
            << ctl::Image1_0 << controlName(ctl::Picture1) << QRect(2, -2, 41, 25);
        QTest::newRow("lblTimeIndicator")
            << ctl::lblTimeIndicator << controlName(ctl::Picture5) << QRect(4, 4, 19, 19);
        // Tab strip and panels
        QTest::newRow("lblCareerStats(4)")
            << ctl::lblCareerStats_4 << controlName(ctl::Picture4) << QRect(826, 1, 101, 18);
        QTest::newRow("txtCode") << ctl::txtCode << controlName(ctl::pctOptions_3)
                                 << QRect(894, 21, 105, 23);
        QTest::newRow("txtRunsGiven(16)")
            << ctl::txtRunsGiven_16 << controlName(ctl::pctOptions_3) << QRect(499, 43, 36, 22);
        QTest::newRow("StatGrid(1)")
            << ctl::StatGrid_1 << controlName(ctl::pctOptions_1) << QRect(6, 4, 997, 95);
        // Bottom band
        QTest::newRow("Photo") << ctl::Photo << "frmWebcast" << QRect(158, 466, 765, 101);
        QTest::newRow("Command1") << ctl::Command1 << "frmWebcast" << QRect(952, 542, 61, 25);
    }
    void geometryFromTwips()
    {
        QFETCH(ControlId, id);
        QFETCH(QString, parent);
        QFETCH(QRect, pixels);
        // The resize rule is off because it moves the bottom band away from its design place:
        // Command1 is expected at y 542 here, but at 509 in resizeRelaysTheBands, where the rule
        // runs. Photo's design box even ends at 466 + 101 = 567, below the 537 px window.
        Fixture f(/*applyResize=*/false);
        QWidget *widget = f.window->controlWidget(id);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), pixels);
    }

    void windowStartsAtItsDesignSize()
    {
        // 15300 / 15 = 1020 px. Of the 8505 twips, 450 belong to the caption bar and frame, which
        // leaves 8055 / 15 = 537 px for the widget's own size.
        Fixture f;
        QCOMPARE(f.window->objectName(), QStringLiteral("frmWebcast"));
        // 15300 twips wide; 8505 high with caption bar and frame.
        QCOMPARE(f.window->size(), QSize(1020, 537));
        // The icon is drawn once the window has painted, off the start-up.
        f.window->show();
        // Keeps running the event loop until the icon is there; a single check right after show()
        // would come before the window had painted.
        QTRY_VERIFY(!f.window->windowIcon().isNull());
    }

    void stackingFollowsTheTable()
    {
        Fixture f(false);
        for (int i = 0; i <= 4; ++i)
            QVERIFY2(inFrontOf(f.w(ctl::Label14(i)), f.w(ctl::Label22(i))),
                     qPrintable(QString::number(i)));
        // The names count from 1 but the points and fouls from 0, so lblName(k) is paired with
        // index k - 1. The second half of each pass covers 6 to 10 against 5 to 9.
        for (int k = 1; k <= 5; ++k) {
            QVERIFY(inFrontOf(f.w(ctl::lblName(k)), f.w(ctl::lblPts(k - 1))));
            QVERIFY(inFrontOf(f.w(ctl::lblName(k)), f.w(ctl::lblFoul(k - 1))));
            QVERIFY(inFrontOf(f.w(ctl::lblName(k + 5)), f.w(ctl::lblPts(k + 4))));
            QVERIFY(inFrontOf(f.w(ctl::lblName(k + 5)), f.w(ctl::lblFoul(k + 4))));
        }
        QVERIFY(inFrontOf(f.w(ctl::Picture1), f.w(ctl::Picture4)));
        // Listed from front to back. Comparing each entry with the next is enough to prove the
        // whole order, because being in front carries over along the chain.
        const ControlId bar[] = {ctl::Picture5,  ctl::HScroll1,  ctl::cmdPlay_6,
                                 ctl::cmdPlay_5, ctl::cmdPlay_4, ctl::cmdPlay_3,
                                 ctl::cmdPlay_1, ctl::cmdPlay_0, ctl::cmdPlay_2};
        for (size_t i = 0; i + 1 < std::size(bar); ++i)
            QVERIFY2(inFrontOf(f.w(bar[i]), f.w(bar[i + 1])), qPrintable(controlName(bar[i])));
    }

    void frontControlWhereTheyOverlap_data()
    {
        // Points are written as the container's left edge plus an offset inside it: 4 for the
        // scoreboard, 318 for the transport bar. So x 600 is 282 within the bar, inside
        // cmdPlay(5), which spans 250 to 322.
        QTest::addColumn<QPoint>("point"); // window pixels
        QTest::addColumn<ControlId>("front");
        // The value box over its caption box (Label22(0) spans 152..250).
        QTest::newRow("fouls value") << QPoint(4 + 232, 35) << ctl::Label14_0;
        QTest::newRow("fouls caption") << QPoint(4 + 160, 35) << ctl::Label22_0;
        // The transport bar over the tab strip, between the tabs.
        QTest::newRow("bar over strip") << QPoint(600, 352) << ctl::cmdPlay_5;
        QTest::newRow("strip below the bar") << QPoint(500, 365) << ctl::Picture4;
        // "<" covers Play and Pause; the spinner covers Speed; the seconds box
        // sits on the middle of the spinner, its arrows visible either side.
        QTest::newRow("step back") << QPoint(318 + 130, 345) << ctl::cmdPlay_3;
        // The box is tried at its middle, 352, and the spinner 24 px to either side of it, at 328
        // and 376, where its arrows must still take the mouse.
        QTest::newRow("seconds") << QPoint(318 + 352, 345) << ctl::lblTimeIndicator;
        QTest::newRow("spinner left arrow") << QPoint(318 + 328, 345) << ctl::HScroll1;
        QTest::newRow("spinner right arrow") << QPoint(318 + 376, 345) << ctl::HScroll1;
    }
    void frontControlWhereTheyOverlap()
    {
        QFETCH(QPoint, point);
        QFETCH(ControlId, front);
        Fixture f(false);
        // The window has to be shown because childAt() passes over hidden widgets.
        f.window->show();
        // QCOMPARE wants the same type on both sides, hence the wrapped id. A point with no
        // control under it fails as an empty optional.
        QCOMPARE(f.frontAt(point), std::optional<ControlId>(front));
    }

    // A click goes from the caption to the actions, whose tab rule changes the state, and the
    // window then draws that change. The checks on panels and fonts therefore cover the whole
    // round trip, not only the call.
    void tabClicksSelectPanels()
    {
        Fixture f;
        f.window->show();
        QTest::mouseClick(f.w(ctl::lblCareerStats_4), Qt::LeftButton);
        QVERIFY(f.w(ctl::pctOptions_4)->isVisible());
        QVERIFY(!f.w(ctl::pctOptions_0)->isVisible());
        QVERIFY(f.w(ctl::lblCareerStats_4)->font().bold());
        QVERIFY(!f.w(ctl::lblCareerStats_0)->font().bold());
        // The fake presses Events itself when selectTab() returns true, and it counts those
        // presses here. The same press is also recorded as clickPrint(1).
        QCOMPARE(f.actions.eventsPresses, 1);
        // The frame and the gap follow the caption (shpTab 12380, 1545 wide).
        QCOMPARE(f.w(ctl::shpTab)->geometry(), QRect(825, 0, 103, 23));
        // Both follow from the caption's box, 826 to 926 across. The frame is one pixel wider on
        // each side (12380 / 15 gives 825, and 1545 / 15 = 103), and the gap has exactly the
        // caption's width.
        QCOMPARE(f.w(ctl::pctTabLine)->geometry(), QRect(826, 20, 101, 2));

        // Selecting it again presses Events again; the panel stays.
        QTest::mouseClick(f.w(ctl::lblCareerStats_4), Qt::LeftButton);
        QCOMPARE(f.actions.eventsPresses, 2);
        QVERIFY(f.w(ctl::pctOptions_4)->isVisible());
        QCOMPARE(f.actions.calls.count(u"clickPrint(1)"_s), 2);

        QTest::mouseClick(f.w(ctl::lblCareerStats_1), Qt::LeftButton);
        QVERIFY(f.w(ctl::pctOptions_1)->isVisible());
        QVERIFY(!f.w(ctl::pctOptions_4)->isVisible());
        // Still 2: choosing tab 1 must not press Events.
        QCOMPARE(f.actions.eventsPresses, 2);
    }

    void hoverUnderlinesTheCaption()
    {
        Fixture f;
        f.window->show();
        QWidget *tab = f.w(ctl::lblCareerStats_3);
        // The move is made by hand and sent straight to the caption, so the test does not depend
        // on where the real pointer is. No button is held, so it counts as hovering and not as a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 5), tab->mapToGlobal(QPointF(10, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tab, &move);
        QVERIFY(f.actions.calls.contains(u"hoverTab(3)"_s));
        QVERIFY(tab->font().underline());
        QVERIFY(!f.w(ctl::lblCareerStats_0)->font().underline());
    }

    void resizeRelaysTheBands()
    {
        Fixture f;
        f.window->show();
        // An advertisement 2000 twips high; the window 8505 twips high outside.
        f.state.setHeight(ctl::Photo, 2000);
        // The window already has its design size, and Qt sends no resize event for an unchanged
        // size. Going to 540 and back makes the rule run again with the new picture height.
        f.window->resize(1020, 540);
        f.window->resize(1020, 537);
        QCOMPARE(f.actions.calls.last(), QStringLiteral("resizeWindow(15300,8505)"));
        QCOMPARE(f.state.get(ctl::pctOptions_3).height, 400);
        // 400 twips are 26.67 px, rounded to 27.
        QCOMPARE(f.w(ctl::pctOptions_3)->height(), 27);
        // The button's top is the outer height less its own 375 twips and a margin of 500: 8505 -
        // 375 - 500 = 7630, shown at 509 px.
        QCOMPARE(f.w(ctl::Command1)->y(), px(7630));

        // Too low for the panels: they keep 400; the bottom band moves. (The
        // window's minimum size keeps users above this; the rule still holds.)
        f.window->setMinimumSize(0, 0);
        // Without the line above, the window would stop at its minimum size and the rule would
        // never see so low a height.
        f.window->resize(1020, 100);
        QCOMPARE(f.state.get(ctl::pctOptions_3).height, 400);
        QCOMPARE(f.w(ctl::pctOptions_0)->height(), 27);
        // The rule works on the outer height, so the frame's share is added to the client height:
        // 100 * 15 + 450 = 1950 twips.
        const int outer = 100 * 15 + MainWindow::kNonClientTwips;
        QCOMPARE(f.state.get(ctl::Command1).top, outer - 375 - 500);
        QCOMPARE(f.w(ctl::Command1)->y(), px(outer - 375 - 500));
        // Taller than the room left, the picture starts above the window: 1950 - 2000 - 500 = -550
        // twips, shown at -37 px. The result is not clamped to 0.
        QCOMPARE(f.w(ctl::Photo)->y(), px(outer - 2000 - 500));
    }

    void hiddenPanelsAreBuiltWhenFirstShown()
    {
        Fixture f;
        // Chosen before the window is shown, so that panel 3 is the one built first.
        selectTab(f.state, 3);
        f.window->show();
        // Looks by object name among the window's children and not through w(), because asking the
        // window for a control would build the very panel whose absence is tested.
        const auto built = [&f](ControlId id) {
            return f.window->findChild<QWidget *>(controlName(id)) != nullptr;
        };
        QVERIFY(built(ctl::txtCode));
        QVERIFY(!built(ctl::StatGrid_0));
        QVERIFY(!built(ctl::StatGrid_1));
        QVERIFY(!built(ctl::txtBoxScore));
        QVERIFY(!built(ctl::txtPlaybyPlay));

        // What the state gained meanwhile is shown once the panel is.
        GameTable &stats = f.state.statVisitor();
        stats.setRowCount(2);
        stats.pasteLine(0, u"Player\tNo"_s);
        stats.pasteLine(1, u"Jones\t12"_s);
        stats.setFixedRows(1);
        f.state.setText(ctl::txtBoxScore, u"Box\r\nscore"_s);
        // Changed while the grid does not exist yet, so no change signal can reach it. The panel
        // must take its height, cells and text from the state when it is built.
        f.state.setHeight(ctl::StatGrid_1, 1200);
        QVERIFY(!built(ctl::StatGrid_1));

        QTest::mouseClick(f.w(ctl::lblCareerStats_1), Qt::LeftButton);
        QVERIFY(built(ctl::StatGrid_1));
        QVERIFY(!built(ctl::txtBoxScore));
        auto *grid = qobject_cast<GridView *>(f.w(ctl::StatGrid_1));
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->height(), px(1200));
        // The fixed row becomes the column headings, so model row 0 is table row 1.
        QCOMPARE(grid->model()->index(0, 0).data().toString(), u"Jones"_s);
        // Later changes reach the built table.
        stats.pasteLine(1, u"Moore\t3"_s);
        // Lets pending events run, as a table change reaches an already built grid through the
        // event loop.
        QTest::qWait(0);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), u"Moore"_s);

        // Asking for a control builds its panel, still hidden.
        auto *box = qobject_cast<QPlainTextEdit *>(f.w(ctl::txtBoxScore));
        QVERIFY(box);
        // The state separates lines with CR LF; the edit box gives them back with LF alone.
        QCOMPARE(box->toPlainText(), u"Box\nscore"_s);
        QVERIFY(!box->isVisible());
    }

    // The tables keep their cells' texts laid out; what they paint must
    // still be what the style's own delegate paints: headings, the current
    // row's highlight, numbers on the right, a name too long for its column
    // elided, and a cell or the font that changes shown anew.
    void tableCellsPaintAsTheStyleDoes()
    {
        Fixture f;
        GameTable &stats = f.state.statVisitor();
        stats.setRowCount(4);
        stats.pasteLine(0, u"No\tPlayer\tPTS\tFG%"_s);
        stats.pasteLine(1, u"1\tStephan Hicks\t12\t.571"_s);
        stats.pasteLine(2, u"23\tBartholomew Featherstonehaugh-Smythe\t7\t.400"_s);
        stats.pasteLine(3, u"5\tJones\t0\t.000"_s);
        stats.setFixedRows(1);
        stats.setFixedColumns(1);
        // Widths in twips: the name column has 1600, about 107 px, too narrow for the long name in
        // row 2.
        const int widths[] = {400, 1600, 500, 600};
        for (int c = 0; c < 4; ++c) {
            stats.setColumnWidth(c, widths[c]);
            stats.setColumnAlignment(c, c == 1 ? CellAlignment::Left : CellAlignment::Right);
        }
        // Puts the highlight on the row with the long name, so one row shows both highlighting and
        // elision.
        stats.setCurrentRow(2);
        f.state.setHeight(ctl::StatGrid_1, 1200);
        auto *grid = qobject_cast<GridView *>(f.w(ctl::StatGrid_1));
        QVERIFY(grid);
        f.window->show();
        QTest::qWait(0);

        // Paints the same grid twice, first with its own delegate and then with Qt's plain one,
        // and compares the pictures. Size, selection, scroll position and font are the same in
        // both, so a difference can only come from the way cells are painted.
        const auto compare = [&] {
            QTest::qWait(0); // the model applies the table's changes
            QAbstractItemDelegate *own = grid->itemDelegate();
            const QImage painted = grid->grab().toImage();
            QStyledItemDelegate styled;
            grid->setItemDelegate(&styled);
            const QImage expected = grid->grab().toImage();
            // Put back before `styled` goes out of scope, since the view does not own its
            // delegates and would keep a pointer to a destroyed one. For the same reason `own` is
            // still alive here.
            grid->setItemDelegate(own);
            return painted == expected;
        };
        // This first pass also makes the grid lay out its texts. The changes that follow then show
        // whether a kept layout is wrongly used again, so it must come before them.
        QVERIFY(compare());
        // Row 3, column 2 is Jones's points. The text gets longer as well, so an old layout would
        // show in the picture.
        stats.setCell(3, 2, u"14"_s);
        QVERIFY(compare());
        // Texts laid out in another font are not used again.
        stats.setFontPointSize(stats.fontPointSize() + 1);
        QVERIFY(compare());
        // Zoom changes the size of the texts without a change to the table, so kept layouts must
        // be dropped on this path too.
        grid->setZoom(150);
        QVERIFY(compare());
    }

    void stateChangesAreRendered()
    {
        Fixture f;
        // Needed for the checks below: isVisible() is true only when the window and every
        // container around the control are on show.
        f.window->show();
        // The changes in this test are read back directly, with no turn of the event loop between,
        // so the window must apply each one as soon as the state reports it.
        f.state.setText(ctl::lblTeam_1, u"Riverside"_s);
        QCOMPARE(qobject_cast<PaintedControl *>(f.w(ctl::lblTeam_1))->text(),
                 QStringLiteral("Riverside"));
        f.state.setVisible(ctl::lblEvent, true);
        QVERIFY(f.w(ctl::lblEvent)->isVisible());
        f.state.setVisible(ctl::Image1_0, false);
        QVERIFY(!f.w(ctl::Image1_0)->isVisible());
        f.state.setText(ctl::cmdCancel, u"Restart"_s);
        QCOMPARE(qobject_cast<QPushButton *>(f.w(ctl::cmdCancel))->text(),
                 QStringLiteral("Restart"));
        f.state.setTeamCode(u"12345678901234"_s);
        QCOMPARE(qobject_cast<QLineEdit *>(f.w(ctl::txtCode))->text(),
                 QStringLiteral("12345678901234"));
        f.state.setLeft(ctl::lblName_1, 1140);
        f.state.setWidth(ctl::lblName_1, 3600);
        // Left and width come from the new twips, 1140 / 15 = 76 and 3600 / 15 = 240; top and
        // height must stay as they were.
        QCOMPARE(f.w(ctl::lblName_1)->geometry(), QRect(76, 122, 240, 20));
        f.state.setCaption(u"Palocrest: Ready"_s);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Palocrest: Ready"));
        f.state.setVisible(ctl::cmdUpdates, true);
        QVERIFY(f.w(ctl::cmdUpdates)->isVisible());
    }

    void playByPlayKeepsCrLfInTheState()
    {
        Fixture f;
        f.state.setText(ctl::txtPlaybyPlay, u"Title\r\nline 2\r\n"_s);
        f.state.setSelection(ctl::txtPlaybyPlay, 7, 6); // "line 2"
        auto *box = qobject_cast<QPlainTextEdit *>(f.w(ctl::txtPlaybyPlay));
        QCOMPARE(box->toPlainText(), QStringLiteral("Title\nline 2\n"));
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("line 2"));
        // Filling the box from the state must not be reported as an edit by the user, or each
        // state change would be sent back as a call.
        QVERIFY(!f.actions.calls.contains(u"editPlayByPlay"_s));
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(u"x"_s);
        QCOMPARE(f.actions.lastEdit, QStringLiteral("Title\r\nline 2\r\nx"));
        // The edit comes back through the state; the cursor stays where it was.
        box->insertPlainText(u"y"_s);
        // "xy" at the end proves that the cursor survived the first edit's return: had the text
        // been set anew with the cursor at its start, the y would have landed before "Title".
        QCOMPARE(f.actions.lastEdit, QStringLiteral("Title\r\nline 2\r\nxy"));
        // A new selection in the state is shown.
        f.state.setSelection(ctl::txtPlaybyPlay, 0, 5);
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("Title"));
    }

    void gridShowsTheTable()
    {
        Fixture f;
        f.window->show();
        GameTable &left = f.state.eventsLeft();
        // Row 0 exists from the start and is made the fixed heading row. The thirty players are
        // appended after it, as table rows 1 to 30.
        left.pasteLine(0, u"Team\tC1\tR\tPlayer\tEvent\tPeriod\tClock");
        left.setFixedRows(1);
        for (int i = 1; i <= 30; ++i)
            left.pasteLine(left.appendRow(),
                           QStringLiteral("H\t\t\tPlayer %1\tMade\t1\t9:00").arg(i));
        for (int c = 0; c < 7; ++c)
            left.setColumnWidth(c, 600);
        // A width of 0 is how the table hides a column. The others get 600 twips, 40 px.
        left.setColumnWidth(1, 0);
        left.setTopRow(20);
        left.setCurrentRow(30);
        QTest::qWait(0);
        auto *grid = qobject_cast<GridView *>(f.w(ctl::GridEvents_0));
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 30);
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Player"));
        QCOMPARE(grid->model()->index(29, 3).data().toString(), QStringLiteral("Player 30"));
        QVERIFY(!grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QCOMPARE(grid->columnWidth(0), 40);
        QVERIFY(grid->isColumnHidden(1));
        // The grid counts without the heading row, so top row 20 is scroll position 19 and current
        // row 30 is row 29.
        QCOMPARE(grid->verticalScrollBar()->value(), 19);
        QCOMPARE(grid->currentIndex().row(), 29);

        // A cleared list goes back to its header row.
        left.setRowCount(1);
        QTest::qWait(0);
        QCOMPARE(grid->model()->rowCount(), 0);

        // Stat table: first fixed column as row headings, corner cell kept.
        GameTable &stats = f.state.statHome();
        stats.setRowCount(3);
        stats.pasteLine(0, u"Player\tNo\tGS");
        stats.pasteLine(1, u"Smith\t4\t1");
        stats.setFixedRows(1);
        // Column 0 moves into the row headings, so the cells start at table column 1: "No" is
        // model column 0 and "GS" is column 1.
        stats.setFixedColumns(1);
        stats.setVisible(false);
        QTest::qWait(0);
        auto *statGrid = qobject_cast<GridView *>(f.w(ctl::StatGrid_0));
        QCOMPARE(statGrid->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("Smith"));
        QCOMPARE(statGrid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("GS"));
        // isHidden() tells whether the grid itself was hidden. isVisible() would be false as well
        // when only its panel is not the open tab.
        QVERIFY(statGrid->isHidden());
        stats.setVisible(true);
        QTest::qWait(0);
        QVERIFY(!statGrid->isHidden());
    }

    // Another game's state on show: every control built so far shows it at
    // once, its tables included, input goes to its actions, and the state
    // left behind no longer reaches the window. A widget across the bottom
    // edge grows the window and leaves the controls their room.
    void anotherStateIsShownWhole()
    {
        // Both states get different texts and tables, so whatever the window shows can be traced
        // to one of them.
        Fixture f;
        f.window->show();
        f.state.setText(ctl::lblTeam_0, u"Ants"_s);
        f.state.eventsLeft().pasteLine(f.state.eventsLeft().appendRow(), u"H\t\t\tAl\tMade"_s);
        // Declared after the fixture, so this state and its actions are destroyed before the
        // fixture's window. The window must therefore be given back its first source before the
        // test ends.
        WindowState other;
        test::FakeWindowActions otherActions{other};
        other.setText(ctl::lblTeam_0, u"Magic"_s);
        other.setCaption(u"Other game"_s);
        GameTable &otherLeft = other.eventsLeft();
        otherLeft.setFixedRows(1);
        otherLeft.pasteLine(otherLeft.appendRow(), u"V\t\t\tBo\tMissed"_s);
        otherLeft.pasteLine(otherLeft.appendRow(), u"V\t\t\tCy\tMade"_s);

        f.window->setSource(other, otherActions);
        QTest::qWait(0);
        QCOMPARE(qobject_cast<PaintedControl *>(f.w(ctl::lblTeam_0))->text(), u"Magic"_s);
        QCOMPARE(f.window->windowTitle(), u"Other game"_s);
        auto *grid = qobject_cast<GridView *>(f.w(ctl::GridEvents_0));
        // Two rows appended after one fixed heading row, so "Bo" is model row 0 and "Cy" is row 1.
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(1, 3).data().toString(), u"Cy"_s);
        // The other state learnt the window's size.
        QVERIFY(otherActions.calls.contains(u"resizeWindow(15300,8505)"_s));

        // Written to the state that is no longer on show. The window must ignore it now, yet show
        // it at the end when it returns to this state.
        f.state.setText(ctl::lblTeam_0, u"Stale"_s);
        QCOMPARE(qobject_cast<PaintedControl *>(f.w(ctl::lblTeam_0))->text(), u"Magic"_s);
        other.setText(ctl::lblTeam_1, u"Ants"_s);
        QCOMPARE(qobject_cast<PaintedControl *>(f.w(ctl::lblTeam_1))->text(), u"Ants"_s);
        qobject_cast<QPushButton *>(f.w(ctl::cmdCancel))->click();
        QVERIFY(otherActions.calls.contains(u"clickCancel"_s));
        QVERIFY(!f.actions.calls.contains(u"clickCancel"_s));

        const int before = f.window->height();
        auto *strip = new QWidget;
        // 345 twips are 23 px. The window grows by that much and the strip starts at the old
        // height, so no control has to move up for it. A height of 0 hides the strip and takes the
        // room back.
        f.window->setBottomWidget(strip, 345);
        QCOMPARE(f.window->height(), before + 23);
        QCOMPARE(strip->geometry(), QRect(0, before, f.window->width(), 23));
        f.window->setBottomWidget(strip, 0);
        QCOMPARE(f.window->height(), before);
        QVERIFY(strip->isHidden());

        // Back to the first state (before the other one goes), with what
        // changed in it meanwhile.
        f.window->setSource(f.state, f.actions);
        QCOMPARE(qobject_cast<PaintedControl *>(f.w(ctl::lblTeam_0))->text(), u"Stale"_s);
        QTest::qWait(0);
        // This table never got a fixed row, so its starting row counts as data beside the one
        // appended.
        QCOMPARE(qobject_cast<GridView *>(f.w(ctl::GridEvents_0))->model()->rowCount(), 2);
    }

    void transportInputIsForwarded()
    {
        Fixture f;
        f.window->show();
        for (int i : {2, 3, 4, 5})
            QTest::mouseClick(f.w(ctl::cmdPlay(i)), Qt::LeftButton);
        QTest::mouseClick(f.w(ctl::Image1_0), Qt::LeftButton);
        // The filter drops calls that are not clicks, such as the resize reported when the window
        // is shown.
        QCOMPARE(f.actions.calls.filter(QRegularExpression(u"^click"_s)),
                 QStringList({u"clickPlay(2)"_s, u"clickPlay(3)"_s, u"clickPlay(4)"_s,
                              u"clickPlay(5)"_s, u"clickPlayPicture(0)"_s}));
        f.actions.calls.clear();

        // The scroll bar serves as a pair of step buttons: each arrow reports +1 or -1 and the
        // value springs back to 0. If it stayed at the end of its range, a second press the same
        // way would report nothing.
        auto *h = qobject_cast<QScrollBar *>(f.w(ctl::HScroll1));
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(h->value(), 0);
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(h->value(), 0);
        auto *v = qobject_cast<QScrollBar *>(f.w(ctl::VScroll1));
        QCOMPARE(v->orientation(), Qt::Vertical);
        QCOMPARE(v->minimum(), -1);
        QCOMPARE(v->maximum(), 1);
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(v->value(), 0);
        // The full list is compared, so it also proves that springing back to 0 is not reported as
        // a change.
        QCOMPARE(f.actions.calls, QStringList({u"changeHScroll(1)"_s, u"changeHScroll(-1)"_s,
                                               u"changeVScroll(-1)"_s}));
    }

    void otherButtonsAndClose()
    {
        Fixture f;
        // The team code box and the Cancel button are on panel 3, which must be the open one to be
        // clicked.
        amb::selectTab(f.state, 3);
        f.state.setVisible(ctl::cmdUpdates, true);
        f.window->show();
        QTest::mouseClick(f.w(ctl::cmdCancel), Qt::LeftButton);
        QTest::mouseClick(f.w(ctl::txtCode), Qt::LeftButton);
        QTest::mouseClick(f.w(ctl::cmdUpdates), Qt::LeftButton);
        QTest::mouseClick(f.w(ctl::cmdPrint_0), Qt::LeftButton);
        QTest::mouseClick(f.w(ctl::Command1), Qt::LeftButton);
        QCOMPARE(f.actions.calls.filter(QRegularExpression(u"^(click|close)"_s)),
                 QStringList({u"clickCancel"_s, u"clickTeamCode"_s, u"clickUpdates"_s,
                              u"clickPrint(0)"_s, u"closeWindow"_s}));
        // The close box asks the viewer, which runs the closing steps and ends.
        f.actions.calls.clear();
        // close() returns false because the window refuses the close event and only passes the
        // wish on. It stays open until the actions decide otherwise.
        QVERIFY(!f.window->close());
        QCOMPARE(f.actions.calls, QStringList({u"closeWindow"_s}));
    }

    void keyboardDrivesTheTransportBar_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("call");
        // Space presses whichever of the two pictures is visible, so its result depends on
        // playback. The other keys stand for fixed buttons: Left is cmdPlay(3), and plus is one
        // step of the spinner.
        QTest::newRow("space while paused") << int(Qt::Key_Space) << false << "clickPlayPicture(0)";
        QTest::newRow("space while playing") << int(Qt::Key_Space) << true << "clickPlayPicture(1)";
        QTest::newRow("left") << int(Qt::Key_Left) << false << "clickPlay(3)";
        QTest::newRow("right") << int(Qt::Key_Right) << false << "clickPlay(4)";
        QTest::newRow("home") << int(Qt::Key_Home) << false << "clickPlay(5)";
        QTest::newRow("end") << int(Qt::Key_End) << true << "clickPlay(2)";
        QTest::newRow("plus") << int(Qt::Key_Plus) << false << "changeHScroll(1)";
        QTest::newRow("minus") << int(Qt::Key_Minus) << false << "changeHScroll(-1)";
    }
    void keyboardDrivesTheTransportBar()
    {
        QFETCH(int, key);
        QFETCH(bool, playing);
        QFETCH(QString, call);
        Fixture f;
        // Exactly one of the two pictures is visible at a time; that is how the window can tell
        // whether the game is playing.
        f.state.setVisible(ctl::Image1_0, !playing);
        f.state.setVisible(ctl::Image1_1, playing);
        f.window->show();
        f.window->activateWindow();
        // Keyboard focus and window shortcuts depend on the window being active, and activation
        // arrives from the platform some time after the request.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Drops the calls made while showing the window, so that the key's call must be the only
        // one.
        f.actions.calls.clear();
        QTest::keyClick(f.window.get(), Qt::Key(key));
        QCOMPARE(f.actions.calls, QStringList({call}));
    }

    void tipsNameTheKeys_data()
    {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Go to Live") << ctl::cmdPlay_2 << "Jump to the live events (End)";
        QTest::newRow("Go to Top")
            << ctl::cmdPlay_5 << "Restart the game from the beginning (Home)";
        QTest::newRow("step back") << ctl::cmdPlay_3 << "Previous event (Left)";
        QTest::newRow("play picture") << ctl::Image1_0 << "Play (Space)";
        QTest::newRow("seconds") << ctl::lblTimeIndicator
                                 << "Seconds between two events in playback (+ / -)";
        QTest::newRow("no key") << ctl::cmdCancel << "Stop checking online for game updates";
    }
    void tipsNameTheKeys()
    {
        QFETCH(ControlId, id);
        QFETCH(QString, tip);
        Fixture f;
        QCOMPARE(f.window->controlWidget(id)->toolTip(), tip);
    }

    // Tips carry server text: the update notice becomes the Updates
    // button's tip. Whatever it holds, the tip shows it as written (Qt takes
    // a tip that looks like markup for rich text), and a screen reader reads
    // the text itself.
    void serverTextInTipsIsPlain_data()
    {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("notice");
        const QString picture = u"<img src=\"file:///etc/passwd\"><b>Bold</b> "
                                u"<a href=\"http://x.example/\">Link</a> to download [1.0c]"_s;
        QTest::newRow("picture, bold, link") << ctl::cmdUpdates << picture;
        QTest::newRow("tags after text") << ctl::cmdUpdates << u"Get <b>1.0c</b> now"_s;
        // Entities must appear literally: a reader is to see "&amp;" as sent and not "&".
        QTest::newRow("entities") << ctl::cmdUpdates << u"Texas A&amp;M &lt;b&gt; [1.0c]"_s;
        // The line break and the double spaces must survive too, although HTML would normally fold
        // them into single spaces.
        QTest::newRow("two lines") << ctl::cmdUpdates << u"<i>One</i>\n  two  [1.0c]"_s;
        QTest::newRow("plain") << ctl::cmdUpdates << u"Version 1.0c to download [1.0c]"_s;
        QTest::newRow("painted label") << ctl::lblTeam_1 << picture;
    }
    void serverTextInTipsIsPlain()
    {
        QFETCH(ControlId, id);
        QFETCH(QString, notice);
        Fixture f;
        f.state.setTip(id, notice);
        const QString tip = f.w(id)->toolTip();
        QString shown = tip;
        // Finds the text a user would see, by the test Qt applies to a tip. A tip taken for rich
        // text is parsed and read back as plain text, which undoes any escaping; another tip is
        // shown as it stands.
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            shown = document.toPlainText();
            // The parsed document is written out again for this check. A real image or link would
            // come back as a tag, while escaped text comes back with &lt; and does not match.
            QVERIFY2(!document.toHtml().contains(u"<img"_s), qPrintable(tip));
            QVERIFY2(!document.toHtml().contains(u"<a "_s), qPrintable(tip));
        }
        QCOMPARE(shown, notice);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(f.w(id));
        QVERIFY(spoken);
        // The description must hold the bare notice, without the escaping that the tip may carry,
        // since a screen reader would read that aloud.
        QCOMPARE(spoken->text(QAccessible::Description), notice);
    }

    void courtFactoryFillsThePicture()
    {
        WindowState state;
        test::FakeWindowActions actions(state);
        QWidget *made = nullptr;
        // The window calls this with the picture box as parent. The widget is then the window's
        // court and must fill the box, while the labels in the same box are stacked above it.
        MainWindow window(state, actions, [&made](QWidget *parent) {
            made = new QWidget(parent);
            made->setObjectName("court");
            return made;
        });
        QCOMPARE(window.court(), made);
        QWidget *picture = window.controlWidget(ctl::Picture2);
        QCOMPARE(made->parentWidget(), picture);
        QCOMPARE(made->geometry(), picture->rect());
        // The court's labels stay in front of the drawing.
        QVERIFY(inFrontOf(window.controlWidget(ctl::imgBall), made));
        QVERIFY(inFrontOf(window.controlWidget(ctl::lblEventNo), made));
    }

    // The ball over the court: drawn by imgBall, the window's own control in
    // front of the court, or (as the viewer runs it) by the court widget,
    // with imgBall unshown and no widget moving while the ball flies: a
    // moved widget costs a count of every opaque control at the next paint.
    // Either way the ball is seen where it is.
    void ballOverTheCourt_data()
    {
        QTest::addColumn<bool>("courtPaintsBall");
        QTest::newRow("window's control") << false;
        QTest::newRow("court widget") << true;
    }
    void ballOverTheCourt()
    {
        QFETCH(bool, courtPaintsBall);
        WindowState state;
        test::FakeWindowActions actions(state);
        SteadyClock clock;
        CourtView view(state, clock);
        CourtWidget *court = nullptr;
        MainWindow window(state, actions, [&](QWidget *parent) {
            court = new CourtWidget(state, view, parent);
            court->setPaintsBall(courtPaintsBall);
            return court;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.court(), court);
        QCOMPARE(court->geometry(), QRect(0, 0, 385, 212));
        QVERIFY(!state.get(ctl::imgBall).picture.isNull());
        auto *ball = qobject_cast<PaintedControl *>(window.controlWidget(ctl::imgBall));
        QCOMPARE(ball->isVisible(), !courtPaintsBall);
        if (!courtPaintsBall)
            QVERIFY(inFrontOf(ball, court));

        // Counts moves and resizes of any widget. It is installed on the application and not on
        // the ball, so a move of some other widget would be noticed too. Returning false lets each
        // event go on to its receiver.
        struct MoveCounter : QObject {
            int moves = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                    ++moves;
                return false;
            }
        } counter;
        qApp->installEventFilter(&counter);
        // The box starts at 180, 190 and then 200 px across. Events are run after each step, so
        // that what a step causes is counted before the next.
        for (const int left : {2700, 2850, 3000}) {
            state.setLeft(ctl::imgBall, left);
            state.setTop(ctl::imgBall, 1500);
            QCoreApplication::processEvents();
        }
        qApp->removeEventFilter(&counter);
        // Holds in both directions: no widget may move when the court paints the ball, and at
        // least one must when imgBall does.
        QCOMPARE(counter.moves == 0, courtPaintsBall);
        QCOMPARE(ball->isVisible(), !courtPaintsBall);
        if (!courtPaintsBall)
            QCOMPARE(ball->geometry(), QRect(200, 100, 23, 24));

        // The ball's box at 3000, 1500 twips: 200, 100 px, 23 x 24 px.
        const QImage shot = window.grab().toImage();
        const QColor floor(190, 163, 105);
        // The box covers 200 to 222 across and 100 to 123 down, so (211, 112) is its middle.
        QVERIFY(shot.pixelColor(court->mapTo(&window, QPoint(211, 112))) != floor);
        // Where it was before: the floor again.
        QCOMPARE(shot.pixelColor(court->mapTo(&window, QPoint(185, 112))), floor);
    }

    // The status controls added to the scoreboard and the court fit the
    // design layout: none of them covers another control of its container.
    void statusControlsCoverNoControl_data()
    {
        QTest::addColumn<ControlId>("id");
        for (ControlId id : {ctl::lblFeedHealth, ctl::lblBehindLive, ctl::lblConnectFailure})
            QTest::newRow(qPrintable(controlName(id))) << id;
    }
    void statusControlsCoverNoControl()
    {
        QFETCH(ControlId, id);
        const ControlSpec &mine = controlSpec(id);
        // Works on the design table alone, in twips, with no window built. Positions are relative
        // to the container, so only controls with the same parent can be compared. Boxes that
        // merely touch do not intersect: one covering 0 to 9 is clear of one that starts at 10.
        const QRect box(mine.left, mine.top, mine.width, mine.height);
        for (const ControlSpec &other : controlTable()) {
            if (other.id == id || other.parent != mine.parent)
                continue;
            const QRect otherBox(other.left, other.top, other.width, other.height);
            QVERIFY2(!box.intersects(otherBox), qPrintable(controlName(other.id)));
        }
    }

    // Started with no server: the failure shows over the court, though the
    // Games/Settings panel with the status line is not the open tab.
    void startWithoutServerShowsTheFailure()
    {
        QTcpServer probe; // a port that was free a moment ago: nobody listens
        // Listening without a port number lets the system pick a free one. It is read before
        // close(), after which the server no longer reports it.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
        probe.close();
        Settings settings;
        settings.serverBaseUrl = base;
        QTemporaryDir dir;
        settings.workDir = dir.path();
        test::ScriptedDialogs dialogs;
        SteadyClock clock;
        Viewer viewer(settings, dialogs, clock);
        // The viewer serves as both the state's owner and the receiver of the input, as in the
        // running program. It is declared before the window, so it outlives it.
        MainWindow window(viewer.state(), viewer);
        window.show();
        // Runs the event loop until the start has finished, failed connection included, so the
        // checks below see the final texts.
        QCoro::waitFor(viewer.start());

        QWidget *failure = window.controlWidget(ctl::lblConnectFailure);
        QVERIFY(!window.controlWidget(ctl::pctOptions_3)->isVisible());
        // Asks whether the label would be seen with the window on show, its containers included,
        // so a label inside a closed panel would fail.
        QVERIFY(failure->isVisibleTo(&window));
        const QString text = qobject_cast<PaintedControl *>(failure)->text();
        QVERIFY2(text.contains(base) && text.contains(u"press Connect"_s), qPrintable(text));
        QCOMPARE(failure->accessibleName(), u"Connection failure"_s);
        // The scoreboard's health indicator tells the reason too.
        QWidget *health = window.controlWidget(ctl::lblFeedHealth);
        QVERIFY(health->isVisibleTo(&window));
        QVERIFY(health->accessibleDescription().contains(u"Connection refused"_s));
        QCOMPARE(viewer.state().status(),
                 u"Unable to connect to the Internet via HTTP.  Fix problem, then press Connect"_s);
    }
};

// Makes the application object and runs the slots. The class is declared in a .cpp, so the
// generated moc code has to be included after it, or its meta-object would be missing at link
// time.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
