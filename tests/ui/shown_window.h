#pragma once
// The main window as a user first sees it: Games/Settings selected, as
// start-up does, and shown.
#include "app/window_layout.h"
#include "ui/fake_window_actions.h"
#include "ui/webcast_window.h"

namespace amb::test {

struct ShownWindow {
    WindowState state;
    FakeWindowActions actions{state};
    MainWindow window{state, actions};

    ShownWindow()
    {
        selectTab(state, 3);
        window.show();
    }
    QWidget *w(ControlId id) const { return window.controlWidget(id); }
};

} // namespace amb::test
