#include "playback/player_panels.h"

#include "model/window_state.h"

#include <array>

namespace amb {

namespace {
constexpr int kLiveNameLeft = 1140;
constexpr int kLiveNameWidth = 3600;
constexpr int kRecordedNameWidth = 4680;

// The names are built once; the tick looks them up on every event.
struct PanelNames {
    std::array<QString, 11> name;   // lblName(1..10)
    std::array<QString, 10> pts;    // lblPts(0..9)
    std::array<QString, 10> foul;   // lblFoul(0..9)
    std::array<QString, 7> header;  // Label1(0..6)
};

const PanelNames &names()
{
    static const PanelNames n = [] {
        PanelNames p;
        for (int i = 1; i <= 10; ++i)
            p.name[size_t(i)] = controlName(QLatin1StringView("lblName"), i);
        for (int i = 0; i < 10; ++i) {
            p.pts[size_t(i)] = controlName(QLatin1StringView("lblPts"), i);
            p.foul[size_t(i)] = controlName(QLatin1StringView("lblFoul"), i);
        }
        for (int i = 0; i < 7; ++i)
            p.header[size_t(i)] = controlName(QLatin1StringView("Label1"), i);
        return p;
    }();
    return n;
}
} // namespace

QString controlName(QLatin1StringView array, int index)
{
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

void applyLivePlayerPanelLayout(WindowState &state)
{
    const PanelNames &n = names();
    for (int i = 0; i < 10; ++i) {
        state.setVisible(n.pts[size_t(i)], true);
        state.setVisible(n.foul[size_t(i)], true);
    }
    for (int h : {1, 4, 5, 6})
        state.setVisible(n.header[size_t(h)], true);
    for (int i = 1; i <= 5; ++i) {
        state.setLeft(n.name[size_t(i)], kLiveNameLeft);
        state.setWidth(n.name[size_t(i)], kLiveNameWidth);
    }
    for (int i = 6; i <= 10; ++i)
        state.setWidth(n.name[size_t(i)], kLiveNameWidth);
    state.setLeft(n.header[2], kLiveNameLeft);
    state.setWidth(n.header[2], kLiveNameWidth);
    state.setWidth(n.header[3], kLiveNameWidth);
}

void applyRecordedPlayerPanelLayout(WindowState &state)
{
    const PanelNames &n = names();
    const QString nameText = QStringLiteral("Name");
    // The names start where the points header stands in the live layout.
    const int left = state.get(n.header[6]).left;
    for (int i = 1; i <= 5; ++i) {
        state.setLeft(n.name[size_t(i)], left);
        state.setWidth(n.name[size_t(i)], kRecordedNameWidth);
        state.setText(n.name[size_t(i)], nameText);
        state.setWidth(n.name[size_t(i + 5)], kRecordedNameWidth);
        state.setText(n.name[size_t(i + 5)], nameText);
    }
    state.setLeft(n.header[2], left);
    state.setWidth(n.header[2], kRecordedNameWidth);
    state.setWidth(n.header[3], kRecordedNameWidth);
    for (int h : {1, 4, 5, 6})
        state.setVisible(n.header[size_t(h)], false);
}

} // namespace amb
