/*
 * Gives the window's controls a Tab chain, one shared key filter and the tab-switching shortcuts.
 * setUpKeyboard runs applyFocusOrder, which walks focusOrder and puts the filter on the widgets it
 * finds, then adds the shortcuts. A shortcut reads the shown tab from the panels, has neighbourTab
 * pick the next one and hands it to selectTab. Widgets are looked up through widgetOf at each use,
 * so no tab index is kept here that could go stale.
 */
#include "ui/keyboard.h"

#include "app/window_layout.h"
#include "ui/painted_control.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

namespace amb {

namespace {
// The playback keys of the window: a text box or a button keeps them for
// itself while it has focus.
bool isPlaybackKey(const QKeyEvent *key)
{
    // Shift is let through because "+" needs it on many layouts. Ctrl and Alt combinations are
    // refused, so Ctrl+Tab still switches tabs from inside a text box.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool isPressKey(const QKeyEvent *key)
{
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
           && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
               || key->key() == Qt::Key_Space);
}

class KeyFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const bool textBox =
            qobject_cast<QLineEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched);
        auto *painted = qobject_cast<PaintedControl *>(watched);
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override hands the key to the focused widget
            // instead of the window's shortcut.
            if ((button || textBox) && isPlaybackKey(key)) {
                event->accept();
                return true;
            }
            // A painted control claims only the press keys; the arrows, Home, End, plus and minus
            // still reach the window's shortcuts while it has focus.
            if (painted && isPressKey(key)) {
                event->accept();
                return true;
            }
            return false;
        }
        // A button is pressed by Return and Enter as by Space.
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier) {
            button->click();
            return true;
        }
        return false;
    }
};

const char kFilterName[] = "ambKeyFilter";

int currentTab(const std::function<QWidget *(ControlId)> &widgetOf)
{
    // isHidden() reports only an explicit hide, so the answer also holds while the window itself
    // is not yet on screen. With no panel shown the result is -1, which neighbourTab treats as a
    // tab not in the strip.
    for (int i = 0; i < kTabCount; ++i) {
        QWidget *panel = widgetOf(ctl::pctOptions(i));
        if (panel && !panel->isHidden())
            return i;
    }
    return -1;
}
} // namespace

QList<ControlId> focusOrder()
{
    return {ctl::lblCareerStats_0, ctl::lblCareerStats_1, ctl::lblCareerStats_2,
            ctl::lblCareerStats_3, ctl::lblCareerStats_4, ctl::Image1_0,
            ctl::Image1_1,         ctl::cmdPlay_2,        ctl::cmdPlay_3,
            ctl::cmdPlay_4,        ctl::cmdPlay_5,        ctl::HScroll1,
            ctl::txtBoxScore,      ctl::txtPlaybyPlay,    ctl::txtCode,
            ctl::VScroll1,         ctl::cmdCancel,        ctl::cmdUpdates,
            ctl::cmdPrint_0,       ctl::cmdPrint_1,       ctl::Command1};
}

int neighbourTab(const std::function<QWidget *(ControlId)> &widgetOf, int current, bool forward)
{
    // The captions left to right as the strip shows them.
    QList<int> shown;
    QList<QWidget *> captions;
    for (int i = 0; i < kTabCount; ++i) {
        QWidget *caption = widgetOf(ctl::lblCareerStats(i));
        if (caption && !caption->isHidden()) {
            shown.append(i);
            captions.append(caption);
        }
    }
    if (shown.isEmpty())
        return -1;
    // Holds positions in shown and captions, not tab numbers, sorted by x because the strip's
    // order may differ from the index order.
    std::vector<int> order(size_t(shown.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return captions.at(a)->x() < captions.at(b)->x(); });
    const auto at =
        std::find_if(order.begin(), order.end(), [&](int k) { return shown.at(k) == current; });
    // A current tab without a visible caption leads to the leftmost one, in either direction.
    if (at == order.end())
        return shown.at(order.front());
    const qsizetype n = qsizetype(order.size());
    const qsizetype pos = at - order.begin();
    // Going back adds n - 1 because % of a negative number is negative in C++: with 4 captions,
    // back from position 0 gives (0 + 3) % 4 = 3, and forward from 3 gives 0.
    return shown.at(order[size_t((pos + (forward ? 1 : n - 1)) % n)]);
}

void applyFocusOrder(QWidget *window, const std::function<QWidget *(ControlId)> &widgetOf)
{
    // Found again by name, so a repeated call reuses the window's filter instead of stacking a
    // second one that would handle each key twice.
    QObject *filter =
        window->findChild<QObject *>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new KeyFilter(window);
        filter->setObjectName(QLatin1String(kFilterName));
    }
    QWidget *previous = nullptr;
    for (ControlId id : focusOrder()) {
        QWidget *w = widgetOf(id);
        if (!w)
            continue;
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::TabFocus);
        w->installEventFilter(filter);
        if (previous)
            QWidget::setTabOrder(previous, w);
        // Moves on only past widgets that exist, so a missing control leaves no gap in the chain.
        previous = w;
    }
    // Play, Pause and Speed lie under "<" and the spinner: never focused.
    for (ControlId id : {ctl::cmdPlay_0, ctl::cmdPlay_1, ctl::cmdPlay_6}) {
        if (QWidget *w = widgetOf(id))
            w->setFocusPolicy(Qt::NoFocus);
    }
}

void setUpKeyboard(QWidget *window, const std::function<QWidget *(ControlId)> &widgetOf,
                   std::function<void(int)> selectTab)
{
    applyFocusOrder(window, widgetOf);
    const auto add = [window](QKeySequence keys, std::function<void()> action) {
        auto *shortcut = new QShortcut(keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    };
    // Captured by value, since the shortcuts outlive this call; whatever widgetOf and selectTab
    // refer to must live as long as the window.
    auto step = [widgetOf, selectTab](bool forward) {
        const int next = neighbourTab(widgetOf, currentTab(widgetOf), forward);
        if (next >= 0)
            selectTab(next);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Tab), [step] { step(true); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [step] { step(true); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [step] { step(false); });
    // Shift+Tab is commonly delivered as Backtab, so both forms are bound.
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [step] { step(false); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [step] { step(false); });
}

} // namespace amb
