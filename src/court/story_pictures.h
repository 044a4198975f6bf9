#pragma once
// The story of a game as pictures: the score margin over the game, and every
// field-goal attempt at its spot on the half court. Painted with a QPainter
// into any rectangle, so the window, the tests and the command line's
// exported files draw the same picture.
#include "model/game_story.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <array>

class QPainter;

namespace amb {

// Each team's colour in both pictures: the first team's, the second's.
inline constexpr std::array<QRgb, 2> kTeamColours = {0xff1f5fa8, 0xffc8471e};

using TeamNames = std::array<QString, 2>;

// Where the margin picture puts its points. Scoring event i of the flow
// stands at x(i); the tip-off (0-0) at x(-1), the left edge of the plot. The
// first team's lead goes up from the zero line, the second team's down.
class FlowLayout
{
public:
    FlowLayout(const GameStory &story, const QRectF &area);
    QRectF plot() const { return m_plot; }
    double zeroY() const { return m_zeroY; }
    double x(int index) const;
    double y(int margin) const { return m_zeroY - margin * m_pointHeight; }
    QPointF point(int index) const; // the margin after scoring event index
    // The index of the last scoring event at or before `row`; -1 for none.
    int indexAtRow(int row) const;
    int largestMargin() const { return m_largest; }

private:
    const GameStory &m_story;
    QRectF m_plot;
    double m_zeroY = 0;
    double m_pointHeight = 1;
    int m_largest = 5; // points from the zero line to the top at least
};

// The margin over the game: periods marked, the zero line, runs shaded in
// the running team's colour, lead changes, ties and the largest leads
// marked, and a line at `shownRow` (no line for 0).
void paintGameFlow(QPainter &painter, const QRectF &area, const GameStory &story,
                   const TeamNames &teams, int shownRow);

// Which attempts the shot chart shows: one team's (or both, -1), and of
// them one player's (or all, empty).
struct ShotFilter {
    int team = -1;
    QString player;
    bool passes(const FieldGoal &shot) const
    {
        return (team < 0 || shot.team == team) && (player.isEmpty() || shot.player == player);
    }
};

struct ShotCount {
    int made = 0;
    int attempted = 0;
};
ShotCount countShots(const GameStory &story, int team, const QString &player = {});

// The court picture (5775 x 3180 twips) fitted into `area`, centred, its
// shape kept; a shot's mark stands at the ball's centre on that picture.
QRectF courtRect(const QRectF &area);
QPointF shotMarkCentre(const QPoint &spot, const QRectF &court);

// The half court with every attempt the filter passes: made ones filled,
// missed ones as rings, in their team's colour; each team's made/attempted
// (of the filter's player when one is chosen) written along the top.
void paintShotChart(QPainter &painter, const QRectF &area, const GameStory &story,
                    const TeamNames &teams, const ShotFilter &filter = {});

enum class StoryPicture { Flow, Shots };
// One picture on a white image `size` logical pixels large.
QImage renderStoryPicture(StoryPicture picture, const QSize &size, const GameStory &story,
                          const TeamNames &teams, int shownRow = 0, const ShotFilter &filter = {});

} // namespace amb
