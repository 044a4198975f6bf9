#pragma once
// The court picture "Picture2": paints the court the view last drew on the
// court's background colour, and the ball "imgBall" on top of it, both taken
// from the window state. Twips become logical pixels at 15 twips a pixel; Qt
// scales to the screen's device-pixel ratio.
#include "base/twips.h"
#include "court/court_geometry.h"
#include "court/court_painter.h"
#include "model/control_id.h"

#include <QImage>
#include <QRect>
#include <QWidget>

namespace amb {

class CourtView;
class WindowState;

inline constexpr double kTwipsPerPixel = kTwipsPerLogicalPixel;

// The court picture as an image: background, court, and the ball when
// `ballTwips` is not empty. `sizeTwips` is the picture's size.
QImage renderCourtImage(const QList<CourtCommand> &commands, QSize sizeTwips,
                        qreal devicePixelRatio = 1.0, const QImage &ball = {},
                        const QRect &ballTwips = {});

// A rectangle in twips as the logical pixels it touches (rounded outward).
QRect twipsToPixels(const QRect &twips);

class CourtWidget : public QWidget
{
    Q_OBJECT
public:
    // By default the widget paints imgBall itself (position, size, visibility
    // and picture from the state), so the window places no other widget for
    // it; see setPaintsBall(). Sizing and placing the widget as "Picture2" is
    // the window's job.
    CourtWidget(WindowState &state, CourtView &view, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Draws another game's court and ball from now on. The view learns
    // what a device pixel is in twips, so its flights wake only for moves
    // that show.
    void setSource(WindowState &state, CourtView &view);

    // Off when the window shows imgBall as a control of its own over the court.
    void setPaintsBall(bool on);
    bool paintsBall() const { return m_paintsBall; }

    // The window's zoom in percent: the court and the ball are drawn that
    // much larger than the design.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectSource();
    void onControlChanged(ControlId id);
    void updateBall();
    void rebuildCourtCache();
    QRect ballRect() const; // logical pixels, empty when hidden
    void tellGrain();       // the view's placement grain from the zoom and the screen

    WindowState *m_state;
    CourtView *m_view;
    QImage m_courtCache;              // background and court at the device-pixel ratio
    QImage m_ballCache;               // the ball picture at the ball's size in device pixels
    qint64 m_ballCacheOf = 0;         // the cache key of the picture it was scaled from
    QList<CourtCommand> m_courtDrawn; // the court the cache was last asked for
    QRect m_ballShown;                // where the ball was last painted
    qint64 m_ballShownPicture = 0;    // and the cache key of its picture then
    bool m_paintsBall = true;
    int m_zoom = kDesignZoom;
    qreal m_grainRatio = 0; // the device-pixel ratio the view's grain was set for
};

} // namespace amb
