#pragma once
// A WindowActions for widget tests: records every call and, like the viewer,
// applies the layout rules (tab selection pressing Events, hover, resize).
#include "app/window_actions.h"
#include "app/window_layout.h"
#include "model/window_state.h"

#include <QStringList>

namespace amb::test {

class FakeWindowActions : public WindowActions
{
public:
    explicit FakeWindowActions(WindowState &state)
        : m_state(state)
    {
    }

    QStringList calls;       // "clickPlay(3)", "changeHScroll(-1)" ...
    int eventsPresses = 0;   // cmdPrint(1) pressed after selecting tab 4
    bool applyResize = true; // run the resize rule like the viewer

    void clickTab(int i) override
    {
        record(QStringLiteral("clickTab(%1)").arg(i));
        if (selectTab(m_state, i))
            clickPrint(1), ++eventsPresses;
    }
    void hoverTab(int i) override
    {
        record(QStringLiteral("hoverTab(%1)").arg(i));
        amb::hoverTab(m_state, i);
    }
    void clickPlay(int i) override { record(QStringLiteral("clickPlay(%1)").arg(i)); }
    void clickPlayPicture(int i) override { record(QStringLiteral("clickPlayPicture(%1)").arg(i)); }
    void changeHScroll(int v) override { record(QStringLiteral("changeHScroll(%1)").arg(v)); }
    void changeVScroll(int v) override { record(QStringLiteral("changeVScroll(%1)").arg(v)); }
    void clickCancel() override { record(QStringLiteral("clickCancel")); }
    void clickTeamCode() override { record(QStringLiteral("clickTeamCode")); }
    void clickUpdates() override { record(QStringLiteral("clickUpdates")); }
    void clickPrint(int i) override { record(QStringLiteral("clickPrint(%1)").arg(i)); }
    void editPlayByPlay(const QString &text) override
    {
        record(QStringLiteral("editPlayByPlay"));
        lastEdit = text;
        m_state.setText(ctl::txtPlaybyPlay, text); // as the viewer keeps it
    }
    void resizeWindow(int w, int h) override
    {
        record(QStringLiteral("resizeWindow(%1,%2)").arg(w).arg(h));
        if (applyResize) {
            m_state.setWindowSize(w, h);
            amb::resizeWindow(m_state, h);
        }
    }
    void closeWindow() override { record(QStringLiteral("closeWindow")); }

    QString lastEdit;

private:
    void record(const QString &call) { calls.append(call); }
    WindowState &m_state;
};

} // namespace amb::test
