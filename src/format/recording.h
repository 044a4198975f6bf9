#pragma once
// A recorded webcast: the final game log, the live feeds as they were
// published and the index of when each came out. Answers what the scorer's
// server held at any moment of the replay.
//
// The folder: feeds/NNNN.txt, one file per publication; index.tsv, a line
// per publication ("seconds TAB feed file TAB events named", LF ended);
// game.dat, the full game log. Recording reads it; the recorder writes it
// through the names and the index line below.
#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace amb {

inline constexpr char kRecordingIndexName[] = "index.tsv";
inline constexpr char kRecordingFeedsFolder[] = "feeds";
inline constexpr char kRecordingGameName[] = "game.dat";

// "feeds/0000.txt" for the first publication, and so on.
QString recordingFeedName(int publication);
// One line of index.tsv, LF included; seconds to a tenth.
QByteArray recordingIndexLine(double seconds, const QString &feedName, int events);

struct Publication {
    double seconds = 0;  // after the start of the webcast
    QString feedFile;    // "feeds/NNNN.txt"
    int events = 0;      // events named by the feed's marker line
    QByteArray liveFeed; // the feed's text as published
};

class Recording
{
public:
    // The demo game shipped with the program (a resource folder).
    static QString demoFolder();

    // Reads game.dat, index.tsv and the feeds of a recording folder (a path
    // or a ":/" resource folder). On failure the recording stays as it was.
    Status load(const QString &folder);

    bool isEmpty() const { return m_publications.isEmpty(); }
    const QList<Publication> &publications() const { return m_publications; }
    // Index of the last publication at or before the moment; -1 before the first.
    int publicationAt(double seconds) const;

    // The live feed of publication i, byte for byte.
    QByteArray liveFeed(int i) const { return m_publications.at(i).liveFeed; }
    // The full game log of publication i: side marker, header line, the first
    // n event lines of the game and "GRIDLOG [END]", CR LF after each.
    QByteArray fullLog(int i) const;

    // Event lines of the final log (without the two header lines).
    int eventCount() const { return int(m_eventEnds.size()) - 1; }
    // Lines 1 and 2 of the first feed.
    QString homeTeam() const { return m_homeTeam; }
    QString visitorTeam() const { return m_visitorTeam; }

private:
    QByteArray m_game;            // marker, header and event lines, CR LF each
    QList<qsizetype> m_eventEnds; // [0] end of the header; [k] end of event k
    QList<Publication> m_publications;
    QString m_homeTeam;
    QString m_visitorTeam;
};

} // namespace amb
