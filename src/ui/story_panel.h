#pragma once
// The story of the game as far as the event on show: the score margin over
// the game and the shot chart on two tabs, the key moments beside them.
// Activating a key moment shows that event. It follows the Game: each change
// reads the rows up to the event on show (no spoilers), only the new ones
// when playback went on.
#include "court/story_pictures.h"
#include "model/game_story.h"

#include <QWidget>
#include <functional>

#include <QPushButton>

class QComboBox;
class QLabel;
class QListWidget;
class QTabWidget;

namespace amb {

class Game;

// The margin picture of a story; `shownRow` marks the event on show.
class GameFlowView : public QWidget
{
    Q_OBJECT
public:
    explicit GameFlowView(const GameStory &story, QWidget *parent = nullptr);
    void setShown(const TeamNames &teams, int shownRow);
    QSize sizeHint() const override { return {640, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const GameStory &m_story;
    TeamNames m_teams;
    int m_shownRow = 0;
};

// The shot chart of a story, for the filter chosen.
class ShotChartView : public QWidget
{
    Q_OBJECT
public:
    explicit ShotChartView(const GameStory &story, QWidget *parent = nullptr);
    void setShown(const TeamNames &teams, const ShotFilter &filter);
    QSize sizeHint() const override { return {640, 352}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const GameStory &m_story;
    TeamNames m_teams;
    ShotFilter m_filter;
};

class StoryPanel : public QWidget
{
    Q_OBJECT
public:
    // `showEvent` shows an event row as a step to it would.
    StoryPanel(Game &game, std::function<void(int row)> showEvent, QWidget *parent = nullptr);

    const GameStory &story() const { return m_story; }
    // Tells another game's story from now on.
    void setGame(Game &game);
    // Reads the game up to the event on show now (the panel does so after
    // each change of the game, once the event loop runs, while it is shown,
    // and when it is shown).
    void refresh();
    // The shot chart of `player`, listed even before a first attempt, with
    // the team of the rows that name the player (`team`, 0 the first and 1
    // the second, when no row does yet).
    void showShotsOf(const QString &player, int team);

    QTabWidget *tabs() const { return m_tabs; }
    QListWidget *keyMoments() const { return m_moments; }
    QComboBox *teamFilter() const { return m_team; }
    QComboBox *playerFilter() const { return m_player; }
    QLabel *shotCounts() const { return m_counts; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshSoon();
    void showMoments();
    void fillPlayers();
    void applyFilter();
    TeamNames teams() const;

    Game *m_game;
    std::function<void(int)> m_showEvent;
    GameStory m_story;
    QString m_lastRowText; // the last row read, to tell a row rewritten since
    bool m_refreshQueued = false;
    bool m_stale = false; // the game changed while the panel was hidden
    QTabWidget *m_tabs = nullptr;
    GameFlowView *m_flow = nullptr;
    ShotChartView *m_shots = nullptr;
    QListWidget *m_moments = nullptr;
    QComboBox *m_team = nullptr;
    QComboBox *m_player = nullptr;
    QLabel *m_counts = nullptr;
};

// Whether to offer catching up: a game first shown after it has started
// (its log already holds points) would otherwise be replayed from the top.
// Decided once per game, when its first rows come; withdrawn once taken or
// once playback has come to the last row anyway; a reset of the log (another
// game) decides again.
class CatchUpOffer : public QObject
{
    Q_OBJECT
public:
    explicit CatchUpOffer(Game &game, QObject *parent = nullptr);
    bool offered() const { return m_offered; }
    // Another game is shown: it is offered the catch-up on its own terms.
    void setGame(Game &game);
    // The offer was taken.
    void take() { setOffered(false); }

signals:
    void offeredChanged(bool offered);

private:
    void update();
    void setOffered(bool offered);

    Game *m_game;
    bool m_decided = false;
    bool m_offered = false;
};

// A caption on the window's tab strip that opens the story: placed in twips
// on the strip's design width, and moved with the strip as the window zooms.
class StoryTabButton : public QPushButton
{
    Q_OBJECT
public:
    StoryTabButton(const QString &text, QWidget *strip, int stripWidthTwips, const QRect &twips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    int m_stripWidthTwips;
    QRect m_twips;
};

} // namespace amb
