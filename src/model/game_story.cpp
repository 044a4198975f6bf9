/*
 * Reads the event log row by row and derives the story of the game: score changes, lead changes,
 * ties, runs, largest leads, late scores, period ends and field goals. read() goes on after the
 * last row it has read, and readRow() compares the row's score with the last one seen, so rows
 * must come in order and reset() is needed before rows already read can count anew. keyMoments()
 * merges the separate lists into one ordered by row, and keyMomentText() words an entry for
 * display.
 */
#include "model/game_story.h"

#include "base/number_rule.h"
#include "format/feed_format.h"
#include "format/game_log.h"

#include <algorithm>

namespace amb {

namespace {

// The cells of a row up to the shot column; those the row lacks stay empty.
struct RowCells {
    std::array<QStringView, eventcolumn::kShot + 1> cell;
    int count = 0;
};

// The cells are views into line and last no longer than its text. Empty cells count: "a\t\tb"
// gives three, the middle one empty, and an empty line gives one.
RowCells splitRow(QStringView line)
{
    RowCells out;
    const QChar *const begin = line.data();
    const QChar *const end = begin + line.size();
    const QChar *start = begin;
    for (const QChar *p = begin;; ++p) {
        // The end is tested before the character is read, as end points past the text.
        if (p == end || *p == u'\t') {
            out.cell[size_t(out.count++)] = QStringView(start, p);
            // Stops once the array is full; later cells of the row are ignored.
            if (p == end || out.count == int(out.cell.size()))
                break;
            start = p + 1;
        }
    }
    return out;
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

int number(QStringView text)
{
    // Text that is no number counts as 0, so callers that must tell a blank cell from a zero test
    // for it first.
    return numberInt16(text).value_or(0);
}

} // namespace

int GameStory::NumberCell::read(QStringView cell)
{
    // Neighbouring rows mostly repeat period and score, so equal text reuses the parsed value.
    // known forces the first parse, when an empty cell would already match the empty text.
    if (!known || cell != text) {
        value = number(cell);
        text = cell;
        known = true;
    }
    return value;
}

void GameStory::reset()
{
    // readShot() needs this to tell which team is first, so it survives while all that was
    // gathered from rows is dropped.
    const bool homeIsFirst = m_homeIsFirst;
    *this = GameStory();
    m_homeIsFirst = homeIsFirst;
}

void GameStory::read(const GameTable &log, int lastRow)
{
    // Row 0 is not an event row, so the last row is one less than the count.
    lastRow = std::min(lastRow, log.rowCount() - 1);
    // The rows' texts may have changed since the last reading.
    m_period = {};
    m_firstScore = {};
    m_secondScore = {};
    // A long reading (a whole log) reserves room for its scoring events and
    // shots, about every other row; a poll's few rows grow the lists as usual.
    const int rows = lastRow - m_rowsRead;
    if (rows > 1000) {
        m_flow.reserve(m_flow.size() + rows / 2);
        m_fieldGoals.reserve(m_fieldGoals.size() + rows / 3);
    }
    for (int row = m_rowsRead + 1; row <= lastRow; ++row)
        readRow(log, row);
    // A lastRow before the rows already read reads nothing and does not move the mark back, so no
    // row is counted twice.
    m_rowsRead = std::max(m_rowsRead, lastRow);
}

void GameStory::endPeriod(const GameTable &log)
{
    // A period ends once: after an "End of" row has closed it, the new period number on the next
    // row finds nothing open.
    if (!m_periodOpen)
        return;
    m_periodOpen = false;
    KeyMoment end = m_lastRow;
    end.kind = KeyMoment::Kind::PeriodEnd;
    // readRow() does not keep the clock in m_lastRow, so its text is copied here, for the closing
    // row alone.
    end.clock = splitRow(log.rowText(end.row)).cell[eventcolumn::kClock].toString();
    m_periodEnds.append(end);
}

void GameStory::readRow(const GameTable &log, int row)
{
    using namespace eventcolumn;
    const RowCells cells = splitRow(log.rowText(row));
    // A blank score would read as 0 and look like a drop in the score. Such a row is passed over
    // whole, its shot and any period end included.
    if (cells.count <= kSecondScore || isBlank(cells.cell[kFirstScore])
        || isBlank(cells.cell[kSecondScore]))
        return;
    const int period = m_period.read(cells.cell[kPeriod]);
    const QStringView clock = cells.cell[kClock];
    const int first = m_firstScore.read(cells.cell[kFirstScore]);
    const int second = m_secondScore.read(cells.cell[kSecondScore]);

    // A new period number ends the one before at its last row, unless an
    // end row has done so already.
    if (m_periodOpen && period != m_lastRow.period)
        endPeriod(log);
    m_periodOpen = true;
    m_lastRow.row = row;
    m_lastRow.period = period;
    m_lastRow.first = first;
    m_lastRow.second = second;

    // Gains are measured from the last change of score and are negative when a score is lowered.
    const int firstGain = first - m_first;
    const int secondGain = second - m_second;
    if (firstGain != 0 || secondGain != 0) {
        m_first = first;
        m_second = second;
        const QString clockText = clock.toString();
        // At most one point per row, in rising row order; the binary searches in keyMoments() rely
        // on this.
        m_flow.append(FlowPoint{row, period, clockText, first, second});
        const auto moment = [&](KeyMoment::Kind kind, int team) {
            return KeyMoment{kind, row, period, clockText, first, second, team};
        };

        const int leader = first > second ? 0 : second > first ? 1 : -1;
        if (leader < 0) {
            m_ties.append(moment(KeyMoment::Kind::Tie, -1));
        } else {
            // A tie leaves m_leader alone, so 10-8, 10-10, 12-10 is no lead change, but 10-8,
            // 10-10, 10-12 is one. The first lead of the game is none either.
            if (m_leader >= 0 && leader != m_leader)
                m_leadChanges.append(moment(KeyMoment::Kind::LeadChange, leader));
            m_leader = leader;
            const int lead = std::abs(first - second);
            LargestLead &largest = m_largest[size_t(leader)];
            // Only a greater lead replaces the old one, so the row kept is where that margin was
            // first reached.
            if (lead > largest.points)
                largest = LargestLead{lead, row, period, clockText};
        }

        // One team up, the other unchanged: a run goes on or starts. Anything
        // else (both scored, a score went down) ends the run going on.
        const int scorer = firstGain > 0 && secondGain == 0   ? 0
                           : secondGain > 0 && firstGain == 0 ? 1
                                                              : -1;
        // Any change of score counts here, also one with no single scorer, which gets team -1.
        if (period >= kRegulationPeriods && clockTimeLeft(clock) <= kLateSeconds)
            m_lateScores.append(moment(KeyMoment::Kind::LateScore, scorer));
        // A different scorer starts a run at this row with 0 points, and the gain is added below.
        // With -1 the run stays empty and is never listed.
        if (scorer != m_runTeam) {
            m_runTeam = scorer;
            m_runListed = false;
            m_run = ScoringRun{scorer, 0, row, period, clockText, row, period, clockText};
        }
        if (scorer >= 0) {
            m_run.points += scorer == 0 ? firstGain : secondGain;
            m_run.toRow = row;
            m_run.toPeriod = period;
            m_run.toClock = clockText;
            // A listed run keeps growing in its own entry: gains of 3, 2 and 3 make 3, 5 and 8
            // points, but one entry from the moment kRunPoints is reached.
            if (m_runListed)
                m_runs.last() = m_run;
            else if (m_run.points >= kRunPoints) {
                m_runs.append(m_run);
                m_runListed = true;
            }
        }
    }

    if (cells.count > kShot)
        readShot(cells.cell[kTeam], cells.cell[kPlayer], cells.cell[kEvent], cells.cell[kShot],
                 row);
    // The first letter is a quick test that spares most rows the longer comparison. m_lastRow is
    // already this row, so the period ends here with this score.
    const QStringView event = cells.cell[kEvent];
    if (!event.isEmpty() && (event.front() == u'E' || event.front() == u'e')
        && event.startsWith(u"End of", Qt::CaseInsensitive))
        endPeriod(log);
}

void GameStory::readShot(QStringView team, QStringView player, QStringView event, QStringView shot,
                         int row)
{
    // Both sides of the colon need text: "12:30" gives the spot (12, 30), while ":30", "12:" and a
    // cell without a colon give no shot.
    const qsizetype colon = shot.indexOf(u':');
    if (colon <= 0 || colon + 1 >= shot.size())
        return;
    const bool made = event.trimmed().startsWith(u"Made", Qt::CaseInsensitive);
    if ((!made && !event.trimmed().startsWith(u"Missed", Qt::CaseInsensitive))
        || event.contains(u"Free Throw"))
        return;
    const QPoint spot(number(shot.first(colon)), number(shot.sliced(colon + 1)));
    const bool home = team.trimmed().startsWith(u'H');
    m_fieldGoals.append(
        FieldGoal{row, home == m_homeIsFirst ? 0 : 1, made, spot, player.toString()});
}

QList<KeyMoment> GameStory::keyMoments() const
{
    QList<KeyMoment> out;
    out.reserve(m_leadChanges.size() + m_ties.size() + m_runs.size() + 2 + m_lateScores.size()
                + m_periodEnds.size());
    out += m_leadChanges;
    out += m_ties;
    for (const ScoringRun &run : m_runs) {
        // A run is placed at its last scoring row, not where it began.
        KeyMoment m{KeyMoment::Kind::Run, run.toRow, run.toPeriod, run.toClock};
        m.team = run.team;
        m.points = run.points;
        // The score when the run's last points went up.
        const auto at = std::lower_bound(m_flow.cbegin(), m_flow.cend(), run.toRow,
                                         [](const FlowPoint &p, int row) { return p.row < row; });
        if (at != m_flow.cend()) {
            m.first = at->first;
            m.second = at->second;
        }
        out.append(m);
    }
    for (int team = 0; team < 2; ++team) {
        const LargestLead &lead = m_largest[size_t(team)];
        // Zero points means this team has never led.
        if (lead.points == 0)
            continue;
        KeyMoment m{KeyMoment::Kind::LargestLead, lead.row, lead.period, lead.clock};
        m.team = team;
        m.points = lead.points;
        const auto at = std::lower_bound(m_flow.cbegin(), m_flow.cend(), lead.row,
                                         [](const FlowPoint &p, int row) { return p.row < row; });
        if (at != m_flow.cend()) {
            m.first = at->first;
            m.second = at->second;
        }
        out.append(m);
    }
    out += m_lateScores;
    out += m_periodEnds;
    // Moments of one row follow the order of the Kind values, and equal ones keep the order in
    // which they were added.
    std::stable_sort(out.begin(), out.end(), [](const KeyMoment &a, const KeyMoment &b) {
        return a.row != b.row ? a.row < b.row : a.kind < b.kind;
    });
    return out;
}

QString periodName(int period)
{
    if (period <= GameStory::kRegulationPeriods)
        return QStringLiteral("period %1").arg(period);
    // The first period past regulation is plain "overtime", the second "overtime 2".
    const int overtime = period - GameStory::kRegulationPeriods;
    return overtime == 1 ? QStringLiteral("overtime") : QStringLiteral("overtime %1").arg(overtime);
}

QString keyMomentText(const KeyMoment &m, const std::array<QString, 2> &teams)
{
    // Team -1 stands for no single team and must not be used as an index.
    const QString team = m.team >= 0 ? teams[size_t(m.team)] : QString();
    switch (m.kind) {
    case KeyMoment::Kind::LeadChange:
        return QStringLiteral("%1 take the lead").arg(team);
    case KeyMoment::Kind::Tie:
        return QStringLiteral("Tied");
    case KeyMoment::Kind::Run:
        return QStringLiteral("%1 %2-0 run").arg(team).arg(m.points);
    case KeyMoment::Kind::LargestLead:
        return QStringLiteral("%1 largest lead, %2").arg(team).arg(m.points);
    case KeyMoment::Kind::LateScore:
        return m.team >= 0 ? QStringLiteral("%1 score").arg(team) : QStringLiteral("Score");
    case KeyMoment::Kind::PeriodEnd:
        return QStringLiteral("End of %1").arg(periodName(m.period));
    }
    return {};
}

} // namespace amb
