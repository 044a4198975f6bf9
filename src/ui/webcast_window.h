#pragma once
// The main window frmWebcast: built from the control table (a tab panel's
// contents when the panel first shows), it renders WindowState (only the
// control that changed) and forwards the user's input to WindowActions. It
// keeps no state of its own.
#include "app/window_actions.h"
#include "app/window_layout.h"
#include "model/window_state.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

namespace amb {

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // Makes the court view inside the court picture Picture2 (its parent); the
    // window keeps it filling Picture2 and behind the court's own labels.
    using CourtFactory = std::function<QWidget *(QWidget *parent)>;

    // The layout counts the window's outer height, caption bar and frame
    // included; the window adds this much to its inner height, the same on
    // every platform so the layout does not depend on the decoration.
    static constexpr int kNonClientTwips = 450;

    // state must outlive the window (or the next setSource()).
    MainWindow(WindowState &state, WindowActions &actions, CourtFactory makeCourt = {},
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows another state (another followed game's) from now on, and sends
    // the input to `actions`: every built control is rendered from it at
    // once. Both must outlive the window or the next call.
    void setSource(WindowState &state, WindowActions &actions);
    // A widget of the window's own across its bottom edge, `twips` high
    // (scaled with the zoom), hidden at 0; the controls keep the room above.
    void setBottomWidget(QWidget *widget, int twips);

    // The widget showing a control, or null (timers have none). The contents
    // of a tab panel are built the first time the panel shows; asking for
    // one of them here builds its panel.
    QWidget *controlWidget(ControlId id) const;
    // The court view made by the factory, or null.
    QWidget *court() const { return m_court; }

    // Zoom in percent, one of kZoomSteps: every position, size and font of
    // the window scales by it. Resizing the window picks the largest step
    // whose design size fits; setZoom() sizes a normal window to the step.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // The keys: one step up or down (refused where the screen is too small
    // or the window is maximised and the step would not fit), or 100 %.
    void zoomIn();
    void zoomOut();
    void zoomReset();
    // The inner size of the design window at a zoom.
    static QSize designSize(int zoomPercent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tab panel a control lies on, or -1.
    static int panelOf(ControlId id);
    void buildControl(const ControlSpec &spec);
    void buildPanel(int index);
    QWidget *builtWidget(ControlId id) const { return m_widgets[size_t(id)]; }
    QWidget *createControl(const ControlSpec &spec, QWidget *parent);
    void connectInput(const ControlSpec &spec, QWidget *widget);
    void installShortcuts();
    void connectState();
    void render(ControlId id);
    void renderWindowSize();
    void applyZoom(int percent);
    QRect availableScreenArea() const;
    QString toolTipFor(ControlId id, const QString &tip) const;

    WindowState *m_state;
    WindowActions *m_actions;
    std::array<QWidget *, kControlCount> m_widgets{};
    std::array<bool, kTabCount> m_panelBuilt{};
    QWidget *m_court = nullptr;
    QImage m_play;
    QImage m_pause;
    int m_zoom = 100;
    bool m_iconSet = false;
    bool m_sidePanelsSwapped = false; // the left panel header reads "Visitor"
    QSize m_reportedSize;             // twips last handed to resizeWindow
    QWidget *m_bottom = nullptr;      // across the bottom edge, m_bottomTwips high
    int m_bottomTwips = 0;
    void placeBottom();
};

} // namespace amb
