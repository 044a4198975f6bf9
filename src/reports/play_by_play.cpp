/*
 * Builds the play-by-play listing as one text from the rows of the event log. BuildPlayByPlay
 * walks the rows in order, starts a heading block when the period changes, and writes one line per
 * listed event: home events on the left, time and score in the middle, other events on the right.
 * Text goes through Listing, which writes without bounds checks, so reserveLine has to come before
 * the pieces of a line. Field keeps the columns at fixed widths. A number outside 16 bits or a
 * listing over its maximum length ends the build as failed.
 */
#include "reports/play_by_play.h"

#include "base/number_rule.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace amb {

namespace {

// Event columns the listing reads.
enum Column {
    Team = 0,
    Player = 3,
    Event = 4,
    Period = 5,
    Clock = 6,
    FirstScore = 7,
    SecondScore = 8
};
constexpr int kColumnsRead = 9;

constexpr qsizetype kHomeDescriptionWidth = 46;
constexpr qsizetype kVisitorDescriptionWidth = 36;
constexpr qsizetype kTimeScoreWidth = 20;
constexpr qsizetype kHomeNameWidth = 35;
constexpr qsizetype kRuleWidth = 82;
constexpr qsizetype kLineEnd = 2;
// Longest event line: blanks, time/score field, visitor description.
constexpr qsizetype kEventLineMax =
    kHomeDescriptionWidth + kTimeScoreWidth + kVisitorDescriptionWidth + kLineEnd;

constexpr QStringView kPlayByPlay = u"Play-by-Play";
constexpr QStringView kSubIn = u"Sub In";
constexpr QStringView kSubOut = u"Sub Out";
constexpr QStringView kStart = u"Start";

// The listing under construction: one buffer that grows only when a line
// would not fit, written through a raw pointer.
class Listing
{
public:
    Listing(QStringView kept, qsizetype expected)
    {
        m_text.resize(std::max<qsizetype>(expected, kept.size() + 256));
        m_data = m_text.data();
        put(kept);
    }

    // Makes room for a line of at most n characters; false when the line
    // could take the listing past its bound.
    [[nodiscard]] bool reserveLine(qsizetype n)
    {
        if (m_size + n > kPlayByPlayMaxLength)
            return false;
        if (m_size + n <= m_text.size())
            return true;
        // Doubling keeps reallocations few, and the check above ensures that the cap still leaves
        // room for the line. The resize can move the buffer, so m_data must be fetched again
        // before the next write.
        m_text.resize(std::min(std::max(m_text.size() * 2, m_size + n), kPlayByPlayMaxLength));
        m_data = m_text.data();
        return true;
    }

    void put(QStringView s)
    {
        // Most pieces are a few characters: copy them in two overlapping
        // fixed-size moves, which compile to plain loads and stores.
        char *to = reinterpret_cast<char *>(m_data + m_size);
        const char *from = reinterpret_cast<const char *>(s.data());
        const size_t bytes = size_t(s.size()) * sizeof(QChar);
        if (bytes >= 16 && bytes <= 32) {
            // For 10 characters, 20 bytes, the first move covers bytes 0 to 15 and the second 4 to
            // 19; the overlap writes the same values twice.
            std::memcpy(to, from, 16);
            std::memcpy(to + bytes - 16, from + bytes - 16, 16);
        } else if (bytes >= 8 && bytes < 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + bytes - 8, from + bytes - 8, 8);
        } else if (bytes >= 4 && bytes < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + bytes - 4, from + bytes - 4, 4);
        } else if (bytes == 2) {
            std::memcpy(to, from, 2);
        } else if (bytes > 32) {
            std::memcpy(to, from, bytes);
        }
        m_size += s.size();
    }
    // A literal: its length is known here, so a plain loop does.
    template<size_t N>
    void put(const char16_t (&text)[N])
    {
        putShort(text, N - 1);
    }
    void putShort(const char16_t *text, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            m_data[m_size + i] = QChar(text[i]);
        m_size += n;
    }
    void fill(QChar c, qsizetype n)
    {
        if (n <= 0)
            return;
        std::fill_n(m_data + m_size, n, c);
        m_size += n;
    }
    void blanks(qsizetype n) { fill(QChar(u' '), n); }
    void endLine() { put(u"\r\n"); }

    qsizetype size() const { return m_size; }

    QString take()
    {
        // The buffer may be longer than the text written, so the unused tail is cut before the
        // text is handed over. Nothing may be put into the listing after this.
        m_text.truncate(m_size);
        return std::move(m_text);
    }

private:
    QString m_text;
    QChar *m_data = nullptr;
    qsizetype m_size = 0;
};

// Writes a 16-bit value in decimal (at most six characters) and returns the length.
qsizetype decimal(char16_t *to, int value)
{
    // Digits come out lowest first and are copied back in reverse: -120 collects 0, 2, 1 and is
    // written as -120. The target needs room for six characters, as -32768 takes.
    char16_t digits[8];
    int n = 0;
    unsigned magnitude = value < 0 ? unsigned(-value) : unsigned(value);
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    qsizetype length = 0;
    if (value < 0)
        to[length++] = u'-';
    while (n > 0)
        to[length++] = digits[--n];
    return length;
}

// A field of fixed width written in parts: each part is cut to what is left,
// finish() fills the rest with blanks.
class Field
{
public:
    Field(Listing &out, qsizetype width)
        : m_out(out)
        , m_left(width)
    {
    }
    Field &operator<<(QStringView s)
    {
        // With 5 places left, an 8-character piece loses its last 3 and later pieces add nothing,
        // so the next column stays in place once finish() has run.
        const qsizetype n = std::min(s.size(), m_left);
        m_out.put(s.first(n));
        m_left -= n;
        return *this;
    }
    template<size_t N>
    Field &operator<<(const char16_t (&text)[N])
    {
        putShort(text, N - 1);
        return *this;
    }
    void putShort(const char16_t *text, qsizetype n)
    {
        n = std::min(n, m_left);
        m_out.putShort(text, n);
        m_left -= n;
    }
    Field &blanks(qsizetype n)
    {
        n = std::min(n, m_left);
        m_out.blanks(n);
        m_left -= n;
        return *this;
    }
    void finish() { m_out.blanks(m_left); }

private:
    Listing &m_out;
    qsizetype m_left;
};

// The cells of one stored row, split in one scan instead of a search per cell.
std::array<QStringView, kColumnsRead> splitRow(QStringView line)
{
    // The cells are views into line, so its text must outlive them. Cells that a short row lacks
    // stay empty.
    std::array<QStringView, kColumnsRead> cells{};
    const QChar *p = line.data();
    const QChar *const end = p + line.size();
    const QChar *start = p;
    int c = 0;
    for (; p != end; ++p) {
        if (*p == u'\t') {
            cells[size_t(c)] = QStringView(start, p);
            if (++c == kColumnsRead)
                return cells;
            start = p + 1;
        }
    }
    cells[size_t(c)] = QStringView(start, end);
    return cells;
}

// A cell of digits only, what score and period cells nearly always hold, is
// read here; anything else goes through the number rule, whose text
// conversion would triple the time of a long listing.
double cellNumber(QStringView cell)
{
    // Nine digits give at most 999999999, which fits an int; ten could overflow it.
    if (cell.isEmpty() || cell.size() > 9)
        return leadingNumber(cell);
    int value = 0;
    for (const QChar c : cell) {
        if (c < u'0' || c > u'9')
            return leadingNumber(cell);
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

qsizetype firstColon(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u':')
            return i;
    return -1;
}

// A score as listed: one leading blank for a one-character score.
void putScore(Field &field, QStringView score)
{
    if (score.size() == 1)
        field.blanks(1);
    field << score;
}

} // namespace

// A failure inside the row loop returns the text written so far, with the row and column last
// being read, so a caller can tell where the build stopped. A selection is set only on success.
PlayByPlayResult BuildPlayByPlay(const GameTable &eventLog, QStringView firstTeam,
                                 QStringView secondTeam, QStringView sideMarker,
                                 QStringView previousText)
{
    PlayByPlayResult result;

    // A previous listing is replaced; anything else (the user's own text) is
    // kept and the listing follows it.
    QStringView kept;
    int selectionMark = 0;
    if (!previousText.contains(kPlayByPlay)) {
        kept = previousText;
        // The mark has to fit 16 bits: 32667 kept characters give 32767 and pass, one more fails
        // and returns the previous text unchanged.
        const auto mark = toInt16(double(kept.size()) + 100);
        if (!mark) {
            result.text = previousText.toString();
            result.failed = true;
            return result;
        }
        selectionMark = *mark;
    }

    const int rows = eventLog.rowCount();
    // Sized for event lines of full length, so the buffer seldom has to grow; many period headings
    // can still make reserveLine enlarge it. A log without rows counts as 0 lines, not -1.
    Listing out(kept, std::min(kept.size() + 64 + firstTeam.size() + secondTeam.size()
                                   + qsizetype(std::max(rows - 1, 0)) * kEventLineMax,
                               kPlayByPlayMaxLength));

    auto fail = [&] {
        result.text = out.take();
        result.failed = true;
        return result;
    };
    auto tooLong = [&] {
        result.tooLong = true;
        return fail();
    };

    if (!out.reserveLine(kPlayByPlay.size() + kLineEnd))
        return tooLong();
    out.put(kPlayByPlay);
    out.endLine();
    if (!out.reserveLine(secondTeam.size() + 4 + firstTeam.size() + 2 * kLineEnd))
        return tooLong();
    out.put(secondTeam);
    out.put(u" vs ");
    out.put(firstTeam);
    out.endLine();
    out.endLine();

    if (rows > 32767) // the row count is a 16-bit value
        return fail();

    const bool firstIsHome = sideMarker == u"H";
    const QStringView homeName = firstIsHome ? firstTeam : secondTeam;
    const QStringView visitorName = firstIsHome ? secondTeam : firstTeam;

    int lastPeriod = 0;
    int tieCount = 0;
    for (int r = 1; r < rows; ++r) {
        const auto cells = splitRow(eventLog.rowText(r));
        result.currentRow = r;
        result.currentColumn = Period;

        const auto period = toInt16(cellNumber(cells[Period]));
        if (!period)
            return fail();
        // lastPeriod starts at 0, so a first row of period 1 gets a heading. The comparison is
        // with the row before, not with all periods seen: 1, 2, 1 gives three headings.
        if (*period != lastPeriod) {
            lastPeriod = *period;
            if (!out.reserveLine(7 + 6 + 13 + kLineEnd))
                return tooLong();
            out.put(u"Period:");
            char16_t digits[8];
            out.putShort(digits, decimal(digits, lastPeriod));
            out.put(u" Play-by-Play");
            out.endLine();
            // The label's 11 characters and the name's 35 make 46, the width of a home
            // description, so TIME stands above the clock. The 30 that follow are the column
            // titles.
            if (!out.reserveLine(11 + kHomeNameWidth + 30 + visitorName.size() + kLineEnd))
                return tooLong();
            out.put(u"HOME TEAM: ");
            Field home(out, kHomeNameWidth);
            home << homeName;
            home.finish();
            out.put(u"TIME   SCORE  MAR   VISITORS: ");
            out.put(visitorName);
            out.endLine();
            if (!out.reserveLine(kRuleWidth + kLineEnd))
                return tooLong();
            out.fill(QChar(u'-'), kRuleWidth);
            out.endLine();
        }

        const QStringView team = cells[Team];
        const QStringView event = cells[Event];
        const QStringView player = cells[Player];
        const QStringView clock = cells[Clock];
        const QStringView h = cells[FirstScore];
        const QStringView v = cells[SecondScore];
        result.currentColumn = SecondScore;

        const double hNumber = cellNumber(h);
        const auto margin = toInt16(hNumber - cellNumber(v));
        if (!margin)
            return fail();
        const int m = *margin;

        const bool substitution = event == kSubIn || event == kSubOut;
        enum class Mark { None, Home, Tie, Visitor } mark = Mark::None;
        // A first score that is ahead gets H and the margin; a tie above 0 gets T and a running
        // count. For example, 45 to 42 gives m = 3 and H 3, while 42 to 45 gives m = -3 and V 3.
        if (m > 0) {
            mark = Mark::Home;
        } else if (m == 0 && hNumber > 0) {
            // Substitution lines print no score or mark, so a tied one must not raise the count
            // that later lines show.
            if (!substitution) {
                const auto count = toInt16(double(tieCount) + 1);
                if (!count)
                    return fail();
                tieCount = *count;
            }
            mark = Mark::Tie;
        } else if (!h.isEmpty()) {
            mark = Mark::Visitor;
        }

        // Skipped only here, after the period heading and the tie count: a period that opens with
        // its line-up still gets its heading from those rows.
        if (!substitution && event == kStart)
            continue;

        const bool homeLine = team == u"H";
        // One reservation covers the whole line, since each part below is cut or filled to its
        // width: 46 + 20 + 36 + 2 = 104 characters.
        if (!out.reserveLine(kEventLineMax))
            return tooLong();
        const auto description = [&](qsizetype width) {
            Field d(out, width);
            d << event;
            if (substitution)
                d << u": ";
            else
                d << u" by ";
            d << player;
            d.finish();
        };
        if (homeLine)
            description(kHomeDescriptionWidth);
        else
            out.blanks(kHomeDescriptionWidth);

        Field timeScore(out, kTimeScoreWidth);
        // The blanks bring the colon to the third place: 9:58 gets one, :45 gets two, 10:00 none.
        // A clock without a colon is written as it is.
        const qsizetype colon = firstColon(clock);
        if (colon == 0)
            timeScore.blanks(2);
        else if (colon == 1)
            timeScore.blanks(1);
        timeScore << clock;
        timeScore.blanks(2);
        if (!substitution) {
            if (h.isEmpty()) {
                timeScore.blanks(5);
            } else {
                putScore(timeScore, h);
                timeScore << u"-";
                putScore(timeScore, v);
            }
            if (mark != Mark::None) {
                if (mark == Mark::Home)
                    timeScore << u"  H ";
                else if (mark == Mark::Tie)
                    timeScore << u"  T ";
                else
                    timeScore << u"  V ";
                // -m of -32768 is shown as 32768: it is only text here.
                const int shown = mark == Mark::Home ? m : mark == Mark::Tie ? tieCount : -m;
                char16_t digits[8];
                timeScore.putShort(digits, decimal(digits, shown));
            }
        }
        // Clock 10:00 and score 45-42 use 5 + 2 + 5 places, the mark 4 and a margin of 3 one more:
        // 17 of 20, so three blanks follow.
        timeScore.finish();

        if (!homeLine)
            description(kVisitorDescriptionWidth);
        out.endLine();
    }

    // The mark plus 10 must fit 16 bits too: 32658 kept characters pass the check at the start but
    // give 32768 here. The finished listing is still returned, marked as failed.
    if (selectionMark + 10 > 32767)
        return fail();
    if (out.size() > selectionMark + 10)
        result.selection = TextSelection{selectionMark, 8};
    result.text = out.take();
    return result;
}

} // namespace amb
