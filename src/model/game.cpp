/*
 * Holds the state of one game and reports what changed in it. Setters compare the new value with
 * the stored one and hand the parts that differ to touch(), which emits changed at once or, while
 * an Edit lives, gathers them in m_pending until the outermost Edit ends. The small board edits
 * change a copy and pass it through setBoard(), so the board is compared in one place. The kept
 * feed moments and the cached tally stand apart: they are looked up by event row and send no
 * signal.
 */
#include "model/game.h"

#include <algorithm>

namespace amb {

QChar panelTeam(const QString &header)
{
    if (header == QLatin1String("Home"))
        return u'H';
    if (header == QLatin1String("Visitor"))
        return u'V';
    return {};
}

bool belongsLeft(QStringView line, const QString &leftHeader)
{
    const QChar team = panelTeam(leftHeader);
    // A header such as the default "Player" gives no letter, so every row then goes right. front()
    // needs a non-empty view, hence the test before it.
    return !team.isNull() && !line.isEmpty() && line.front() == team;
}

Game::Game(QObject *parent)
    : QObject(parent)
{
    // table() dereferences the slot of an id unchecked, so each GameTableId needs its table made
    // here.
    m_tables[int(GameTableId::EventsLeft)] = std::make_unique<GameTable>(7);
    m_tables[int(GameTableId::EventsRight)] = std::make_unique<GameTable>(7);
    m_tables[int(GameTableId::EventLog)] = std::make_unique<GameTable>(11);
    m_tables[int(GameTableId::StatHome)] = std::make_unique<GameTable>(21);
    m_tables[int(GameTableId::StatVisitor)] = std::make_unique<GameTable>(21);
}

Game::~Game() = default;

Game::Edit::Edit(Game &game)
    : m_game(game)
{
    ++m_game.m_editDepth;
}

Game::Edit::~Edit()
{
    // Nested edits only lower the count; the one that brings it to 0 emits, and stays silent if
    // nothing changed.
    if (--m_game.m_editDepth == 0 && m_game.m_pending) {
        const GameChange change{m_game.m_pending};
        m_game.m_pending = {};
        emit m_game.changed(change);
    }
}

void Game::touch(GameParts parts)
{
    if (!parts)
        return;
    m_pending |= parts;
    if (m_editDepth == 0) {
        const GameChange change{m_pending};
        // Cleared before the signal, so a slot that changes the game again reports its own parts
        // and not these a second time.
        m_pending = {};
        emit changed(change);
    }
}

void Game::setBoard(const Scoreboard &board)
{
    GameParts parts;
    for (int t = 0; t < 2; ++t) {
        if (board.teams[t].name != m_board.teams[t].name)
            parts |= GamePart::Teams;
        TeamBoard a = board.teams[t];
        TeamBoard b = m_board.teams[t];
        // With the names made equal, the comparison covers the other team fields: a new name alone
        // reports Teams, not Scoreboard.
        a.name = b.name;
        if (!(a == b))
            parts |= GamePart::Scoreboard;
    }
    if (board.clock != m_board.clock || board.period != m_board.period)
        parts |= GamePart::Scoreboard;
    if (board.players != m_board.players)
        parts |= GamePart::Players;
    m_board = board;
    touch(parts);
}

void Game::setLineScore(const LineScore &lineScore)
{
    if (lineScore == m_lineScore)
        return;
    m_lineScore = lineScore;
    touch(GamePart::LineScore);
}

void Game::setSides(const Sides &sides)
{
    if (sides == m_sides)
        return;
    m_sides = sides;
    touch(GamePart::Sides);
}

void Game::setTeamName(int team, const QString &name)
{
    Scoreboard board = m_board;
    // The index is not checked: team must be 0 or 1.
    board.teams[size_t(team)].name = name;
    setBoard(board);
}

void Game::setScores(const QString &first, const QString &second)
{
    Scoreboard board = m_board;
    board.teams[0].score = first;
    board.teams[1].score = second;
    setBoard(board);
}

void Game::setPeriod(const QString &period)
{
    Scoreboard board = m_board;
    board.period = period;
    setBoard(board);
}

void Game::setClock(const QString &clock)
{
    Scoreboard board = m_board;
    board.clock = clock;
    setBoard(board);
}

void Game::setPlayerName(int slot, const QString &name)
{
    Scoreboard board = m_board;
    board.players[size_t(slot)].name = name;
    setBoard(board);
}

void Game::setPosition(PlayPosition position)
{
    ++m_positionSets;
    if (position == m_position)
        return;
    m_position = position;
    touch(GamePart::Position);
}

void Game::setOver(bool over)
{
    if (over == m_over)
        return;
    m_over = over;
    touch(GamePart::Scoreboard);
}

void Game::setAtLiveEnd(bool live)
{
    if (live == m_atLiveEnd)
        return;
    m_atLiveEnd = live;
    touch(GamePart::LiveMark);
}

void Game::setUpdateCountdown(std::optional<int> seconds)
{
    if (seconds == m_countdown)
        return;
    m_countdown = seconds;
    touch(GamePart::Countdown);
}

void Game::setFeedUpdates(const FeedUpdates &updates)
{
    if (updates == m_updates)
        return;
    m_updates = updates;
    touch(GamePart::Health);
}

void Game::setStopRequested(bool stop)
{
    if (stop == m_stop)
        return;
    m_stop = stop;
    touch(GamePart::StopRequest);
}

} // namespace amb

namespace amb {

namespace {
// A hostile feed naming ever other counts cannot make the kept moments grow
// without bound: past this many, every other older one goes.
constexpr size_t kMaxFeedMoments = 2048;
} // namespace

void Game::keepFeedMoment(FeedMoment moment)
{
    const int events = moment.events;
    m_moments.insert_or_assign(events, std::move(moment));
    if (m_moments.size() <= kMaxFeedMoments)
        return;
    bool drop = false;
    // Walks from the oldest moment up to the one just stored, keeping the first and dropping the
    // second in turn. With keys 1 to 5 and 5 just stored, 2 and 4 go and 1, 3 and 5 stay. erase()
    // returns the next entry, so the walk stays valid.
    for (auto it = m_moments.begin(); it != m_moments.end() && it->first != events;) {
        it = drop ? m_moments.erase(it) : std::next(it);
        drop = !drop;
    }
}

const FeedMoment *Game::feedMomentAt(int row) const
{
    // Finds the first moment after row, then steps back one. With moments at 10 and 20, row 15
    // gives 10, row 20 gives 20 and row 5 gives null. The pointer lasts until that moment is
    // dropped or cleared.
    auto after = m_moments.upper_bound(row);
    if (after == m_moments.begin())
        return nullptr;
    return &std::prev(after)->second;
}

const FeedMoment *Game::latestFeedMoment() const
{
    return m_moments.empty() ? nullptr : &m_moments.rbegin()->second;
}

const GameTally &Game::tallyAt(int row) const
{
    const GameTable &log = eventLog();
    // Rows appended since keep the tally; a row it added up that changed
    // (healing rewrites rows) starts it again.
    if (row < m_tally.rows() || !log.rowsUnchangedSince(m_tallyRevision, m_tally.rows()))
        m_tally = GameTally();
    m_tallyRevision = log.revision();
    // A row past the log's end stops at its last row. With 40 rows added up, asking for 43 adds 41
    // to 43, while asking for 30 starts again, as a tally cannot go back. The result is the shared
    // cache, which a later call may change.
    const int last = std::min(row, log.rowCount() - 1);
    for (int r = m_tally.rows() + 1; r <= last; ++r)
        m_tally.add(log.rowText(r));
    return m_tally;
}

} // namespace amb
