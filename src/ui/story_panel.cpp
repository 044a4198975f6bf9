/*
 * Retells a game's event log as a flow chart, a shot chart and a list of key moments.
 * Game::changed leads, at most once per turn of the event loop, to a refresh that reads the log
 * into the panel's one GameStory and then hands the views their names, row and filter; the views
 * paint from that same story. Activating a moment passes its log row to the callback given at
 * construction. Apart from the panel, CatchUpOffer judges whether the story is worth offering to
 * someone who is behind in the log, and StoryTabButton is a flat button that scales with its
 * strip.
 */
#include "ui/story_panel.h"

#include "format/game_log.h"

#include "model/game.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace amb {

namespace {

// Periods past regulation are counted from one again, so the first of them reads OT1. The moment's
// text is filled in last: a percent sign and digit inside it would otherwise be taken as a place
// for a later arg().
QString momentLine(const KeyMoment &m, const TeamNames &teams)
{
    const QString period =
        m.period <= GameStory::kRegulationPeriods
            ? QStringLiteral("P%1").arg(m.period)
            : QStringLiteral("OT%1").arg(m.period - GameStory::kRegulationPeriods);
    return QStringLiteral("%1 %2  %3-%4  %5")
        .arg(period, m.clock)
        .arg(m.first)
        .arg(m.second)
        .arg(keyMomentText(m, teams));
}

} // namespace

GameFlowView::GameFlowView(const GameStory &story, QWidget *parent)
    : QWidget(parent)
    , m_story(story)
{
    setAccessibleName(QStringLiteral("Game flow"));
}

// The story is not passed here, because painting reads the one bound at construction. Whoever
// changes that story has to call this for the change to be painted.
void GameFlowView::setShown(const TeamNames &teams, int shownRow)
{
    m_teams = teams;
    m_shownRow = shownRow;
    update();
}

void GameFlowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGameFlow(painter, QRectF(rect()), m_story, m_teams, m_shownRow);
}

ShotChartView::ShotChartView(const GameStory &story, QWidget *parent)
    : QWidget(parent)
    , m_story(story)
{
    setAccessibleName(QStringLiteral("Shot chart"));
}

void ShotChartView::setShown(const TeamNames &teams, const ShotFilter &filter)
{
    m_teams = teams;
    m_filter = filter;
    update();
}

void ShotChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintShotChart(painter, QRectF(rect()), m_story, m_teams, m_filter);
}

StoryPanel::StoryPanel(Game &game, std::function<void(int row)> showEvent, QWidget *parent)
    : QWidget(parent)
    , m_game(&game)
    , m_showEvent(std::move(showEvent))
{
    m_tabs = new QTabWidget;
    m_flow = new GameFlowView(m_story);
    m_tabs->addTab(m_flow, QStringLiteral("Game Flow"));

    auto *shotPage = new QWidget;
    m_team = new QComboBox;
    m_team->setAccessibleName(QStringLiteral("Team"));
    m_player = new QComboBox;
    m_player->setAccessibleName(QStringLiteral("Player"));
    m_counts = new QLabel;
    auto *filters = new QHBoxLayout;
    filters->addWidget(m_team);
    filters->addWidget(m_player);
    filters->addWidget(m_counts, 1);
    m_shots = new ShotChartView(m_story);
    auto *shotLayout = new QVBoxLayout(shotPage);
    shotLayout->setContentsMargins(4, 4, 4, 4);
    shotLayout->addLayout(filters);
    shotLayout->addWidget(m_shots, 1);
    m_tabs->addTab(shotPage, QStringLiteral("Shot Chart"));

    m_moments = new QListWidget;
    m_moments->setAccessibleName(QStringLiteral("Key moments"));
    auto *momentsBox = new QWidget;
    auto *momentsLayout = new QVBoxLayout(momentsBox);
    momentsLayout->setContentsMargins(0, 0, 0, 0);
    momentsLayout->addWidget(new QLabel(QStringLiteral("Key moments")));
    momentsLayout->addWidget(m_moments, 1);

    auto *split = new QSplitter;
    split->addWidget(m_tabs);
    split->addWidget(momentsBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({640, 320});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);

    // Each item carries its log row under Qt::UserRole, put there by showMoments(). The callback
    // may be empty.
    connect(m_moments, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (m_showEvent)
            m_showEvent(item->data(Qt::UserRole).toInt());
    });
    connect(m_team, &QComboBox::currentIndexChanged, this, [this] {
        fillPlayers();
        applyFilter();
    });
    connect(m_player, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_game, &Game::changed, this, &StoryPanel::refreshSoon);

    const TeamNames names = teams();
    // Filling the empty box moves its index from -1 to 0, which already runs fillPlayers() and
    // applyFilter(). The widgets those two use must therefore exist before this line.
    m_team->addItems({QStringLiteral("Both teams"), names[0], names[1]});
    refresh();
}

void StoryPanel::setGame(Game &game)
{
    if (&game == m_game)
        return;
    // Has to come before m_game is replaced, while the old game can still be named. A refresh
    // already queued will read the new game, as it looks at m_game when it runs.
    disconnect(m_game, nullptr, this, nullptr);
    m_game = &game;
    connect(m_game, &Game::changed, this, &StoryPanel::refreshSoon);
    m_story.reset();
    // An empty list also keeps refresh() from returning early when the new game stands at the same
    // row.
    m_moments->clear();
    {
        // Drops the old game's player, whom fillPlayers() would otherwise keep in the list. The
        // signal is held back because refresh() applies the filter itself.
        const QSignalBlocker block(m_player);
        m_player->setCurrentIndex(0);
    }
    refresh();
}

TeamNames StoryPanel::teams() const
{
    return {m_game->board().teams[0].name, m_game->board().teams[1].name};
}

void StoryPanel::refreshSoon()
{
    // Nobody sees a hidden panel: it reads the game when it is shown, not
    // at every event of a live game.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    // Many changes in one turn of the event loop cost one reading.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the reading, so that a change arriving during it can queue another one.
        m_refreshQueued = false;
        refresh();
    });
}

void StoryPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        refresh();
}

// Brings the story to the row on view and rebuilds the views only if something they show has
// moved. Going forward, say from row 10 to row 12, needs no reset; going back from 12 to 10 does.
void StoryPanel::refresh()
{
    m_stale = false;
    const GameTable &log = m_game->eventLog();
    // Row 0 is not an event, so a log of 5 rows ends at row 4, and a shown row of 10 is cut to 4.
    const int shown = std::min(m_game->shownRow(), log.rowCount() - 1);
    // Back to an earlier event, or a row read before rewritten by healing:
    // tell the story again from the first row.
    const int read = m_story.rowsRead();
    // The last row read is compared with the text remembered for it. The row count is tested
    // first, so that a log which has become shorter is not asked for a row it no longer has.
    const bool rewritten =
        read > 0 && (read >= log.rowCount() || log.rowText(read) != m_lastRowText);
    // Whose the "H" rows are follows the game's side marker.
    const bool homeFirst = sideMarkerIsHome(m_game->sides().marker);
    // Worked out before the setter below, which would wipe out the difference.
    const bool sidesChanged = homeFirst != m_story.homeRowsFirst();
    const bool changed = shown != read || rewritten || sidesChanged;
    m_story.setHomeRowsFirst(homeFirst);
    if (shown < read || rewritten || sidesChanged)
        m_story.reset();
    m_story.read(log, shown);
    m_lastRowText = m_story.rowsRead() > 0 ? log.rowText(m_story.rowsRead()).toString() : QString();

    const TeamNames names = teams();
    // Renaming the entries in place leaves the index alone, so the chosen team stays and no filter
    // signal is sent.
    if (m_team->itemText(1) != names[0] || m_team->itemText(2) != names[1]) {
        m_team->setItemText(1, names[0]);
        m_team->setItemText(2, names[1]);
    }
    // With no moments listed the views are filled even if nothing changed, which covers the first
    // call from the constructor.
    if (!changed && m_moments->count() > 0)
        return;
    m_flow->setShown(names, m_story.rowsRead());
    showMoments();
    fillPlayers();
    applyFilter();
}

void StoryPanel::showMoments()
{
    const TeamNames names = teams();
    const QList<KeyMoment> moments = m_story.keyMoments();
    m_moments->setUpdatesEnabled(false);
    m_moments->clear();
    for (const KeyMoment &m : moments) {
        auto *item = new QListWidgetItem(momentLine(m, names), m_moments);
        item->setData(Qt::UserRole, m.row);
        // A moment with a negative team belongs to neither side and keeps the list's own text
        // colour.
        if (m.team >= 0)
            item->setForeground(QColor::fromRgb(kTeamColours[size_t(m.team)]));
    }
    m_moments->setUpdatesEnabled(true);
    if (!moments.isEmpty())
        m_moments->scrollToBottom();
}

// Rebuilds the player list for the chosen team from the shots read so far, keeping the present
// choice. It does not apply the filter; callers do that next.
void StoryPanel::fillPlayers()
{
    // Entry 0, both teams, becomes -1; entries 1 and 2 become teams 0 and 1.
    const int team = m_team->currentIndex() - 1;
    const QString chosen = m_player->currentIndex() > 0 ? m_player->currentText() : QString();
    QStringList players;
    QSet<QString> seen;
    for (const FieldGoal &shot : m_story.fieldGoals()) {
        if ((team < 0 || shot.team == team) && !seen.contains(shot.player)) {
            seen.insert(shot.player);
            players.append(shot.player);
        }
    }
    // A player chosen from a panel stays listed before a first attempt.
    if (!chosen.isEmpty() && !seen.contains(chosen))
        players.append(chosen);
    players.sort();
    // Clearing and refilling move the index, and each move would run applyFilter() on a
    // half-filled list.
    const QSignalBlocker block(m_player);
    m_player->clear();
    m_player->addItem(QStringLiteral("All players"));
    m_player->addItems(players);
    // findText() gives -1 for a name that is not listed, which falls back to entry 0, all players.
    m_player->setCurrentIndex(std::max(0, m_player->findText(chosen)));
}

// Opens the shot chart on one player. The team passed in counts only if the player has no row in
// the log; otherwise the first such row decides, even one beyond the row on view.
void StoryPanel::showShotsOf(const QString &player, int team)
{
    refresh();
    const GameTable &log = m_game->eventLog();
    for (int row = 1; row < log.rowCount(); ++row) {
        if (log.cellView(row, eventcolumn::kPlayer).trimmed() == player) {
            const bool home = log.cellView(row, eventcolumn::kTeam).trimmed().startsWith(u'H');
            // Team 0 is the side whose rows come first: an H row gives 0 when home is first and 1
            // when it is not, and the other side's rows the reverse.
            team = home == m_story.homeRowsFirst() ? 0 : 1;
            break;
        }
    }
    {
        const QSignalBlocker block(m_team);
        m_team->setCurrentIndex(team + 1);
    }
    {
        const QSignalBlocker block(m_player);
        m_player->clear();
        // A short list with the player selected is enough for fillPlayers() to take the name as
        // the present choice.
        m_player->addItems({QStringLiteral("All players"), player});
        m_player->setCurrentIndex(1);
    }
    // Lists the team's players with the one chosen kept.
    fillPlayers();
    applyFilter();
    // The layout made the page the chart's parent, and that page is what the tab widget knows.
    m_tabs->setCurrentWidget(m_shots->parentWidget());
}

void StoryPanel::applyFilter()
{
    ShotFilter filter;
    filter.team = m_team->currentIndex() - 1;
    filter.player = m_player->currentIndex() > 0 ? m_player->currentText() : QString();
    const TeamNames names = teams();
    QStringList counts;
    for (int team = 0; team < 2; ++team) {
        if (filter.team >= 0 && filter.team != team)
            continue;
        const ShotCount count = countShots(m_story, team, filter.player);
        // A player is counted only for a team he has shot for. Three made of seven reads "3/7 FG";
        // with no attempts at all the label is empty.
        if (!filter.player.isEmpty() && count.attempted == 0)
            continue;
        counts << QStringLiteral("%1 %2/%3 FG")
                      .arg(filter.player.isEmpty() ? names[size_t(team)] : filter.player)
                      .arg(count.made)
                      .arg(count.attempted);
    }
    m_counts->setText(counts.join(QStringLiteral(", ")));
    m_shots->setShown(names, filter);
}

CatchUpOffer::CatchUpOffer(Game &game, QObject *parent)
    : QObject(parent)
    , m_game(&game)
{
    connect(m_game, &Game::changed, this, &CatchUpOffer::update);
    update();
}

void CatchUpOffer::setGame(Game &game)
{
    if (&game == m_game)
        return;
    disconnect(m_game, nullptr, this, nullptr);
    m_game = &game;
    connect(m_game, &Game::changed, this, &CatchUpOffer::update);
    // A game shown for another time decides again.
    m_decided = false;
    update();
}

// Decides once, when the log first has an event row, and after that can only withdraw the offer.
// With last row 40, row 12 on view and the game not live, it is offered if the story has any flow;
// once caught up, going back does not bring it back. A log emptied of events clears the decision.
void CatchUpOffer::update()
{
    const GameTable &log = m_game->eventLog();
    const int lastRow = log.rowCount() - 1;
    if (lastRow < 1) {
        m_decided = false;
        setOffered(false);
        return;
    }
    const bool caughtUp = m_game->position().live || m_game->shownRow() >= lastRow;
    if (!m_decided) {
        m_decided = true;
        // A story of its own, read to the end of the log, since the panel's stops at the row on
        // view.
        GameStory story;
        story.read(log, lastRow);
        setOffered(!story.flow().isEmpty() && !caughtUp);
    } else if (m_offered && caughtUp) {
        setOffered(false);
    }
}

void CatchUpOffer::setOffered(bool offered)
{
    if (offered == m_offered)
        return;
    m_offered = offered;
    emit offeredChanged(offered);
}

// The rectangle is in twips within a strip that is stripWidthTwips wide, which must not be zero
// because place() divides by it.
StoryTabButton::StoryTabButton(const QString &text, QWidget *strip, int stripWidthTwips,
                               const QRect &twips)
    : QPushButton(text, strip)
    , m_stripWidthTwips(stripWidthTwips)
    , m_twips(twips)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(QStringLiteral("QPushButton { color: rgb(0, 0, 64); border: none; }"
                                 "QPushButton:hover { text-decoration: underline; }"));
    strip->installEventFilter(this);
    place();
}

bool StoryTabButton::eventFilter(QObject *watched, QEvent *event)
{
    // The strip already has its new width when this event arrives. The event is passed on, so the
    // strip still handles it.
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QPushButton::eventFilter(watched, event);
}

// One scale, taken from the width, serves both directions. A strip of 9000 twips shown 600 pixels
// wide turns 1500 x 300 twips into 100 x 20 pixels, with a font of 12 pixels; the font never goes
// below 8.
void StoryTabButton::place()
{
    const QWidget *strip = parentWidget();
    const double scale = double(strip->width()) / m_stripWidthTwips;
    setGeometry(QRectF(m_twips.left() * scale, m_twips.top() * scale, m_twips.width() * scale,
                       m_twips.height() * scale)
                    .toRect());
    QFont f = strip->font();
    f.setPixelSize(std::max(8, int(m_twips.height() * scale * 0.62)));
    f.setBold(false);
    setFont(f);
}

} // namespace amb
