#include "ui/court_widget.h"

#include "court/court_view.h"
#include "model/window_state.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace amb {

namespace {
constexpr ControlId kPicture = ctl::Picture2;
constexpr ControlId kBall = ctl::imgBall;
} // namespace

// QRect's bottom-right corner is inclusive, hence the minus 1. Left 10 and width 30 reach twip 40:
// floor(0.67) is 0 and ceil(2.67) is 3, so the result spans pixels 0 to 2.
QRect twipsToPixels(const QRect &twips)
{
    if (twips.isEmpty())
        return {};
    const int l = int(std::floor(twips.left() / kTwipsPerPixel));
    const int t = int(std::floor(twips.top() / kTwipsPerPixel));
    const int r = int(std::ceil((twips.left() + twips.width()) / kTwipsPerPixel));
    const int b = int(std::ceil((twips.top() + twips.height()) / kTwipsPerPixel));
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

QImage renderCourtImage(const QList<CourtCommand> &commands, QSize sizeTwips, qreal dpr,
                        const QImage &ball, const QRect &ballTwips)
{
    const QSize logical(int(std::ceil(sizeTwips.width() / kTwipsPerPixel)),
                        int(std::ceil(sizeTwips.height() / kTwipsPerPixel)));
    QImage img(logical * dpr, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the drawing below works in logical pixels at each ratio.
    img.setDevicePixelRatio(dpr);
    img.fill(QColor::fromRgb(kCourtBackground));
    QPainter p(&img);
    paintCourt(p, commands);
    if (!ball.isNull() && !ballTwips.isEmpty()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Dividing a QPoint or QSize by a real number rounds, so the ball starts on a whole
        // logical pixel.
        p.drawImage(QRectF(ballTwips.topLeft() / kTwipsPerPixel, ballTwips.size() / kTwipsPerPixel),
                    ball);
    }
    return img;
}

CourtWidget::CourtWidget(WindowState &state, CourtView &view, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_view(&view)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connectSource();
    m_ballShown = ballRect();
    tellGrain();
}

void CourtWidget::tellGrain()
{
    m_grainRatio = devicePixelRatioF();
    m_view->setPlacementGrain(kTwipsPerPixel / (m_zoom / 100.0 * m_grainRatio));
}

void CourtWidget::connectSource()
{
    connect(m_view, &CourtView::courtChanged, this, [this] {
        // The same drawing again (a poll's redraw of an unchanged court)
        // leaves the pixels as they are.
        if (m_view->courtCommands() == m_courtDrawn)
            return;
        m_courtDrawn = m_view->courtCommands();
        m_courtCache = {};
        update();
    });
    connect(m_state, &WindowState::controlChanged, this, &CourtWidget::onControlChanged);
}

void CourtWidget::setSource(WindowState &state, CourtView &view)
{
    if (&state == m_state && &view == m_view)
        return;
    disconnect(m_view, nullptr, this, nullptr);
    disconnect(m_state, nullptr, this, nullptr);
    m_state = &state;
    m_view = &view;
    connectSource();
    m_courtDrawn = m_view->courtCommands();
    m_courtCache = {};
    m_ballShown = ballRect();
    tellGrain();
    update();
}

QSize CourtWidget::sizeHint() const
{
    const Control &c = m_state->get(kPicture);
    if (c.width <= 0 || c.height <= 0)
        return QWidget::sizeHint();
    return twipsToPixels(QRect(0, 0, c.width, c.height)).size();
}

void CourtWidget::setZoom(int percent)
{
    if (percent == m_zoom || percent <= 0)
        return;
    m_zoom = percent;
    m_courtCache = {};
    m_ballShown = ballRect();
    tellGrain();
    update();
}

void CourtWidget::setPaintsBall(bool on)
{
    if (on == m_paintsBall)
        return;
    m_paintsBall = on;
    // The old box is queued before ballRect() is asked again: on switching off, the new box is
    // empty and only the old one says where to erase.
    if (!m_ballShown.isEmpty())
        update(m_ballShown);
    m_ballShown = ballRect();
    if (!m_ballShown.isEmpty())
        update(m_ballShown);
}

QRect CourtWidget::ballRect() const
{
    const Control &b = m_state->get(kBall);
    if (!m_paintsBall || !b.visible)
        return {};
    const QRect design = twipsToPixels(QRect(b.left, b.top, b.width, b.height));
    if (m_zoom == kDesignZoom)
        return design;
    // Rounding outward keeps the ball's edges: at 150 percent, x 3 and width 5 become 4.5 to 12,
    // giving x 4 and width 8.
    const double f = m_zoom / 100.0;
    return QRectF(design.x() * f, design.y() * f, design.width() * f, design.height() * f)
        .toAlignedRect();
}

void CourtWidget::onControlChanged(ControlId id)
{
    // A flight moves the ball with one change (left and top together), so
    // its boxes are asked for at once, with nothing posted to the loop.
    if (id == kBall)
        updateBall();
}

void CourtWidget::updateBall()
{
    // Only the ball's old and new boxes need painting again, and nothing
    // while a slow flight stays within the same pixels: a rebound moves the
    // ball a pixel every few frames.
    const QRect now = ballRect();
    const qint64 picture = m_state->get(kBall).picture.cacheKey();
    if (now == m_ballShown && picture == m_ballShownPicture)
        return;
    m_ballShownPicture = picture;
    if (!m_ballShown.isEmpty() && m_ballShown != now)
        update(m_ballShown);
    if (!now.isEmpty())
        update(now);
    m_ballShown = now;
}

void CourtWidget::rebuildCourtCache()
{
    const qreal dpr = devicePixelRatioF();
    m_courtCache = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    m_courtCache.setDevicePixelRatio(dpr);
    m_courtCache.fill(QColor::fromRgb(kCourtBackground));
    QPainter p(&m_courtCache);
    p.scale(m_zoom / 100.0, m_zoom / 100.0);
    paintCourt(p, m_view->courtCommands());
}

void CourtWidget::paintEvent(QPaintEvent *event)
{
    if (m_courtCache.isNull() || m_courtCache.devicePixelRatio() != devicePixelRatioF()
        || m_courtCache.size() != size() * devicePixelRatioF())
        rebuildCourtCache();
    if (m_grainRatio != devicePixelRatioF()) // shown on another screen
        tellGrain();
    QPainter p(this);
    const QRect dirty = event->rect();
    const qreal dpr = m_courtCache.devicePixelRatio();
    p.drawImage(
        dirty, m_courtCache,
        QRectF(dirty.x() * dpr, dirty.y() * dpr, dirty.width() * dpr, dirty.height() * dpr));

    const QRect ball = ballRect();
    const Control &b = m_state->get(kBall);
    if (!ball.isEmpty() && !b.picture.isNull() && ball.intersects(dirty)) {
        // Scaled once per picture and size: a frame of a flight then copies
        // whole pixels instead of filtering the picture again. The size is
        // the ball's own, not its box's, which one pixel more or less may
        // round to wherever it is.
        const double scale = m_zoom / 100.0 / kTwipsPerPixel * dpr;
        const QSize pixels(int(std::lround(b.width * scale)), int(std::lround(b.height * scale)));
        if (m_ballCache.size() != pixels || m_ballCacheOf != b.picture.cacheKey()) {
            m_ballCache = b.picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            m_ballCache.setDevicePixelRatio(dpr);
            m_ballCacheOf = b.picture.cacheKey();
        }
        p.drawImage(ball.topLeft(), m_ballCache);
    }
}

void CourtWidget::resizeEvent(QResizeEvent *event)
{
    m_courtCache = {};
    QWidget::resizeEvent(event);
}

} // namespace amb
