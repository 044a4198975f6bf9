#pragma once
// The half court and the ball's flight as plain data: drawing commands in
// twips and ball positions, computed from the picture's width. No painting,
// no timing here; the court view paces the path and the widget paints it.
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRgb>
#include <QString>

namespace amb {

inline constexpr QRgb kCourtBackground = 0xffbea369; // 190, 163, 105
inline constexpr QRgb kCourtForeground = 0xff000000; // the window-text colour
inline constexpr QRgb kCourtWhite = 0xffffffff;

// Sizes every court element derives from (twips).
struct CourtMetrics {
    double width = 0;  // W, the picture's width
    double length = 0; // L = W * 5235 / 6445
    double cx = 0;     // centre line
    double cy = 0;     // rim centre's y
};
CourtMetrics courtMetrics(double widthTwips);

// One drawing command. Angles are radians, counter-clockwise as seen on the
// screen, 0 pointing to +x: an arc from pi to 2 pi is the half below its centre.
struct CourtCommand {
    enum class Kind { Line, Circle, Arc };
    Kind kind = Kind::Line;
    int element = 0;  // 1..11: which court element the command belongs to
    QPointF from, to; // Line: end points
    QPointF centre;   // Circle, Arc
    double radius = 0;
    double startAngle = 0, endAngle = 0; // Arc
    int penWidth = 1;                    // pixels
    QRgb colour = kCourtForeground;
    bool dashed = false;

    bool operator==(const CourtCommand &) const = default;
};

// The eleven court elements in drawing order for a picture `widthTwips` wide.
QList<CourtCommand> courtCommands(double widthTwips);

// ---- Ball paths ----

enum class ShotKind {
    CourtOnly, // empty or "0": nothing but the court
    NoShot,    // a mark other than "x" / "o": the court is redrawn, nothing moves
    Made,      // "x"
    Missed,    // "o"
};

// Everything DrawCourt reads besides the court itself.
struct ShotInput {
    QString shotCode;        // ShotCode
    QString eventText;       // the event text shown
    QString stepDelay;       // StepDelay as stored (decimal text, milliseconds)
    double pictureWidth = 0; // W
    double ballWidth = 0;    // Wb
    double ballHeight = 0;   // Hb
};

// The shot text after the free-throw rule: the mark and the free-throw spot
// when the event text contains "Free Throw", the shot code otherwise.
QString effectiveShotText(const ShotInput &in);

// Placements of the ball's top-left corner (twips) for one shot. Index 0 is
// the start, where the ball waits during the hold; indexes 1..steps are the
// flight (i = 1..n); a missed shot continues with the rebound, i = n down to
// the stop. Positions are rounded to whole twips, halves to even.
class BallPath
{
public:
    ShotKind kind = ShotKind::CourtOnly;
    QPoint start;        // (X, Y) after raising Y to 50
    int steps = 0;       // n, a 16-bit count: 0..32767
    int reboundStop = 1; // the last i of the rebound (n / 1.5 when whole, else 1)
    double holdMs = 0;   // StepDelay / 2 milliseconds
    double pictureWidth = 0, ballWidth = 0, ballHeight = 0;

    bool animates() const { return kind == ShotKind::Made || kind == ShotKind::Missed; }
    int reboundCount() const;   // placements of the rebound (0 for a made shot)
    int count() const;          // placements in all, the start included
    QPoint at(int index) const; // 0 <= index < count()
    // Indexes that must be placed whatever the pacing: the start, the end of the
    // flight, the first and the last placement of the rebound.
    QList<int> endPoints() const;
    QList<QPoint> points() const; // every placement in order
};

BallPath ballPath(const ShotInput &in);

} // namespace amb
