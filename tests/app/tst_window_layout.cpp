/*
 * Checks the window layout functions against a WindowState, with no real window shown. A test
 * builds a fresh state, calls selectTab, hoverTab or resizeWindow on it, and reads the controls
 * back by their ctl keys. The functions keep nothing the tests can see outside that state, so
 * calls made in a row on one state show what carries over from one to the next. The expected
 * positions are plain numbers, which ties these tests to the design sizes held in WindowState and
 * the layout code.
 */
#include "app/window_layout.h"
#include "model/window_state.h"

#include <QTest>

using namespace amb;

class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    // No layout function is called here: the state as constructed must already agree with what
    // selecting tab 0 would give.
    void startsWithTabZeroAndItsPanel()
    {
        WindowState state;
        QVERIFY(state.get(ctl::lblCareerStats(0)).bold);
        QVERIFY(state.isVisible(ctl::pctOptions(0)));
        for (int i = 1; i < kTabCount; ++i) {
            QVERIFY(!state.get(ctl::lblCareerStats(i)).bold);
            QVERIFY(!state.isVisible(ctl::pctOptions(i)));
        }
    }

    // The frame's left and width differ by tab, while its top and height are the same for all
    // five. The last column is what selectTab returns, true for index 4 alone.
    void selectTab_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("frameLeft");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<bool>("pressEvents");
        QTest::newRow("home") << 0 << 20 << 2235 << false;
        QTest::newRow("visitor") << 1 << 2420 << 2250 << false;
        QTest::newRow("box score, caption hidden") << 2 << 14060 << 1185 << false;
        QTest::newRow("games/settings") << 3 << 10670 << 1500 << false;
        QTest::newRow("play by play") << 4 << 12380 << 1545 << true;
    }
    void selectTab()
    {
        QFETCH(int, index);
        QFETCH(int, frameLeft);
        QFETCH(int, frameWidth);
        QFETCH(bool, pressEvents);
        WindowState state;
        QCOMPARE(amb::selectTab(state, index), pressEvents);
        for (int i = 0; i < kTabCount; ++i) {
            QCOMPARE(state.isVisible(ctl::pctOptions(i)), i == index);
            QCOMPARE(state.get(ctl::lblCareerStats(i)).bold, i == index);
        }
        const Control &frame = state.get(ctl::shpTab);
        QCOMPARE(frame.left, frameLeft);
        QCOMPARE(frame.width, frameWidth);
        QCOMPARE(frame.top, 0);
        QCOMPARE(frame.height, 345);
        // The gap lies inside the frame's lower edge and is derived from it: for tab 0, left 20 +
        // 10 = 30 and width 2235 - 30 = 2205. It therefore ends at 2235, 20 short of the frame's
        // right edge at 2255.
        const Control &gap = state.get(ctl::pctTabLine);
        QCOMPARE(gap.left, frameLeft + 10);
        QCOMPARE(gap.width, frameWidth - 30);
        QCOMPARE(gap.top, 305);
        QCOMPARE(gap.height, 30);
        QVERIFY(gap.visible);
    }

    void selectingTheSelectedTabAgain()
    {
        WindowState state;
        QVERIFY(amb::selectTab(state, 4));
        // Play by Play asks again for the Events button each time.
        QVERIFY(amb::selectTab(state, 4));
        QVERIFY(state.isVisible(ctl::pctOptions(4)));
        // Leaving tab 4 must drop the request for the button, and repeating tab 3 must not hide
        // the panel that is already on show.
        QVERIFY(!amb::selectTab(state, 3));
        QVERIFY(!amb::selectTab(state, 3));
        QVERIFY(state.isVisible(ctl::pctOptions(3)));
        QVERIFY(!state.isVisible(ctl::pctOptions(4)));
    }

    void indexOutsideTheStripChangesNothing()
    {
        WindowState state;
        amb::selectTab(state, 3);
        // 5 is the first index past the strip and -1 the last before it. Tab 3 is selected
        // beforehand so that a fall back to tab 0 would be noticed.
        QVERIFY(!amb::selectTab(state, 5));
        QVERIFY(!amb::selectTab(state, -1));
        QVERIFY(state.isVisible(ctl::pctOptions(3)));
        QVERIFY(state.get(ctl::lblCareerStats(3)).bold);
    }

    void hoverUnderlinesOneCaption()
    {
        WindowState state;
        amb::hoverTab(state, 1);
        // No call clears the first mark, so hovering tab 4 must itself take the underline off tab
        // 1.
        amb::hoverTab(state, 4);
        for (int i = 0; i < kTabCount; ++i)
            QCOMPARE(state.get(ctl::lblCareerStats(i)).underline, i == 4);
        amb::hoverTab(state, 9); // off the strip: the mark stays
        QVERIFY(state.get(ctl::lblCareerStats(4)).underline);
    }

    // The rows follow from photoTop = height - photoHeight - 500, panelHeight = photoTop - 5605
    // and exitTop = height - 875. For the design picture that is 8505 - 1515 - 500 = 6490, then
    // 885 and 7630. A taller picture thus takes its extra height from the panels and leaves the
    // buttons where they are.
    void resize_data()
    {
        QTest::addColumn<int>("photoHeight");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("exitTop");
        QTest::addColumn<int>("photoTop");
        QTest::newRow("design picture") << 1515 << 8505 << 885 << 7630 << 6490;
        QTest::newRow("advertisement 2000 high") << 2000 << 8505 << 400 << 7630 << 6005;
        QTest::newRow("banner 900 high") << 900 << 8505 << 1500 << 7630 << 7105;
        QTest::newRow("tall window") << 1515 << 12000 << 4380 << 11125 << 9985;
        QTest::newRow("panel exactly 0") << 1515 << 7620 << 0 << 6745 << 5605;
    }
    void resize()
    {
        QFETCH(int, photoHeight);
        QFETCH(int, height);
        QFETCH(int, panelHeight);
        QFETCH(int, exitTop);
        QFETCH(int, photoTop);
        WindowState state;
        // The picture's height has to be set before the resize, which reads it to place the bottom
        // band and size the panels.
        state.setHeight(ctl::Photo, photoHeight);
        amb::resizeWindow(state, height);
        for (int i = 0; i < kTabCount; ++i)
            QCOMPARE(state.get(ctl::pctOptions(i)).height, panelHeight);
        QCOMPARE(state.get(ctl::Photo).top, photoTop);
        QCOMPARE(state.get(ctl::Image2).top, photoTop + 50);
        QCOMPARE(state.get(ctl::Command1).top, exitTop);
        QCOMPARE(state.get(ctl::cmdPrint_0).top, exitTop - 400);
        QCOMPARE(state.get(ctl::cmdUpdates).top, exitTop - 800);
        QCOMPARE(state.get(ctl::lblVersion).top, exitTop - 800 - 295);
        QCOMPARE(state.get(ctl::lblStatus).top, panelHeight - 285 + 30);
        // Below 100 the text boxes, and below 50 the grids, would get a negative height and keep
        // their old one instead, so the formulas no longer hold. The row with panel height 0 skips
        // these checks.
        if (panelHeight >= 100) {
            QCOMPARE(state.get(ctl::StatGrid_0).height, panelHeight - 50);
            QCOMPARE(state.get(ctl::StatGrid_1).height, panelHeight - 50);
            QCOMPARE(state.get(ctl::txtPlaybyPlay).height, panelHeight - 100);
            QCOMPARE(state.get(ctl::txtBoxScore).height, panelHeight - 100);
        }
        // Widths and lefts never change.
        QCOMPARE(state.get(ctl::pctOptions(2)).width, 15225);
        QCOMPARE(state.get(ctl::Command1).left, 14280);
    }

    void windowTooLowKeepsThePanelHeight()
    {
        WindowState state;
        // A normal resize first gives the panels a known height, 885, for the second call to keep.
        amb::resizeWindow(state, 8505);
        QCOMPARE(state.get(ctl::pctOptions(0)).height, 885);
        amb::resizeWindow(state, 3000); // the panels would be -4620 high
        for (int i = 0; i < kTabCount; ++i)
            QCOMPARE(state.get(ctl::pctOptions(i)).height, 885);
        // The status line and the tables are worked out from the kept 885, not from the rejected
        // -4620.
        QCOMPARE(state.get(ctl::lblStatus).top, 885 - 285 + 30);
        QCOMPARE(state.get(ctl::StatGrid_0).height, 835);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).height, 785);
        // The bottom band still follows the bottom edge, above the top if need be.
        QCOMPARE(state.get(ctl::Command1).top, 3000 - 375 - 500);
        QCOMPARE(state.get(ctl::Photo).top, 3000 - 1515 - 500);
        QCOMPARE(state.get(ctl::Image2).top, 3000 - 1515 - 500 + 50);
    }

    void smallPanelKeepsTheTablesThatWouldGoNegative()
    {
        WindowState state;
        // Panel 30 high: the stat tables would be -20, the text boxes -70.
        amb::resizeWindow(state, 7650);
        QCOMPARE(state.get(ctl::pctOptions(0)).height, 30);
        // These are the heights the state started with, since no earlier resize has touched it. A
        // panel height of 30 is still accepted: each control is held back by its own result, not
        // by the panel's.
        QCOMPARE(state.get(ctl::StatGrid_0).height, 1395);
        QCOMPARE(state.get(ctl::StatGrid_1).height, 1395);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).height, 1345);
        QCOMPARE(state.get(ctl::txtBoxScore).height, 1345);
    }
};

QTEST_GUILESS_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
