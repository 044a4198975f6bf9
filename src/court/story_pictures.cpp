/*
 * Draws a game's scoring as a graph of the margin, and its field goals as marks on the half court,
 * inside the rectangle the caller gives. For the graph, FlowLayout fixes the plot and its scale
 * first; the painting then asks it for positions, with indexAtRow() turning a row into a scoring
 * event. For the chart, courtRect() and shotMarkCentre() turn twips into the painter's units, so
 * marks and court lines share one scale. Later strokes cover earlier ones, so the order of
 * painting decides what stays visible. Both painting functions restore the caller's painter state
 * at the end.
 */
#include "court/story_pictures.h"

#include "base/twips.h"
#include "court/court_geometry.h"
#include "court/court_painter.h"
#include "model/control_spec.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace amb {

namespace {

constexpr double kAxisWidth = 34;    // the margin numbers left of the plot
constexpr double kHeaderHeight = 22; // the team names above it
constexpr double kFooterHeight = 18; // the period names below it

// `team` must be 0 or 1, since it indexes the colour array unchecked; a filter's -1 for both teams
// must not reach this.
QColor teamColour(int team, int alpha = 255)
{
    QColor c = QColor::fromRgb(kTeamColours[size_t(team)]);
    c.setAlpha(alpha);
    return c;
}

QString periodLabel(int period)
{
    if (period <= GameStory::kRegulationPeriods)
        return QStringLiteral("P%1").arg(period);
    // The first overtime has no number: one period past regulation gives "OT", two past gives
    // "OT2".
    const int overtime = period - GameStory::kRegulationPeriods;
    return overtime == 1 ? QStringLiteral("OT") : QStringLiteral("OT%1").arg(overtime);
}

// The size comes from the control's specification, not from the window state, so a picture can be
// drawn without a window.
QSizeF pictureTwips()
{
    const ControlSpec &court = controlSpec(ctl::Picture2);
    return QSizeF(court.width, court.height);
}

QSizeF ballTwips()
{
    const ControlSpec &ball = controlSpec(ctl::imgBall);
    return QSizeF(ball.width, ball.height);
}

} // namespace

// Keeps a reference to the story, which must outlive the layout. An area of 442 x 240 at the
// origin gives a plot from (34, 22) to (434, 222).
FlowLayout::FlowLayout(const GameStory &story, const QRectF &area)
    : m_story(story)
    , m_plot(area.adjusted(kAxisWidth, kHeaderHeight, -8, -kFooterHeight))
{
    // The largest margin starts at 5, so a game without scores does not divide by zero below, and
    // a close game is not stretched to the full height.
    for (const FlowPoint &p : story.flow())
        m_largest = std::max(m_largest, std::abs(p.margin()));
    m_zeroY = m_plot.center().y();
    // Half the plot serves each team. With a plot 200 high and a largest margin of 10, a point is
    // 200 / 2 / 10 = 10 units high.
    m_pointHeight = m_plot.height() / 2 / m_largest;
}

double FlowLayout::x(int index) const
{
    // Room after the last event, so its margin shows too.
    const qsizetype n = m_story.flow().size() + 1;
    // With 4 events the width is cut in 5: x(-1) is the left edge, x(0) one fifth along, and x(3)
    // four fifths. With no events the divisor is 1, and x(-1) still works.
    return m_plot.left() + m_plot.width() * double(index + 1) / double(n);
}

QPointF FlowLayout::point(int index) const
{
    // A negative index stands for the tip-off, with margin 0; any other must be below the flow's
    // size.
    const int margin = index < 0 ? 0 : m_story.flow()[index].margin();
    return QPointF(x(index), y(margin));
}

int FlowLayout::indexAtRow(int row) const
{
    const QList<FlowPoint> &flow = m_story.flow();
    // The binary search needs the flow in ascending row order. With rows 3, 7, 7 and 12, row 7
    // gives index 2, the later of the two equals, and row 2 gives -1.
    const auto after = std::upper_bound(flow.cbegin(), flow.cend(), row,
                                        [](int r, const FlowPoint &p) { return r < p.row; });
    return int(after - flow.cbegin()) - 1;
}

void paintGameFlow(QPainter &painter, const QRectF &area, const GameStory &story,
                   const TeamNames &teams, int shownRow)
{
    const FlowLayout layout(story, area);
    const QRectF plot = layout.plot();
    const QList<FlowPoint> &flow = story.flow();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, Qt::white);

    // Runs: the stretch from their first points to their last.
    for (const ScoringRun &run : story.runs()) {
        const double from = layout.x(layout.indexAtRow(run.fromRow));
        const double to = layout.x(layout.indexAtRow(run.toRow));
        // The faint bands go down first, so that the margin, the axis and the markers stay
        // readable on top of them.
        painter.fillRect(QRectF(from, plot.top(), to - from, plot.height()),
                         teamColour(run.team, 48));
    }

    // Periods: a dashed line where each one begins, its name below.
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    int period = 0;
    // Boundaries are found from the scoring events alone: a change of period between two events
    // puts the line midway between them. The first period gets its label but no line.
    for (int i = 0; i < flow.size(); ++i) {
        if (flow[i].period == period)
            continue;
        period = flow[i].period;
        const double x = (layout.x(i - 1) + layout.x(i)) / 2;
        if (i > 0)
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.drawText(QRectF(x + 3, plot.bottom() + 2, 60, kFooterHeight - 2),
                         Qt::AlignLeft | Qt::AlignTop, periodLabel(period));
    }

    // The margin as steps: each scoring event moves it at its x. The area
    // above the zero line is the first team's lead, below the second's.
    QPainterPath steps(layout.point(-1));
    // Each event adds two strokes: across at the old margin, then straight up or down to the new
    // one. Going from +2 to +5, the path runs level at +2 up to the event's x, then climbs to +5
    // there.
    for (int i = 0; i < flow.size(); ++i) {
        steps.lineTo(layout.x(i), steps.currentPosition().y());
        steps.lineTo(layout.point(i));
    }
    steps.lineTo(plot.right(), steps.currentPosition().y());
    // A copy is closed for filling, so the outline drawn later has no edge along the zero line.
    // The path started at the zero line's left end, so closing it from the right end encloses just
    // the area between margin and zero.
    QPainterPath filled = steps;
    filled.lineTo(plot.right(), layout.zeroY());
    filled.closeSubpath();
    // Cut by geometry rather than clipped, so that vector output draws
    // each half alone too.
    for (int team = 0; team < 2; ++team) {
        const QRectF half =
            team == 0
                ? QRectF(plot.left(), plot.top(), plot.width(), layout.zeroY() - plot.top())
                : QRectF(plot.left(), layout.zeroY(), plot.width(), plot.bottom() - layout.zeroY());
        QPainterPath halfPath;
        halfPath.addRect(half);
        painter.fillPath(filled.intersected(halfPath), teamColour(team, 160));
    }
    painter.setPen(QPen(QColor(40, 40, 40), 1.2));
    // drawPath() fills with the current brush as well, so this has to come before the key moments
    // set one.
    painter.drawPath(steps);

    // The zero line and the axis.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(plot.left(), layout.zeroY()), QPointF(plot.right(), layout.zeroY()));
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    const int top = layout.largestMargin();
    // The numbers carry no minus sign, since the side of the zero line tells who leads: a largest
    // margin of 12 is written "+12" at the top and at the bottom.
    for (const int m : {top, 0, -top}) {
        painter.drawText(QRectF(area.left(), layout.y(m) - 8, kAxisWidth - 4, 16),
                         Qt::AlignRight | Qt::AlignVCenter,
                         m == 0 ? QStringLiteral("0") : QStringLiteral("+%1").arg(std::abs(m)));
    }

    // Lead changes as diamonds, ties as circles on the zero line, each
    // team's largest lead as a dot with its points.
    for (const KeyMoment &m : story.keyMoments()) {
        // A moment is placed by the last scoring event at or before its row; one that precedes all
        // scoring has no point on the graph and is skipped.
        const int i = layout.indexAtRow(m.row);
        if (i < 0)
            continue;
        const QPointF at = layout.point(i);
        switch (m.kind) {
        case KeyMoment::Kind::LeadChange: {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(teamColour(m.team));
            QPolygonF diamond;
            diamond << at + QPointF(0, -5) << at + QPointF(5, 0) << at + QPointF(0, 5)
                    << at + QPointF(-5, 0);
            painter.drawPolygon(diamond);
            break;
        }
        case KeyMoment::Kind::Tie:
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            painter.drawEllipse(at, 3.5, 3.5);
            break;
        case KeyMoment::Kind::LargestLead: {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(teamColour(m.team));
            painter.drawEllipse(at, 4.5, 4.5);
            const QString text = QStringLiteral("+%1").arg(m.points);
            const double w = metrics.horizontalAdvance(text) + 4;
            // The label moves left when it would pass the plot's edge: with the edge at 434, a
            // width of 24 and the dot at 420, it starts at 410, not 424. Vertically it sits on the
            // outer side of the dot, above for the first team and below for the second, held
            // inside the area.
            const double left = std::min(at.x() + 4, plot.right() - w);
            const double top = m.team == 0 ? std::max(area.top(), at.y() - 18)
                                           : std::min(area.bottom() - 14, at.y() + 4);
            const QRectF box(left, top, w, 14);
            painter.drawText(box, Qt::AlignCenter, text);
            break;
        }
        default:
            break;
        }
    }

    // The event on show.
    if (shownRow > 0) {
        // A row between two scores shows the line at the earlier one; a row before the first score
        // shows it at the plot's left edge.
        const double x = layout.x(layout.indexAtRow(shownRow));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    // The team names, each in its colour, on its side of the zero line.
    painter.setPen(teamColour(0));
    painter.drawText(QRectF(plot.left(), area.top() + 2, plot.width() / 2, kHeaderHeight - 4),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("\u25B2 %1 ahead").arg(teams[0]));
    painter.setPen(teamColour(1));
    painter.drawText(QRectF(plot.center().x(), area.top() + 2, plot.width() / 2, kHeaderHeight - 4),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 ahead \u25BC").arg(teams[1]));
    painter.restore();
}

ShotCount countShots(const GameStory &story, int team, const QString &player)
{
    ShotCount count;
    // Uses the same filter test as the chart, so the counts agree with the marks drawn. A negative
    // team counts both, and an empty player counts everyone.
    const ShotFilter filter{team, player};
    for (const FieldGoal &shot : story.fieldGoals()) {
        if (!filter.passes(shot))
            continue;
        ++count.attempted;
        count.made += shot.made ? 1 : 0;
    }
    return count;
}

QRectF courtRect(const QRectF &area)
{
    // The court's 5775 x 3180 twips in an area of 1155 x 800 become 1155 x 636, leaving 82 free
    // above and below.
    const QSizeF size = pictureTwips().scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QPointF shotMarkCentre(const QPoint &spot, const QRectF &court)
{
    // The width alone gives the scale for both directions, so `court` must have the picture's
    // proportions, as courtRect() returns it.
    const double scale = court.width() / pictureTwips().width();
    // A spot is treated as the ball's top left corner in twips; half the ball's size leads to its
    // centre.
    const QPointF centre = QPointF(spot) + QPointF(ballTwips().width(), ballTwips().height()) / 2;
    return court.topLeft() + centre * scale;
}

void paintShotChart(QPainter &painter, const QRectF &area, const GameStory &story,
                    const TeamNames &teams, const ShotFilter &filter)
{
    const QRectF court = courtRect(area);
    const double scale = court.width() / pictureTwips().width();
    painter.save();
    painter.fillRect(area, Qt::white);
    painter.fillRect(court, QColor::fromRgb(kCourtBackground));
    // The inner save confines the court's transform to the court: the marks below are already in
    // the area's coordinates and would otherwise be moved and scaled twice.
    painter.save();
    painter.translate(court.topLeft());
    // paintCourt() divides twips by the twips per pixel, and this factor cancels that. At a scale
    // of 0.2 and 15 twips a pixel the factor is 3, so 1500 twips become 100, then 300, which is
    // 1500 x 0.2.
    painter.scale(scale * kTwipsPerLogicalPixel, scale * kTwipsPerLogicalPixel);
    paintCourt(painter, courtCommands(pictureTwips().width()));
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing, true);
    // A mark is a fifth of the ball's width in radius, but at least 3, so it can still be seen on
    // a small chart.
    const double radius = std::max(3.0, ballTwips().width() * scale / 5);
    for (const FieldGoal &shot : story.fieldGoals()) {
        if (!filter.passes(shot))
            continue;
        const QPointF at = shotMarkCentre(shot.spot, court);
        if (shot.made) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(teamColour(shot.team));
            painter.drawEllipse(at, radius, radius);
        } else {
            // The ring's outer edge matches a filled mark: for a radius of 5 the pen is 2 wide
            // around a circle of 4, reaching 4 + 1 = 5. Below a radius of 3.75 the pen stays at
            // 1.5.
            painter.setPen(QPen(teamColour(shot.team), std::max(1.5, radius / 2.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, radius * 0.8, radius * 0.8);
        }
    }

    // Made/attempted of each team the filter shows, along the top.
    for (int team = 0; team < 2; ++team) {
        if (filter.team >= 0 && filter.team != team)
            continue;
        const ShotCount count = countShots(story, team, filter.player);
        const QString who = filter.player.isEmpty() ? teams[size_t(team)] : filter.player;
        const QString text =
            QStringLiteral("%1: %2/%3").arg(who).arg(count.made).arg(count.attempted);
        // The comparison counts as 1 or 0: with both teams shown the second line starts 22 below
        // the court's top, while a team shown alone starts at 4.
        const QRectF box(court.left() + 6, court.top() + 4 + 18 * team * (filter.team < 0),
                         court.width() - 12, 16);
        // A translucent white patch, as wide as the text plus 4 on each side, keeps the line
        // legible over the court and the marks.
        painter.fillRect(
            QRectF(box.topLeft(),
                   QSizeF(QFontMetricsF(painter.font()).horizontalAdvance(text) + 8, 16)),
            QColor(255, 255, 255, 200));
        painter.setPen(teamColour(team));
        painter.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter.restore();
}

// `shownRow` matters only for the flow and `filter` only for the shots. An empty size gives a null
// image.
QImage renderStoryPicture(StoryPicture picture, const QSize &size, const GameStory &story,
                          const TeamNames &teams, int shownRow, const ShotFilter &filter)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before anything is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    if (picture == StoryPicture::Flow)
        paintGameFlow(painter, area, story, teams, shownRow);
    else
        paintShotChart(painter, area, story, teams, filter);
    return image;
}

} // namespace amb
