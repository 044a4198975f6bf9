/*
 * Gives the window's controls a role, a spoken name and a place in the accessible tree.
 * setUpAccessibility walks the control ids, stores the name from accessibleDescription on the
 * widget, marks decoration with a dynamic property and connects announced texts to value-change
 * events. Later, when Qt asks for an interface, accessibleFactory builds one for painted controls
 * and the window; these read the name and the mark back from the widget, so the widget carries the
 * state between the two stages. The child lists are worked out afresh at each query through
 * isAccessiblyPresent, which drops hidden, marked and covered widgets.
 */
#include "ui/accessibility.h"

#include "model/window_state.h"
#include "ui/painted_control.h"
#include "ui/plain_text.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace amb {

namespace {
// Dynamic properties on the widgets themselves: the first is set by setUpAccessibility and tested
// by isAccessiblyPresent, the second records that a control's textChanged is already connected.
const char kNotAccessible[] = "ambNotAccessible";
const char kAnnounced[] = "ambAnnounced";

// A function-local static is built at first use, so the listener can be set or read without regard
// to the start-up order of other globals.
ValueChangeListener &valueChangeListener()
{
    static ValueChangeListener listener;
    return listener;
}

using R = QAccessible::Role;

// The first team plays on the left of the scoreboard and in the lower line
// score row; the window names it Home, the second team Visitor.
QString side(int index)
{
    // Any index other than 0 counts as the visitors, so callers with more than two members must
    // reduce the index first, as lblScoreboard does with i % 2.
    return index == 0 ? QStringLiteral("Home") : QStringLiteral("Visitor");
}

// The player panels and side lists of the middle band are the home team's
// and the visitors' as their headers say, left and right or, when the game
// log's side marker turns them round, right and left.
QString panelSide(bool right, bool swapped)
{
    // Swapping inverts the test: the right panel is Visitor normally and Home when swapped, since
    // true != true gives index 0.
    return side(right != swapped ? 1 : 0);
}

// Both numberings are brought to 0..9 first, so the three labels of one player get the same
// number. Example: lblName 7 and lblPts 6 both become 6, which is on the right and gives "Visitor
// player 2" when not swapped.
QString playerSlot(Family family, int index, const char *what, bool swapped)
{
    // lblName counts 1..10, lblPts and lblFoul 0..9; the first five are left.
    const int zeroBased = family == Family::lblName ? index - 1 : index;
    const QString name = panelSide(zeroBased >= 5, swapped) % QStringLiteral(" player ")
                         % QString::number(zeroBased % 5 + 1);
    // An empty what leaves the bare player name without a trailing blank; what must not be null
    // because its first character is read.
    return what[0] ? name % QLatin1Char(' ') % QLatin1String(what) : name;
}

// The line-score cells: Date and Time; then per column the second team's
// cell (odd index) above the first team's (even index).
QString lineScoreCell(int index)
{
    static const char *const kColumns[] = {"1st",    "2nd",    "3rd",   "4th",    "OT",
                                           "2nd OT", "3rd OT", "Paint", "off-TO", "2nd-Ch",
                                           "Trans",  "Bench",  "Ucst"};
    if (index == 0)
        return QStringLiteral("Visitor final score");
    if (index == 1)
        return QStringLiteral("Date");
    if (index == 2)
        return QStringLiteral("Time");
    // Cells from 3 on come in pairs, and integer division gives both the same column: 3 and 4 give
    // column 0, "Visitor 1st" and "Home 1st"; 27 and 28 give column 12, "Ucst".
    const int column = (index - 3) / 2;
    const QString team = index % 2 ? side(1) : side(0);
    // Guards the table: cell 29 would be column 13, one past the last entry, and gets the general
    // name instead.
    if (column >= int(std::size(kColumns)))
        return team % QStringLiteral(" line score");
    return team % QLatin1Char(' ') % QLatin1String(kColumns[column]);
}

// An empty result means there are no words of our own for this control. setUpAccessibility then
// leaves the widget's name alone, and a painted control falls back on its shown text.
QString familyName(Family family, int i, bool swapped)
{
    switch (family) {
    case Family::PhotoHome:
        return QStringLiteral("Home team photo");
    case Family::PhotoVisitor:
        return QStringLiteral("Visitor team photo");
    case Family::lblTeam:
        // Members 0 and 1 are the two team names, 2 and 3 the same teams again in the line score,
        // so 2 maps back to Home and 3 to Visitor.
        return i < 2 ? side(i) % QStringLiteral(" team")
                     : side(i == 2 ? 0 : 1) % QStringLiteral(" team in the line score");
    case Family::Label14: {
        static const char *const kWhat[] = {"Home team fouls", "Visitor team fouls",
                                            "Home time-outs", "Visitor time-outs", "Period"};
        // The clamp keeps an unexpected index inside the five entries; a larger one reads as the
        // last, "Period".
        return QLatin1String(kWhat[std::clamp(i, 0, 4)]);
    }
    case Family::lblBonusText:
        return side(i) % QStringLiteral(" bonus");
    case Family::Label30:
        return side(i) % QStringLiteral(" team note");
    case Family::lblScoreboard:
        // The parity picks the team and the half picks the meaning: 1 is "Visitor score", 2 is
        // "Home scoring run".
        return side(i % 2) % (i < 2 ? QStringLiteral(" score") : QStringLiteral(" scoring run"));
    case Family::lblBonus:
        return side(i) % QStringLiteral(" possession arrow");
    case Family::Label1: {
        // 0 heads the court; 1..6 head a panel's columns.
        if (i <= 0)
            return QStringLiteral("Event heading");
        struct Heading {
            bool right;
            const char *what;
        };
        static constexpr Heading kHeadings[] = {
            {true, " fouls heading"},  {false, " players heading"}, {true, " players heading"},
            {false, " fouls heading"}, {true, " points heading"},   {false, " points heading"}};
        // The early return above guarantees i is at least 1, and the minimum caps it at 6, so the
        // subscript stays in 0..5. Example: i = 5 takes entry 4, the right panel's points, which
        // is "Visitor points heading", or "Home points heading" when swapped.
        const Heading &h = kHeadings[std::min(i, 6) - 1];
        return panelSide(h.right, swapped) % QLatin1String(h.what);
    }
    case Family::lblName:
        return playerSlot(family, i, "", swapped);
    case Family::lblPts:
        return playerSlot(family, i, "points", swapped);
    case Family::lblFoul:
        return playerSlot(family, i, "fouls", swapped);
    case Family::GridEvents:
        return i < 2 ? panelSide(i == 1, swapped) % QStringLiteral(" events")
                     : QStringLiteral("Event log");
    case Family::Image1:
        return i == 0 ? QStringLiteral("Play") : QStringLiteral("Pause");
    case Family::StatGrid:
        return side(i) % QStringLiteral(" team stats");
    case Family::pctOptions: {
        static const char *const kWhat[] = {"Home team stats panel", "Visiting team stats panel",
                                            "Box score panel", "Games and settings panel",
                                            "Play-by-play panel"};
        return QLatin1String(kWhat[std::clamp(i, 0, 4)]);
    }
    case Family::txtRunsGiven:
        return lineScoreCell(i);
    case Family::lblWhoisHome:
        return QStringLiteral("Home side marker");
    case Family::cmdPlay: {
        // Only the arrows need words; the other buttons say what they do.
        if (i == 3)
            return QStringLiteral("Previous event");
        if (i == 4)
            return QStringLiteral("Next event");
        return {};
    }
    default:
        return {};
    }
}

// One row per control that is named on its own rather than as a family member. The row is
// complete: accessibleDescription returns it without looking at the control's kind.
struct SingleName {
    ControlId id;
    R role;
    const char *name;
    bool announce;
};
constexpr SingleName kSingles[] = {
    {ctl::Picture3, R::Pane, "Scoreboard", false},
    {ctl::lblLive, R::StaticText, "Live indicator", false},
    {ctl::lblTime, R::StaticText, "Game clock", true},
    {ctl::Picture2, R::Pane, "Court", false},
    {ctl::lblEventNo, R::StaticText, "Event number", false},
    {ctl::lblGood, R::StaticText, "Shot result", true},
    {ctl::lblPlayer, R::StaticText, "Court player", true},
    {ctl::lblEvent, R::StaticText, "Court event", true},
    {ctl::imgBall, R::Graphic, "Ball", false},
    {ctl::lblShot, R::StaticText, "Shot code", false},
    {ctl::Picture1, R::ToolBar, "Playback", false},
    {ctl::Picture5, R::Pane, "Playback delay box", false},
    {ctl::lblTimeIndicator, R::StaticText, "Playback delay in seconds", true},
    {ctl::HScroll1, R::ScrollBar, "Playback delay", false},
    {ctl::Picture4, R::PageTabList, "Tabs", false},
    {ctl::txtBoxScore, R::EditableText, "Box score", false},
    {ctl::txtPlaybyPlay, R::EditableText, "Play-by-play listing", false},
    {ctl::lblRunsScored, R::StaticText, "Home final score", false},
    {ctl::txtLocation, R::EditableText, "Location", false},
    {ctl::lblSetTime, R::StaticText, "Update rate in seconds", false},
    {ctl::txtCode, R::EditableText, "Team code", false},
    {ctl::VScroll1, R::ScrollBar, "Playback delay steps", false},
    {ctl::lblIndicator, R::StaticText, "Poll indicator", false},
    {ctl::lblStatus, R::StaticText, "Status", false},
    {ctl::lblAds, R::StaticText, "Advertisement number", false},
    {ctl::Image2, R::Graphic, "Logo", false},
    {ctl::Photo, R::Graphic, "Advertisement", false},
    {ctl::lblVersion, R::StaticText, "Version", false},
};

// The caption boxes beside a value: the value's own name already says it.
bool isCaptionBox(ControlId id)
{
    const std::optional<FamilyMember> m = familyOf(id);
    return m && m->family == Family::Label22;
}

// Decides by widget type whether something in front hides what lies behind it. A type not listed
// counts as see-through, so a new opaque widget type has to be added here or the controls behind
// it stay in the tree.
bool isCovering(const QWidget *front)
{
    if (qobject_cast<const QPushButton *>(front) || qobject_cast<const QAbstractSlider *>(front)
        || qobject_cast<const QAbstractScrollArea *>(front)
        || qobject_cast<const QLineEdit *>(front))
        return true;
    if (const auto *painted = qobject_cast<const PaintedControl *>(front)) {
        switch (painted->spec().kind) {
        case ControlKind::Container:
        case ControlKind::Picture:
            return true;
        case ControlKind::Label:
            // A label without a background colour lets the controls behind it show through, so it
            // covers nothing.
            return painted->background() != kNoColor;
        default:
            return false;
        }
    }
    return false;
}

// The single source of the child list: childCount, child and indexOfChild all go through it, so
// their indexes agree as long as visibility, marks and stacking do not change between the calls.
QList<QWidget *> presentChildren(const QWidget *parent)
{
    QList<QWidget *> present;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Dialogs and other top-level widgets can be QObject children too, but they are windows of
        // their own and do not belong in this list.
        if (w && !w->isWindow() && isAccessiblyPresent(w))
            present.append(w);
    }
    // Read in the order of the control table (the scoreboard left to right,
    // then the middle band, the tabs, the panels, the bottom band), not in
    // the stacking order; widgets that are no control come last.
    const auto rank = [](const QWidget *w) {
        const std::optional<ControlId> id = controlIdFromName(w->objectName());
        // kControlCount is one more than the highest id, which puts widgets without a control name
        // behind every control.
        return id ? int(*id) : kControlCount;
    };
    // The sort must be stable: widgets with no control id share one rank, and this keeps them in
    // their child order.
    std::stable_sort(present.begin(), present.end(),
                     [&](const QWidget *a, const QWidget *b) { return rank(a) < rank(b); });
    return present;
}

// An accessible widget whose children are only the present ones: hidden,
// decorative and covered children stay out of the tree.
class PresentChildrenAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(presentChildren(widget()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> kids = presentChildren(widget());
        if (index < 0 || index >= kids.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // A child whose object is no widget casts to null, which is not in the list, so the result
        // is -1 as for a missing child.
        return int(presentChildren(widget()).indexOf(qobject_cast<QWidget *>(child->object())));
    }
};

// A painted control: role and name from the table, the shown text as value
// and as read-only text; containers list only their present children.
class PaintedAccessible : public PresentChildrenAccessible,
                          public QAccessibleTextInterface,
                          public QAccessibleValueInterface
{
public:
    // The role is fixed here for the life of the interface. The name given here is not the one
    // reported, because text() takes the name from the widget.
    PaintedAccessible(PaintedControl *control, const AccessibleDescription &d)
        : PresentChildrenAccessible(control, d.role, d.name)
    {
    }

    PaintedControl *control() const { return static_cast<PaintedControl *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            // Read from the widget at each call, so a later setUpAccessibility that swaps Home and
            // Visitor takes effect on interfaces that already exist. Without a name the shown text
            // serves, with its line breaks and runs of blanks reduced to single blanks.
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? control()->text().simplified() : name;
        }
        case QAccessible::Value:
            return control()->text();
        case QAccessible::Description:
            return shownToolTip(widget());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::PageTab) {
            s.selectable = true;
            // The bold font is what marks the current tab, so code that changes how the current
            // tab is drawn must keep this test in step.
            s.selected = control()->font().bold();
        }
        if (role() == QAccessible::PageTab || role() == QAccessible::Button)
            s.focusable = control()->focusPolicy() != Qt::NoFocus;
        return s;
    }

    // The focus policy decides whether a painted control can be pressed: only one that accepts
    // focus offers the press action, and doAction applies the same test before it acts.
    QStringList actionNames() const override
    {
        if (control()->focusPolicy() != Qt::NoFocus)
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        // Emits the control's own clicked signal, so a press from assistive technology reaches the
        // same slots as that signal does otherwise.
        if (name == pressAction() && control()->focusPolicy() != Qt::NoFocus)
            emit control()->clicked();
        else
            QAccessibleWidget::doAction(name);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The result is a void pointer, so each cast must name its interface: with several base
        // classes the subobjects have different addresses, and returning plain this would hand out
        // the wrong one.
        if (t == QAccessible::TextInterface && hasValue())
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::ValueInterface && hasValue())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Read-only text: the label's text, no selection, no caret.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        // The end is exclusive: for "10:45", start 0 and end 2 give "10".
        return control()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(control()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as one run without attributes, whatever the offset asked for.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // The value is the shown text; it has no range.
    QVariant currentValue() const override { return control()->text(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

private:
    // Limits the text and value interfaces to static labels; buttons, tabs, graphics and panes are
    // described by name and role alone.
    bool hasValue() const { return role() == QAccessible::StaticText; }
};

// The window lists only its present children.
class WindowAccessible : public PresentChildrenAccessible
{
public:
    explicit WindowAccessible(QWidget *window)
        : PresentChildrenAccessible(window, QAccessible::Window)
    {
    }
};

// Qt calls this with the object's class name and then those of its base classes, so subclasses
// match as well. The casts rely on that match, and the strings must follow any renaming of the
// classes or their namespace, or the controls silently lose these interfaces. Null passes the
// request on to Qt's other factories.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("amb::PaintedControl")) {
        auto *control = static_cast<PaintedControl *>(object);
        // Made without the swap flag, which affects only the name; role and decoration do not
        // depend on it.
        return new PaintedAccessible(control, accessibleDescription(control->spec().id));
    }
    if (className == QLatin1String("amb::MainWindow"))
        return new WindowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
} // namespace

// Three layers, the most specific first: a row of kSingles ends the search; otherwise the family
// gives the name and the control's kind the role; last, some families correct the role or ask for
// announcements. The corrections must come after the kind switch, which would overwrite them.
AccessibleDescription accessibleDescription(ControlId id, bool sidePanelsSwapped)
{
    AccessibleDescription d;
    const ControlSpec &spec = controlSpec(id);
    for (const SingleName &single : kSingles) {
        if (single.id == id) {
            d.role = single.role;
            d.name = QLatin1String(single.name);
            d.announce = single.announce;
            return d;
        }
    }
    const std::optional<FamilyMember> member = familyOf(id);
    if (member)
        d.name = familyName(member->family, member->index, sidePanelsSwapped);
    switch (spec.kind) {
    case ControlKind::Container:
        d.role = R::Pane;
        break;
    case ControlKind::Picture:
    case ControlKind::Image:
        d.role = R::Graphic;
        break;
    case ControlKind::Button:
        d.role = R::Button;
        break;
    case ControlKind::TextBox:
    case ControlKind::MultiLineTextBox:
        d.role = R::EditableText;
        break;
    case ControlKind::Grid:
        d.role = R::Table;
        break;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
        d.role = R::ScrollBar;
        break;
    case ControlKind::Shape:
    case ControlKind::Line:
    case ControlKind::Timer:
    case ControlKind::Window:
        // These kinds keep NoRole, since they are marked as decoration and left out of the tree.
        d.decorative = true;
        break;
    case ControlKind::Label:
        d.role = R::StaticText;
        break;
    }
    if (member) {
        switch (member->family) {
        case Family::lblCareerStats:
            d.role = R::PageTab;
            break;
        case Family::Image1:
            d.role = R::Button;
            break;
        case Family::pctOptions:
            d.role = R::Pane;
            break;
        case Family::lblScoreboard:
            // Members 0 and 1 are the scores; the scoring runs from 2 on change silently.
            d.announce = member->index < 2;
            break;
        case Family::Label14:
            // Of the Label14 members, 4 is the period; fouls and time-outs are not announced.
            d.announce = member->index == 4;
            break;
        default:
            break;
        }
    }
    if (isCaptionBox(id) || id == ctl::pctTabLine)
        d.decorative = true;
    return d;
}

void setValueChangeListener(ValueChangeListener listener)
{
    // Replaces the previous listener. Connections look it up at each change, so it can be set
    // before or after setUpAccessibility.
    valueChangeListener() = std::move(listener);
}

bool isAccessiblyPresent(const QWidget *child)
{
    // isHidden tells of the child's own state, whereas isVisible would also be false for children
    // of a window not yet shown. A widget without the property yields false and stays in.
    if (child->isHidden() || child->property(kNotAccessible).toBool())
        return false;
    const QWidget *parent = child->parentWidget();
    if (!parent)
        return true;
    const QRect box = child->geometry();
    const QObjectList &siblings = parent->children();
    // Later children lie in front.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(child)) + 1; i < siblings.size();
         ++i) {
        const auto *front = qobject_cast<const QWidget *>(siblings.at(i));
        // Sibling geometries share the parent's coordinates and can be compared directly. One
        // sibling must contain the whole box: a child at 10,10 sized 50 by 20 is covered by a pane
        // at 0,0 sized 100 by 100, but not by two panes that each hide half.
        if (front && !front->isHidden() && !front->isWindow() && isCovering(front)
            && front->geometry().contains(box))
            return false;
    }
    return true;
}

void setUpAccessibility(QWidget *window, const std::function<QWidget *(ControlId)> &widgetOf)
{
    // The static's initialiser runs once per process, so repeated calls and further windows do not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);

    if (window->accessibleName().isEmpty())
        window->setAccessibleName(QStringLiteral("Ambrevion"));
    const auto *leftHeader = qobject_cast<const PaintedControl *>(widgetOf(ctl::Label1_2));
    // Must be settled before the loop, as it decides the names of the panels and side lists. With
    // no such header widget the sides count as not swapped.
    const bool swapped = leftHeader && panelTeam(leftHeader->text()) == u'V';
    for (int i = 0; i < kControlCount; ++i) {
        const auto id = ControlId(i);
        QWidget *w = widgetOf(id);
        if (!w)
            continue;
        const AccessibleDescription d = accessibleDescription(id, swapped);
        if (d.decorative)
            w->setProperty(kNotAccessible, true);
        // An empty name is not written, so a name the widget already has survives; a repeated call
        // overwrites the others, which is how swapped sides get renamed.
        if (!d.name.isEmpty())
            w->setAccessibleName(d.name);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            // The scroll bars of tables and text boxes say whose they are.
            const QString owner = d.name.isEmpty() ? controlName(id) : d.name;
            area->verticalScrollBar()->setAccessibleName(owner % QStringLiteral(" scroll bar"));
            area->horizontalScrollBar()->setAccessibleName(
                owner % QStringLiteral(" horizontal scroll bar"));
        }
        if (auto *painted = qobject_cast<PaintedControl *>(w);
            painted && d.announce && !painted->property(kAnnounced).toBool()) {
            painted->setProperty(kAnnounced, true);
            // The control is also the context object, so the connection ends with it and the
            // captured pointer is not used afterwards.
            QObject::connect(painted, &PaintedControl::textChanged, painted, [painted] {
                if (const ValueChangeListener &listener = valueChangeListener())
                    listener(painted, painted->text());
                QAccessibleValueChangeEvent event(painted, painted->text());
                QAccessible::updateAccessibility(&event);
            });
        }
    }
    // The court drawing under the court's labels is shown by its picture
    // box: Picture2 stands for the court.
    if (QWidget *court = widgetOf(ctl::Picture2)) {
        // Direct children suffice: once one is marked it leaves the tree, and whatever is nested
        // in it is no longer reached from the court.
        for (QWidget *child : court->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<PaintedControl *>(child))
                child->setProperty(kNotAccessible, true);
        }
    }
}

} // namespace amb
