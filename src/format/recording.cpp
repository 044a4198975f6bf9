/*
 * Loads a recorded game into memory and answers from there what was published at a given moment.
 * load() checks the log, the index and the feeds and builds two things the queries rest on:
 * publications in time order, and the byte offset at which each event ends in the rebuilt log.
 * publicationAt() searches the first, and fullLog() uses the second to cut the log at a
 * publication's event count.
 */
#include "format/recording.h"

#include "format/feed_format.h"

#include <QFile>

#include <algorithm>

namespace amb {

namespace {

// A week: far longer than any webcast.
constexpr int kLongestRecording = 7 * 24 * 3600;

Result<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Lines of a text, without their CR LF (a lone LF also ends a line).
QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    // A closing LF leaves one empty piece after it: "a\r\nb\r\n" splits into "a\r", "b\r" and "",
    // which is two lines. An empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

QString recordingFeedName(int publication)
{
    // Four digits is the least width: 7 gives "feeds/0007.txt", 12345 keeps its five digits.
    return QLatin1String(kRecordingFeedsFolder)
           + QStringLiteral("/%1.txt").arg(publication, 4, 10, QLatin1Char('0'));
}

QByteArray recordingIndexLine(double seconds, const QString &feedName, int events)
{
    return QString::number(seconds).toLatin1() + '\t' + feedName.toLatin1() + '\t'
           + QByteArray::number(events) + '\n';
}

QString Recording::demoFolder()
{
    return QStringLiteral(":/games/demo");
}

Status Recording::load(const QString &folder)
{
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const Result<QByteArray> gameText = readFile(root + QLatin1String(kRecordingGameName));
    if (!gameText)
        return gameText.status();
    const Result<QByteArray> indexText = readFile(root + QLatin1String(kRecordingIndexName));
    if (!indexText)
        return indexText.status();

    const QList<QByteArray> gameLines = splitLines(gameText.value());
    if (gameLines.size() < 2)
        return fail(QStringLiteral("game.dat needs a side marker and a header line"));
    QByteArray game;
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < gameLines.size(); ++i) {
        // The end marker is looked for from the third line on and is left out of the stored log,
        // since fullLog() adds one after each cut.
        if (i >= 2 && isEventsEnd(gameLines[i]))
            break;
        game += gameLines[i] + "\r\n";
        // The side marker gets no offset, so ends[0] closes the header and ends[k] closes event k.
        // Two opening lines and three events give four offsets, hence the size() - 1 below.
        if (i >= 1)
            ends.append(game.size());
    }

    QList<Publication> publications;
    int lineNo = 0;
    for (const QByteArray &line : splitLines(indexText.value())) {
        // Blank lines count too, so the number in a message matches the line in the file.
        ++lineNo;
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> cells = line.split('\t');
        bool okSeconds = false;
        bool okEvents = false;
        Publication p;
        if (cells.size() >= 3) {
            p.seconds = cells[0].trimmed().toDouble(&okSeconds);
            p.feedFile = QString::fromUtf8(cells[1].trimmed());
            p.events = cells[2].trimmed().toInt(&okEvents);
        }
        if (!okSeconds || !okEvents || p.feedFile.isEmpty())
            return fail(
                QStringLiteral("index.tsv line %1 is not \"seconds TAB feed TAB n\"").arg(lineNo));
        // The time becomes milliseconds and dates: nan, inf and huge values
        // have no integer to become.
        if (!(p.seconds >= 0 && p.seconds <= kLongestRecording))
            return fail(QStringLiteral("%1 line %2: the time \"%3\" is not a number of "
                                       "seconds from 0 to %4")
                            .arg(root + QStringLiteral("index.tsv"))
                            .arg(lineNo)
                            .arg(QString::fromUtf8(cells[0].trimmed()))
                            .arg(kLongestRecording));
        // Keeps the count a valid index into the offsets for fullLog(). Zero is allowed and stands
        // for a log with no events yet.
        if (p.events < 0 || p.events > ends.size() - 1)
            return fail(QStringLiteral("index.tsv line %1 names %2 events; game.dat has %3")
                            .arg(lineNo)
                            .arg(p.events)
                            .arg(ends.size() - 1));
        if (p.feedFile.contains(QStringLiteral("..")))
            return fail(QStringLiteral("index.tsv line %1 leaves the folder").arg(lineNo));
        // publicationAt() does a binary search and needs times that never decrease. Equal times
        // are accepted.
        if (!publications.isEmpty() && p.seconds < publications.last().seconds)
            return fail(QStringLiteral("index.tsv line %1 goes back in time").arg(lineNo));
        Result<QByteArray> feed = readFile(root + p.feedFile);
        if (!feed)
            return feed.status();
        p.liveFeed = std::move(feed).value();
        publications.append(std::move(p));
    }
    if (publications.isEmpty())
        return fail(QStringLiteral("index.tsv names no feed"));

    // The members change only from here on, after the last check that can fail, so a failed load
    // keeps the earlier recording whole.
    const QList<QByteArray> firstFeed = splitLines(publications.first().liveFeed);
    m_game = std::move(game);
    m_eventEnds = std::move(ends);
    m_publications = std::move(publications);
    // value() gives an empty name when the first feed lacks the line.
    m_homeTeam = QString::fromLatin1(firstFeed.value(0));
    m_visitorTeam = QString::fromLatin1(firstFeed.value(1));
    return {};
}

int Recording::publicationAt(double seconds) const
{
    // Finds the first publication later than the moment; the one before it is the answer. With
    // times 0, 10, 10 and 20, the moment 10 stops at index 3 and gives 2, the later of the equal
    // pair.
    const auto after =
        std::upper_bound(m_publications.cbegin(), m_publications.cend(), seconds,
                         [](double t, const Publication &p) { return t < p.seconds; });
    return int(after - m_publications.cbegin()) - 1;
}

QByteArray Recording::fullLog(int i) const
{
    // Needs a real index: the -1 that publicationAt() gives before the first publication must not
    // come here.
    const int events = m_publications.at(i).events;
    return m_game.left(m_eventEnds.at(events)) + kEventsEndMarker + QByteArrayLiteral("\r\n");
}

} // namespace amb
