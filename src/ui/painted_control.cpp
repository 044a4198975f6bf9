#include "ui/painted_control.h"

#include "ui/fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace amb {

namespace {
QColor colour(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

// A single dark line inside the box, whole at every scale factor.
void drawBorder(QPainter &p, const QRect &box)
{
    p.save();
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}
} // namespace

PaintedControl::PaintedControl(const ControlSpec &spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(spec)
{
    setObjectName(controlName(spec.id));
    // Containers and picture boxes are opaque; everything else shows through
    // where it has no background of its own.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PaintedControl::render(const Control &control, const QImage &designPicture)
{
    const bool textChange = m_rendered && m_text != control.text;
    const QImage &picture = control.picture.isNull() ? designPicture : control.picture;
    // A tag, a tip or the geometry changing leaves the pixels as they are:
    // only what is painted asks for a paint. The font repaints by itself.
    const bool look = !m_rendered || textChange || m_back != control.back || m_fore != control.fore
                      || m_picture.cacheKey() != picture.cacheKey();
    m_rendered = true;
    m_text = control.text;
    m_picture = picture;
    m_back = control.back;
    m_fore = control.fore;
    updateOpacity();
    if (look)
        update();
    if (textChange)
        emit textChanged();
}

void PaintedControl::updateOpacity()
{
    // A control that covers its whole box is painted alone; one that shows
    // through would have its parent painted beneath it on every change.
    const bool covers = m_spec.kind == ControlKind::Container || m_spec.kind == ControlKind::Picture
                        || (m_spec.kind == ControlKind::Label && m_back != kNoColor);
    m_fill = covers || m_spec.kind != ControlKind::Label ? kNoColor : parentFill();
    setAttribute(Qt::WA_OpaquePaintEvent, covers || m_fill != kNoColor);
}

QRgb PaintedControl::parentFill() const
{
    // The parent's colour stands in for it when the parent is a plain
    // container and nothing drawn before this control lies beneath it.
    const auto *parent = qobject_cast<const PaintedControl *>(parentWidget());
    if (!parent || parent->m_spec.kind != ControlKind::Container || parent->m_back == kNoColor)
        return kNoColor;
    const QRect box = geometry();
    for (const QObject *child : parent->children()) {
        if (child == this)
            break;
        const auto *sibling = qobject_cast<const QWidget *>(child);
        if (sibling && !sibling->isHidden() && sibling->geometry().intersects(box))
            return kNoColor;
    }
    return parent->m_back;
}

void PaintedControl::setZoom(int percent)
{
    if (percent > 0 && percent != m_zoom) {
        m_zoom = percent;
        update();
    }
}

void PaintedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    switch (m_spec.kind) {
    case ControlKind::Container:
    case ControlKind::Picture:
        p.fillRect(rect(), m_back == kNoColor ? palette().window().color() : colour(m_back));
        break;
    case ControlKind::Image:
        paintImage(p);
        break;
    case ControlKind::Shape: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_fore == kNoColor ? palette().windowText().color() : colour(m_fore), 1));
        p.setBrush(Qt::NoBrush);
        const qreal radius = std::min(width(), height()) / 5.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        break;
    }
    case ControlKind::Line:
        p.setPen(QPen(m_fore == kNoColor ? palette().windowText().color() : colour(m_fore), 1));
        p.drawLine(0, 0, width(), 0);
        break;
    default:
        paintLabel(p);
        break;
    }
    if (hasFocus()) {
        // The focus mark: a frame in the highlight colour just inside the box.
        p.setRenderHint(QPainter::Antialiasing, false);
        const int w = std::max(2, m_zoom / 50);
        p.setPen(QPen(palette().color(QPalette::Highlight), w, Qt::SolidLine, Qt::SquareCap,
                      Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    }
}

void PaintedControl::paintLabel(QPainter &p)
{
    if (m_back != kNoColor)
        p.fillRect(rect(), colour(m_back));
    else if (m_fill != kNoColor)
        p.fillRect(rect(), colour(m_fill));
    QRect box = rect();
    if (m_spec.border) {
        drawBorder(p, rect());
        box.adjust(1, 1, -1, -1);
    }
    if (m_text.isEmpty())
        return;
    p.setFont(font());
    p.setPen(m_fore == kNoColor ? QColor(Qt::black) : colour(m_fore));
    m_textBlock.draw(p, box, int(horizontalAlignment(m_spec.align) | Qt::AlignTop), m_text);
}

void PaintedControl::paintImage(QPainter &p)
{
    if (!m_picture.isNull()) {
        if (m_spec.stretch) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), m_picture);
        } else {
            // Natural size: one picture pixel per logical pixel.
            const QSizeF natural =
                QSizeF(m_picture.size()) / m_picture.devicePixelRatio() * (m_zoom / 100.0);
            p.drawImage(QRectF(QPointF(0, 0), natural), m_picture);
        }
    }
    if (m_spec.border)
        drawBorder(p, rect());
}

void PaintedControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void PaintedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void PaintedControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (focusPolicy() != Qt::NoFocus && event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaintedControl::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void PaintedControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PaintedControl::mouseMoveEvent(QMouseEvent *event)
{
    emit hovered();
    QWidget::mouseMoveEvent(event);
}

} // namespace amb
