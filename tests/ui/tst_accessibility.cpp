// What assistive technology reads of the main window, and its keyboard use.
#include "ui/accessibility.h"
#include "ui/shown_window.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// Each test builds its own, so texts, focus and recorded calls never carry over from one row to
// the next.
struct Fixture : test::ShownWindow {
    // The interface belongs to Qt's accessibility cache: callers must not delete it, nor keep it
    // beyond the life of its widget.
    QAccessibleInterface *a(ControlId id) const
    {
        return QAccessible::queryAccessibleInterface(w(id));
    }
};

// Every interface reachable from the window, not descending into tables.
void collect(QAccessibleInterface *iface, QList<QAccessibleInterface *> &out)
{
    out.append(iface);
    // The table itself is already in the list; stopping here keeps its cells out, which would
    // otherwise have to pass the checks made on every entry.
    if (iface->role() == QAccessible::Table)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        // An interface may answer null for a child, which is skipped.
        if (QAccessibleInterface *child = iface->child(i))
            collect(child, out);
    }
}

// A snapshot in walking order, the window first. Take a new one after panels are shown or hidden,
// as the list does not follow the window.
QList<QAccessibleInterface *> tree(QWidget *window)
{
    QList<QAccessibleInterface *> all;
    collect(QAccessible::queryAccessibleInterface(window), all);
    return all;
}

} // namespace

// The tests change the window through the shared WindowState, the fake actions or real key and
// mouse events, then read the result from the accessible interfaces, the focus or the recorded
// calls.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void rolesNamesAndValues_data()
    {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown"); // set in the state; empty: left as it is
        QTest::addColumn<QString>("value");
        using R = QAccessible;
        QTest::newRow("home score")
            << ctl::lblScoreboard_0 << R::StaticText << u"Home score"_s << u"57"_s << u"57"_s;
        QTest::newRow("visitor score")
            << ctl::lblScoreboard_1 << R::StaticText << u"Visitor score"_s << u"61"_s << u"61"_s;
        // Nothing is set here, so the value is the text the clock starts with.
        QTest::newRow("clock") << ctl::lblTime << R::StaticText << u"Game clock"_s << QString()
                               << u"20:00"_s;
        QTest::newRow("period") << ctl::Label14_4 << R::StaticText << u"Period"_s << u"3"_s
                                << u"3"_s;
        QTest::newRow("visitor fouls")
            << ctl::Label14_1 << R::StaticText << u"Visitor team fouls"_s << u"4"_s << u"4"_s;
        QTest::newRow("team") << ctl::lblTeam_0 << R::StaticText << u"Home team"_s << u"Palocrest"_s
                              << u"Palocrest"_s;
        QTest::newRow("player") << ctl::lblName_7 << R::StaticText << u"Visitor player 2"_s
                                << u"12 Ada Vorn"_s << u"12 Ada Vorn"_s;
        // The indexes are not alike across the columns of a panel: names count from 1 and points
        // from 0, so visitor player 2 is lblName 7 but lblPts 6.
        QTest::newRow("player points")
            << ctl::lblPts_6 << R::StaticText << u"Visitor player 2 points"_s << u"12"_s << u"12"_s;
        QTest::newRow("event number")
            << ctl::lblEventNo << R::StaticText << u"Event number"_s << u"8-40"_s << u"8-40"_s;
        QTest::newRow("status") << ctl::lblStatus << R::StaticText << u"Status"_s << QString()
                                << u"Starting WebCast"_s;
        // Both texts are empty: neither is anything set nor is a value compared, only role and
        // name.
        QTest::newRow("tab") << ctl::lblCareerStats_4 << R::PageTab << u"Play by Play"_s
                             << QString() << QString();
        QTest::newRow("tabs") << ctl::Picture4 << R::PageTabList << u"Tabs"_s << QString()
                              << QString();
        QTest::newRow("play picture")
            << ctl::Image1_0 << R::Button << u"Play"_s << QString() << QString();
        QTest::newRow("step back")
            << ctl::cmdPlay_3 << R::Button << u"Previous event"_s << QString() << QString();
        QTest::newRow("line-score cell")
            << ctl::txtRunsGiven_4 << R::EditableText << u"Home 1st"_s << u"14"_s << u"14"_s;
        QTest::newRow("team code")
            << ctl::txtCode << R::EditableText << u"Team code"_s << QString() << QString();
        QTest::newRow("side events")
            << ctl::GridEvents_1 << R::Table << u"Visitor events"_s << QString() << QString();
        QTest::newRow("stat table")
            << ctl::StatGrid_0 << R::Table << u"Home team stats"_s << QString() << QString();
        QTest::newRow("delay spinner")
            << ctl::HScroll1 << R::ScrollBar << u"Playback delay"_s << QString() << QString();
        QTest::newRow("exit") << ctl::Command1 << R::Button << u"Exit"_s << QString() << QString();
    }
    void rolesNamesAndValues()
    {
        QFETCH(ControlId, id);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        Fixture f;
        // Set after the window is shown, so the value read below must have followed a change of
        // the state and not just the text at construction.
        if (!shown.isEmpty())
            f.state.setText(id, shown);
        QAccessibleInterface *iface = f.a(id);
        QVERIFY(iface);
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        if (!value.isEmpty()) {
            // Controls with a text interface are read through it, the others through their Value
            // text. The end offset of 1000 is simply larger than any text in the table.
            const QString read = iface->textInterface() ? iface->textInterface()->text(0, 1000)
                                                        : iface->text(QAccessible::Value);
            QCOMPARE(read, value);
        }
    }

    // With the side marker "H" the game log puts the visitors on the left:
    // the panels' names follow their headers, the scoreboard's do not.
    void sidePanelsAreNamedAfterTheirHeaders_data()
    {
        // Each row gives the name of one control for both arrangements of the sides.
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("visitorsLeft");
        QTest::addColumn<QString>("homeLeft");
        QTest::newRow("left header")
            << ctl::Label1_2 << u"Visitor players heading"_s << u"Home players heading"_s;
        QTest::newRow("right points heading")
            << ctl::Label1_5 << u"Home points heading"_s << u"Visitor points heading"_s;
        QTest::newRow("left player")
            << ctl::lblName_1 << u"Visitor player 1"_s << u"Home player 1"_s;
        // Fouls count from 0 with five rows a side: index 7 is the third row on the right, hence
        // player 3.
        QTest::newRow("right player fouls")
            << ctl::lblFoul_7 << u"Home player 3 fouls"_s << u"Visitor player 3 fouls"_s;
        QTest::newRow("left list") << ctl::GridEvents_0 << u"Visitor events"_s << u"Home events"_s;
        QTest::newRow("right list") << ctl::GridEvents_1 << u"Home events"_s << u"Visitor events"_s;
        // The same name in both columns: swapping the panel headers must leave the scoreboard
        // alone.
        QTest::newRow("first team's score")
            << ctl::lblScoreboard_0 << u"Home score"_s << u"Home score"_s;
    }
    void sidePanelsAreNamedAfterTheirHeaders()
    {
        QFETCH(ControlId, id);
        QFETCH(QString, visitorsLeft);
        QFETCH(QString, homeLeft);
        Fixture f;
        // Asks for the name anew at each call, so every comparison sees the headers as they are at
        // that moment.
        const auto name = [&] { return f.a(id)->text(QAccessible::Name); };
        // Before any header is set by the test, home is on the left.
        QCOMPARE(name(), homeLeft);
        f.state.setText(ctl::Label1_2, u"Visitor"_s);
        f.state.setText(ctl::Label1_3, u"Home"_s);
        QCOMPARE(name(), visitorsLeft);
        // Swapping back shows that the names follow the headers both ways and do not stick after
        // the first change.
        f.state.setText(ctl::Label1_2, u"Home"_s);
        f.state.setText(ctl::Label1_3, u"Visitor"_s);
        QCOMPARE(name(), homeLeft);
    }

    void sideListScrollBarsSayWhoseTheyAre()
    {
        Fixture f;
        // Only the left header is changed, yet the list on the right must then say Home.
        f.state.setText(ctl::Label1_2, u"Visitor"_s);
        auto *list = qobject_cast<QAbstractScrollArea *>(f.w(ctl::GridEvents_1));
        QVERIFY(list);
        QCOMPARE(list->verticalScrollBar()->accessibleName(), u"Home events scroll bar"_s);
    }

    void treeHoldsNamedShownControlsOnly()
    {
        Fixture f;
        const QList<QAccessibleInterface *> all = tree(&f.window);
        // Interfaces are matched to controls by their QObject. An interface need not have one, so
        // the set may hold a null, which no control equals.
        QSet<QObject *> objects;
        for (QAccessibleInterface *iface : all) {
            objects.insert(iface->object());
            // The name is trimmed first, so one made only of blanks fails as well. The message
            // falls back to a fixed text where there is no object to name.
            QVERIFY2(
                !iface->text(QAccessible::Name).trimmed().isEmpty(),
                qPrintable(iface->object() ? iface->object()->objectName() : u"(no object)"_s));
        }
        // Shown and in front.
        for (ControlId id : {ctl::lblScoreboard_0, ctl::lblTime, ctl::lblName_1, ctl::cmdPlay_3,
                             ctl::HScroll1, ctl::txtCode, ctl::GridEvents_0, ctl::Command1})
            QVERIFY2(objects.contains(f.w(id)), qPrintable(controlName(id)));
        // Play and Pause under "<", Speed under the spinner; hidden panels,
        // buttons and the second play picture; decoration.
        for (ControlId id :
             {ctl::cmdPlay_0, ctl::cmdPlay_1, ctl::cmdPlay_6, ctl::pctOptions_0, ctl::StatGrid_0,
              ctl::cmdUpdates, ctl::Image1_1, ctl::shpTab, ctl::Line1, ctl::Label22_0})
            QVERIFY2(!objects.contains(f.w(id)), qPrintable(controlName(id)));

        // A panel shown later comes into the tree, the one it replaces goes.
        f.actions.clickTab(0);
        // The tree has to be walked again, because the first list was taken while tab 3 was still
        // in front.
        const QList<QAccessibleInterface *> after = tree(&f.window);
        const auto has = [&](ControlId id) {
            return std::any_of(after.begin(), after.end(),
                               [&](QAccessibleInterface *i) { return i->object() == f.w(id); });
        };
        QVERIFY(has(ctl::StatGrid_0));
        // The team code field belongs to the panel of tab 3, which tab 0 has just replaced.
        QVERIFY(!has(ctl::txtCode));
    }

    void scoreClockAndCourtTextAnnounceValueChanges()
    {
        Fixture f;
        // The bridge takes events only while a screen reader listens (the
        // at-spi check hears them); here the sending is watched.
        QList<QPair<QObject *, QString>> sent;
        // The listener writes into the local list `sent`, so it must be taken off before this
        // function returns. Keep checks that can return early out of the lines up to that point.
        setValueChangeListener([&](QObject *control, const QString &value) {
            sent.append({control, value});
        });
        f.state.setText(ctl::lblScoreboard_0, u"2"_s);
        f.state.setText(ctl::lblTime, u"19:41"_s);
        f.state.setText(ctl::lblEvent, u"Made 2 pt jumper"_s);
        f.state.setText(ctl::lblScoreboard_0, u"2"_s);                 // no change, nothing sent
        f.state.setText(ctl::lblStatus, u"Now showing live events"_s); // not announced
        // An empty function removes the listener; left in place, it would write to a dead list
        // when a later test changes a text.
        setValueChangeListener({});
        const QList<QPair<QObject *, QString>> expected = {
            {f.w(ctl::lblScoreboard_0), u"2"_s},
            {f.w(ctl::lblTime), u"19:41"_s},
            {f.w(ctl::lblEvent), u"Made 2 pt jumper"_s},
        };
        // Comparing the whole list checks the order too, and that neither the repeated score nor
        // the status text added an entry.
        QCOMPARE(sent, expected);
    }

    void focusFollowsTheScreen()
    {
        Fixture f;
        // A widget gets the application's focus only while its window is active; before that
        // focusWidget() may be null.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.w(ctl::lblCareerStats_0)->setFocus();
        QList<QString> order;
        // The walk normally ends when focus is back at the first control, after 15 steps. The
        // limit of 20 ends it if focus gets caught in a loop that leaves the first control out,
        // and the comparison then fails.
        for (int i = 0; i < 20; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            if (!order.isEmpty() && focus->objectName() == order.first())
                break;
            order.append(focus->objectName());
            // The key goes to whatever holds the focus now, as a real key press would, so each
            // step starts where the last one ended.
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Tab 2's caption, Pause, Updates and Events are hidden; Play, Pause
        // and Speed lie under other buttons.
        const QList<QString> expected = {
            u"lblCareerStats(0)"_s, u"lblCareerStats(1)"_s, u"lblCareerStats(3)"_s,
            u"lblCareerStats(4)"_s, u"Image1(0)"_s,         u"cmdPlay(2)"_s,
            u"cmdPlay(3)"_s,        u"cmdPlay(4)"_s,        u"cmdPlay(5)"_s,
            u"HScroll1"_s,          u"txtCode"_s,           u"VScroll1"_s,
            u"cmdCancel"_s,         u"cmdPrint(0)"_s,       u"Command1"_s};
        QCOMPARE(order, expected);
        // The painted controls show a focus mark.
        f.w(ctl::lblCareerStats_1)->setFocus();
        // The picture is taken while the caption has focus. Once focus has moved to another
        // caption the same control is drawn again, and any difference counts as the mark.
        const QImage focused = f.w(ctl::lblCareerStats_1)->grab().toImage();
        f.w(ctl::lblCareerStats_0)->setFocus();
        QVERIFY(f.w(ctl::lblCareerStats_1)->grab().toImage() != focused);
    }

    void keysOnTheFocusedControl_data()
    {
        // An empty text in `expected` or `unexpected` means that side is not checked.
        QTest::addColumn<ControlId>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("unexpected");
        // A focused button is pressed by Return and Space, and keeps the
        // playback keys from the window.
        QTest::newRow("Return on Go to Top")
            << ctl::cmdPlay_5 << int(Qt::Key_Return) << u"clickPlay(5)"_s << QString();
        // Space also has a meaning for the whole window, so the row checks both that the button is
        // pressed and that playback is not toggled as well.
        QTest::newRow("Space on Go to Top") << ctl::cmdPlay_5 << int(Qt::Key_Space)
                                            << u"clickPlay(5)"_s << u"clickPlayPicture(0)"_s;
        QTest::newRow("Return on Exit")
            << ctl::Command1 << int(Qt::Key_Return) << u"closeWindow"_s << QString();
        QTest::newRow("Space on a tab") << ctl::lblCareerStats_4 << int(Qt::Key_Space)
                                        << u"clickTab(4)"_s << u"clickPlayPicture(0)"_s;
        QTest::newRow("Return on the play picture")
            << ctl::Image1_0 << int(Qt::Key_Return) << u"clickPlayPicture(0)"_s << QString();
        QTest::newRow("Return on the team code")
            << ctl::txtCode << int(Qt::Key_Return) << u"clickTeamCode"_s << QString();
        // Elsewhere the playback keys work.
        QTest::newRow("Right on a tab")
            << ctl::lblCareerStats_0 << int(Qt::Key_Right) << u"clickPlay(4)"_s << QString();
        QTest::newRow("End on the spinner")
            << ctl::HScroll1 << int(Qt::Key_End) << u"clickPlay(2)"_s << QString();
        // Only the absence is checked: Home elsewhere would be clickPlay(5), and here the focused
        // button must keep it from the window.
        QTest::newRow("Home on a button stays with it")
            << ctl::cmdPlay_4 << int(Qt::Key_Home) << QString() << u"clickPlay(5)"_s;
    }
    void keysOnTheFocusedControl()
    {
        QFETCH(ControlId, focused);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(QString, unexpected);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.w(focused)->setFocus();
        // Makes sure the control really took the focus, so that a control refusing it is not
        // mistaken for a key that does nothing.
        QCOMPARE(QApplication::focusWidget(), f.w(focused));
        // Drops whatever was recorded while the window was being shown and focused; only calls
        // caused by the key count.
        f.actions.calls.clear();
        QTest::keyClick(f.w(focused), Qt::Key(key));
        // Other calls beside the expected one are accepted, as the row is about this one alone.
        if (!expected.isEmpty())
            QVERIFY2(f.actions.calls.contains(expected), qPrintable(f.actions.calls.join(u' ')));
        if (!unexpected.isEmpty())
            QVERIFY2(!f.actions.calls.contains(unexpected), qPrintable(f.actions.calls.join(u' ')));
    }

    // A tab clicked with the mouse leaves Space to the transport bar, whatever
    // held the focus before: the first tab's caption, as at start, or another.
    void spaceAfterATabClickPlays_data()
    {
        QTest::addColumn<ControlId>("focused");
        QTest::addColumn<ControlId>("clicked");
        QTest::newRow("focus as at start, another tab clicked")
            << ctl::lblCareerStats_0 << ctl::lblCareerStats_3;
        // Here the click changes no focus by itself, a case of its own: the caption already has it
        // and must still not take the Space that follows.
        QTest::newRow("the focused tab clicked") << ctl::lblCareerStats_1 << ctl::lblCareerStats_1;
        QTest::newRow("a button focused") << ctl::cmdPlay_5 << ctl::lblCareerStats_4;
    }
    void spaceAfterATabClickPlays()
    {
        QFETCH(ControlId, focused);
        QFETCH(ControlId, clicked);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.w(focused)->setFocus();
        QTest::mouseClick(f.w(clicked), Qt::LeftButton);
        // The index of the control within its family is the number the call carries: clicking
        // lblCareerStats_3 must record clickTab(3).
        QVERIFY(f.actions.calls.contains(u"clickTab(%1)"_s.arg(familyOf(clicked)->index)));
        // The tab click itself would pass the "click" filter below, and tab 4 may add a
        // clickPrint(1), so both have to go first.
        f.actions.calls.clear();
        // The test does not say which control should hold the focus after the click, only that
        // there is one to receive the keys.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key_Space);
        // The filter leaves out calls such as hoverTab, which the mouse may cause. What remains
        // must be exactly one call, so a Space that also pressed the tab again would fail.
        QCOMPARE(f.actions.calls.filter(u"click"_s), QStringList{u"clickPlayPicture(0)"_s});
        // Tab still walks the controls from there on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Guards against solving the Space key by putting the focus somewhere Tab cannot leave.
        QVERIFY(QApplication::focusWidget() != target);
    }

    void tabKeysSwitchTabs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<int>("to");
        // Tab 2's caption is hidden: the strip reads 0, 1, 3, 4.
        QTest::newRow("Ctrl+Tab") << 3 << (Qt::CTRL | Qt::Key_Tab) << 4;
        QTest::newRow("Ctrl+PgDn wraps") << 4 << (Qt::CTRL | Qt::Key_PageDown) << 0;
        // With Shift held, Qt reports the Tab key as Key_Backtab, so that is the key to send.
        QTest::newRow("Ctrl+Shift+Tab") << 3 << (Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << 1;
        QTest::newRow("Ctrl+PgUp wraps") << 0 << (Qt::CTRL | Qt::Key_PageUp) << 4;
    }
    void tabKeysSwitchTabs()
    {
        QFETCH(int, from);
        QFETCH(QKeyCombination, keys);
        QFETCH(int, to);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Selects the starting tab through the actions rather than with the mouse, which would
        // move the focus as well.
        f.actions.clickTab(from);
        // Focus is on a transport button and not on a caption, so the keys must work away from the
        // tab strip too.
        f.w(ctl::cmdPlay_2)->setFocus();
        QTest::keyClick(f.w(ctl::cmdPlay_2), keys.key(), keys.keyboardModifiers());
        // The panels are checked instead of the calls, because the clickTab() above is recorded
        // too. For Ctrl+Tab from 3, panel 4 must be showing and panel 3 gone.
        QVERIFY(f.w(ctl::pctOptions(to))->isVisible());
        QVERIFY(!f.w(ctl::pctOptions(from))->isVisible());
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
