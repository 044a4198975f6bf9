#pragma once
// Keyboard use of the main window: a focus order that follows the screen,
// Return and Space pressing the focused button, the playback keys left to
// text boxes and buttons while they have focus, and the tab-switching keys.
#include "model/control_id.h"

#include <QList>
#include <functional>

class QWidget;

namespace amb {

// The focus order: tabs, transport, delay spinner, panel contents, team
// code, Stop, then the bottom band's buttons.
QList<ControlId> focusOrder();

// Sets the focus policies and the order, and filters the keys of buttons
// and text boxes. selectTab(i) selects tab i (the tab switching keys).
void setUpKeyboard(QWidget *window, const std::function<QWidget *(ControlId)> &widgetOf,
                   std::function<void(int)> selectTab);

// The focus policies, order and key filter again, for controls built later.
void applyFocusOrder(QWidget *window, const std::function<QWidget *(ControlId)> &widgetOf);

// The tab shown after `current` going forward or back over the visible
// tabs of the strip (tab 2's caption is hidden), or -1 when there is none.
int neighbourTab(const std::function<QWidget *(ControlId)> &widgetOf, int current, bool forward);

} // namespace amb
