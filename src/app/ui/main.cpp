// Placeholder entry: shows the main window over a fresh window state with only
// the layout rules wired (tabs, hover, resize, Exit). The viewer replaces it.
#include "app/ui/webcast_window.h"
#include "app/window_layout.h"

#include <QApplication>

namespace {
class PreviewActions : public amb::WindowActions
{
public:
    explicit PreviewActions(amb::WindowState &state) : m_state(state) {}
    void clickTab(int i) override { amb::selectTab(m_state, i); }
    void hoverTab(int i) override { amb::hoverTab(m_state, i); }
    void clickPlay(int) override {}
    void clickPlayPicture(int) override {}
    void changeHScroll(int) override {}
    void changeVScroll(int) override {}
    void clickCancel() override {}
    void clickTeamCode() override {}
    void clickUpdates() override {}
    void clickPrint(int) override {}
    void editPlayByPlay(const QString &) override {}
    void resizeWindow(int w, int h) override
    {
        m_state.setWindowSize(w, h);
        amb::resizeWindow(m_state, h);
    }
    void closeWindow() override { QApplication::quit(); }

private:
    amb::WindowState &m_state;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    amb::WindowState state;
    PreviewActions actions(state);
    amb::MainWindow window(state, actions);
    amb::selectTab(state, 3);
    window.show();
    return app.exec();
}
