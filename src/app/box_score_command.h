#pragma once
// `ambrevion --box-score LOG --feed FEED [--format text|csv]`: the box scores
// of the feed's two stat tables as the printed page shows them, or as CSV,
// written to a device.
#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QString>
#include <optional>

class QCoreApplication;

namespace amb {

enum class BoxScoreFormat { Text, Csv };

// Reads the format option: "text" (also when empty) or "csv"; none otherwise.
std::optional<BoxScoreFormat> boxScoreFormat(const QString &name);

// logPathOrUrl: the full game log (side marker and event log);
// feedPathOrUrl: the live feed, whose scoreboard heads the page and whose
// stat blocks fill the tables. Each is a file path or an http(s) URL.
// Result: 0 done; 1 neither stat table of the feed holds a player row (the
// page is still written, saying so; the reason goes to err); 2 an input
// could not be read or is missing (message on err, nothing on out).
QCoro::Task<int> runBoxScoreCommand(QString logPathOrUrl, QString feedPathOrUrl,
                                    BoxScoreFormat format, QIODevice &out, QIODevice &err);

// For main(): as startPlayByPlayCommand.
void startBoxScoreCommand(QCoreApplication &app, const QString &logPathOrUrl,
                          const QString &feedPathOrUrl, BoxScoreFormat format, QIODevice &out,
                          QIODevice &err);

} // namespace amb
