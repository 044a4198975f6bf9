#include "court/court_painter.h"

#include "base/twips.h"

#include <QPainter>
#include <cmath>

namespace amb {

namespace {

QPointF px(QPointF twips)
{
    return twips / double(kTwipsPerLogicalPixel);
}

// Qt counts arc angles in sixteenths of a degree, counter-clockwise from
// 3 o'clock as seen on the screen: the court's own convention.
int sixteenths(double radians)
{
    return int(std::lround(radians * 180.0 / M_PI * 16.0));
}
} // namespace

void paintCourt(QPainter &painter, const QList<CourtCommand> &commands)
{
    painter.save();
    // Plain aliased strokes, as a picture box draws them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const CourtCommand &c : commands) {
        QPen pen(QColor::fromRgb(c.colour), c.penWidth, c.dashed ? Qt::DashLine : Qt::SolidLine,
                 Qt::FlatCap);
        painter.setPen(pen);
        switch (c.kind) {
        case CourtCommand::Kind::Line:
            painter.drawLine(px(c.from), px(c.to));
            break;
        case CourtCommand::Kind::Circle: {
            const double r = c.radius / kTwipsPerLogicalPixel;
            painter.drawEllipse(px(c.centre), r, r);
            break;
        }
        case CourtCommand::Kind::Arc: {
            const double r = c.radius / kTwipsPerLogicalPixel;
            const QPointF centre = px(c.centre);
            painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r),
                            sixteenths(c.startAngle), sixteenths(c.endAngle - c.startAngle));
            break;
        }
        }
    }
    painter.restore();
}

} // namespace amb
