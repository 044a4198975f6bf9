#include "ui/painted_control.h"

#include "ui/fonts.h"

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
    m_text = control.text;
    m_picture = control.picture.isNull() ? designPicture : control.picture;
    m_back = control.back;
    m_fore = control.fore;
    update();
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
}

void PaintedControl::paintLabel(QPainter &p)
{
    if (m_back != kNoColor)
        p.fillRect(rect(), colour(m_back));
    QRect box = rect();
    if (m_spec.border) {
        drawBorder(p, rect());
        box.adjust(1, 1, -1, -1);
    }
    if (m_text.isEmpty())
        return;
    p.setFont(font());
    p.setPen(m_fore == kNoColor ? QColor(Qt::black) : colour(m_fore));
    p.drawText(box, int(horizontalAlignment(m_spec.align) | Qt::AlignTop) | Qt::TextWordWrap,
               m_text);
}

void PaintedControl::paintImage(QPainter &p)
{
    if (!m_picture.isNull()) {
        if (m_spec.stretch) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), m_picture);
        } else {
            // Natural size: one picture pixel per logical pixel.
            p.drawImage(QRect(QPoint(0, 0), m_picture.size() / m_picture.devicePixelRatio()),
                        m_picture);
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

void PaintedControl::mouseMoveEvent(QMouseEvent *event)
{
    emit hovered();
    QWidget::mouseMoveEvent(event);
}

} // namespace amb
