/*
 * Turns a picture width into the court's strokes, and a shot text into a ball path, both measured
 * with courtMetrics() so that the flight ends at the drawn rim. ballPath() stores just a start, a
 * step count and a rebound stop; at() works out a placement from them on demand, and the counts
 * and lists follow from the same fields. Y grows downward from the baseline at 0.
 */
#include "court/court_geometry.h"

#include "base/number_rule.h"

#include <cmath>
#include <numbers>

namespace amb {

namespace {
constexpr double kPi = std::numbers::pi;

CourtCommand line(int element, double x1, double y1, double x2, double y2, int pen, QRgb colour)
{
    CourtCommand c;
    c.kind = CourtCommand::Kind::Line;
    c.element = element;
    c.from = {x1, y1};
    c.to = {x2, y2};
    c.penWidth = pen;
    c.colour = colour;
    return c;
}

CourtCommand arc(int element, QPointF centre, double radius, double start, double end, int pen,
                 QRgb colour, bool dashed = false)
{
    CourtCommand c;
    c.kind = CourtCommand::Kind::Arc;
    c.element = element;
    c.centre = centre;
    c.radius = radius;
    c.startAngle = start;
    c.endAngle = end;
    c.penWidth = pen;
    c.colour = colour;
    c.dashed = dashed;
    return c;
}

// Whole twips, halves to the even one (the default rounding mode).
int roundTwips(double v)
{
    const double r = std::nearbyint(v);
    // Written as a negated test so that NaN lands here too; casting such a value to int would be
    // undefined.
    if (!(r > -2147483648.0 && r < 2147483647.0))
        return 0;
    return int(r);
}

// Spaces alone count here, though leadingNumber() skips TABs as well: a shot text that begins with
// a TAB has the TAB as its mark and becomes NoShot.
bool isBlank(QChar c)
{
    return c == u' ';
}

QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// A position as the shot text writes it: plain decimal, no exponent.
QString decimalText(double v)
{
    // Fixed notation matters because leadingNumber() stops at an "e". The point shields the
    // integer's own zeros from the trimming: 100.0000 becomes "100.", then "100".
    QString s = QString::number(v, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}
} // namespace

CourtMetrics courtMetrics(double widthTwips)
{
    CourtMetrics m;
    m.width = widthTwips;
    // A width of 6445 gives a length of 5235, cx = 3222.5 and cy = 157.05 + 128.9 = 285.95.
    m.length = widthTwips * 5235.0 / 6445.0;
    m.cx = widthTwips / 2.0;
    m.cy = 0.03 * m.length + widthTwips / 50.0;
    return m;
}

QList<CourtCommand> courtCommands(double widthTwips)
{
    const CourtMetrics m = courtMetrics(widthTwips);
    const double W = m.width, L = m.length, cx = m.cx, cy = m.cy;
    const QRgb fg = kCourtForeground, white = kCourtWhite;
    QList<CourtCommand> out;
    out.reserve(24);

    // 1-2: backboard
    out << line(1, cx - W / 15, 0.025 * L, cx + W / 15, 0.025 * L, 1, fg)
        << line(1, cx - W / 15, 0.02 * L, cx + W / 15, 0.02 * L, 1, fg);
    out << line(2, cx - W / 15, 0.025 * L, cx - W / 15, 0.02 * L, 1, fg)
        << line(2, cx + W / 15, 0.025 * L, cx + W / 15, 0.02 * L, 1, fg);

    // 3: rim
    CourtCommand rim;
    rim.kind = CourtCommand::Kind::Circle;
    rim.element = 3;
    rim.centre = {cx, cy};
    rim.radius = W / 50;
    rim.penWidth = 1;
    rim.colour = fg;
    out << rim;

    // 4-6: free-throw line and circle; the half toward the basket is dashed
    const double ft = 0.43 * L;
    out << line(4, cx - W / 8, ft, cx + W / 8, ft, 2, white);
    out << arc(5, {cx, ft}, W / 8, kPi, 2 * kPi, 2, white);
    out << arc(6, {cx, ft}, W / 8, 0, kPi, 2, white, true);

    // 7: lane lines
    out << line(7, cx - W / 8, ft, cx - W / 8, 0, 2, white)
        << line(7, cx + W / 8, ft, cx + W / 8, 0, 2, white);

    // 8: lane marks, the three on the left, then the three on the right
    const double marks[] = {0.32 * L, 0.22 * L, 0.12 * L};
    for (double y : marks)
        out << line(8, cx - W / 8, y, cx - W / 7, y, 2, white);
    for (double y : marks)
        out << line(8, cx + W / 8, y, cx + W / 7, y, 2, white);

    // 9: the marks nearest the baseline drawn twice more, one and two twips up
    for (int k = 1; k <= 2; ++k) {
        const double y = 0.12 * L - k;
        out << line(9, cx - W / 8, y, cx - W / 7, y, 2, white)
            << line(9, cx + W / 8, y, cx + W / 7, y, 2, white);
    }

    // 10-11: three-point arc and its side lines
    const double arcY = L / 10.5;
    // At pi and 2 pi the arc is at height arcY, W / 2.5 either side of cx, just where the side
    // lines end.
    out << arc(10, {cx, arcY}, W / 2.5, kPi, 2 * kPi, 2, white);
    out << line(11, cx - W / 2.5, 0, cx - W / 2.5, arcY, 2, white)
        << line(11, cx + W / 2.5, 0, cx + W / 2.5, arcY, 2, white);
    return out;
}

QString effectiveShotText(const ShotInput &in)
{
    if (!in.eventText.contains(QLatin1String("Free Throw")))
        return in.shotCode;
    const CourtMetrics m = courtMetrics(in.pictureWidth);
    // Only the mark of the shot code survives. With W = 6445 and a ball 300 wide, "x" becomes
    // "x3072.5:2251.05", which ballPath() rounds to (3072, 2251). An empty code leaves a digit in
    // the mark's place, hence NoShot.
    return in.shotCode.left(1) + decimalText(m.cx - in.ballWidth / 2) + u':'
           + decimalText(0.43 * m.length);
}

BallPath ballPath(const ShotInput &in)
{
    BallPath p;
    p.pictureWidth = in.pictureWidth;
    p.ballWidth = in.ballWidth;
    p.ballHeight = in.ballHeight;

    const QString raw = effectiveShotText(in);
    // Compared before trimming: a text of blanks alone, or " 0", gets past this test and ends as
    // NoShot, not CourtOnly.
    if (raw.isEmpty() || raw == QLatin1String("0")) {
        p.kind = ShotKind::CourtOnly;
        return p;
    }
    const QString text = trimBlanks(raw);
    const QChar mark = text.isEmpty() ? QChar() : text[0];
    p.kind = mark == u'x' ? ShotKind::Made : mark == u'o' ? ShotKind::Missed : ShotKind::NoShot;

    // X up to the first ":", Y after it; a number out of the 16-bit range
    // leaves the coordinate at 0, as a failed statement would.
    const qsizetype colon = text.indexOf(u':');
    int x = 0, y = 0;
    if (colon >= 0) {
        // In "x1200:800" the colon is at 5, so four characters after the mark are read. The max()
        // keeps a colon at 0 from passing -1, which mid() takes as "to the end".
        x = numberInt16(QStringView(text).mid(1, std::max<qsizetype>(colon - 1, 0))).value_or(0);
        y = numberInt16(QStringView(text).mid(colon + 1)).value_or(0);
    }
    if (y < 50)
        y = 50;
    p.start = {x, y};

    const double delay = leadingNumber(in.stepDelay);
    // n is a 16-bit count: a delay above 16383 ms clamps it, none means no flight.
    const std::optional<qint16> n = toInt16(2 * delay);
    // A delay of 15 gives 30 steps and a hold of 7.5 ms. Negative delays give no steps.
    p.steps = n ? std::max<int>(*n, 0) : (delay > 0 ? 32767 : 0);
    p.holdMs = std::max(delay / 2, 0.0);
    p.reboundStop = 1;
    // n / 1.5 is whole only when 3 divides n: 30 steps stop the rebound at 20, while 31 let it run
    // down to 1.
    if (p.steps > 0 && p.steps % 3 == 0)
        p.reboundStop = p.steps * 2 / 3; // i == n / 1.5 exactly
    if (!p.animates())
        p.steps = 0;
    return p;
}

int BallPath::reboundCount() const
{
    if (kind != ShotKind::Missed || steps <= 0)
        return 0;
    // Both ends count: from 30 down to 20 is 11 placements, so that shot has 1 + 30 + 11 = 42 in
    // all.
    return steps - reboundStop + 1;
}

int BallPath::count() const
{
    if (!animates())
        return 0;
    return 1 + steps + reboundCount();
}

QPoint BallPath::at(int index) const
{
    if (index <= 0 || steps <= 0)
        return start;
    const CourtMetrics m = courtMetrics(pictureWidth);
    const double X = start.x(), Y = start.y(), n = steps;
    if (index <= steps) {
        // n is a double, so this is no integer division; f reaches exactly 1 at the last step.
        const double f = index / n;
        // The target is a top-left corner: half a ball back centres a made shot on the rim, while
        // a third leaves a missed one a sixth of its size right of and below the centre.
        const double tx = kind == ShotKind::Made ? m.cx - ballWidth / 2 : m.cx - ballWidth / 3;
        const double ty = kind == ShotKind::Made ? m.cy - ballHeight / 2 : m.cy - ballHeight / 3;
        return {roundTwips(X + f * (tx - X)), roundTwips(Y + f * (ty - Y))};
    }
    // Rebound toward a fixed point near (2900, 550), whatever the width.
    const int i = steps - (index - steps - 1);
    // The rebound reuses the flight's i, counting down: with 30 steps, index 31 has i = 30 and
    // index 41 has i = 20. At f = 1 the ball is 100 twips left of where the flight ended, and it
    // nears the fixed point as f shrinks.
    const double f = i / n;
    return {roundTwips(3000 + f * (m.cx - ballWidth / 3 - 3000) - 100),
            roundTwips(550 + f * (m.cy - ballHeight / 3 - 550))};
}

QList<int> BallPath::endPoints() const
{
    QList<int> out;
    if (!animates())
        return out;
    out << 0;
    if (steps > 0)
        out << steps;
    // A one-step miss has a single rebound placement, so its index appears twice: 0, 1, 2, 2.
    if (reboundCount() > 0)
        out << steps + 1 << steps + reboundCount();
    return out;
}

// Can grow to 65535 entries, for a miss with 32767 steps: the start, the flight and a rebound of
// equal length.
QList<QPoint> BallPath::points() const
{
    QList<QPoint> out;
    const int c = count();
    out.reserve(c);
    for (int k = 0; k < c; ++k)
        out << at(k);
    return out;
}

} // namespace amb
