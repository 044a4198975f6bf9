#pragma once
// `ambrevion --play-by-play LOG [--feed FEED]`: the listing the Play by Play
// tab would show after a fresh start, written to a device (CR LF line ends,
// the feed's 8-bit text as it came).
#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QString>
#include <optional>

class QCoreApplication;

namespace amb {

// Writes a command-line message and a line end to err.
void sayCommandError(QIODevice &err, const QString &message);

// What a command-line text must be: a full game log, a whole live feed, or
// a live feed read only for the team names of its first two lines.
enum class GameText { GameLog, LiveFeed, TeamNames };

// A game text given on the command line (a file path or an http(s) URL):
// its text, or none after saying on err why not, as "ambrevion: cannot read
// the <what> "<pathOrUrl>": <reason>", or, for a text that is plainly no
// game log or (whole) live feed, "ambrevion: "<pathOrUrl>" is not a <what>:
// <reason>". An HTML page counts as unreadable: a server's answer for a
// missing resource. Completes without waiting for a file.
QCoro::Task<std::optional<QString>> readCommandText(QString pathOrUrl, GameText kind,
                                                    QIODevice &err);

// Awaits a command-line routine. An exception that ends it (such as a failed
// allocation) is said on err as "ambrevion: the <what> failed: <reason>" and
// gives 1; otherwise the routine's own status.
QCoro::Task<int> runReported(QCoro::Task<int> command, QString what, QIODevice &err);

// logPathOrUrl: the full game log; feedPathOrUrl: the live feed whose lines 1
// and 2 name the first and second team (empty: no feed, empty names). Each is
// a file path or an http(s) URL. Result: 0 done; 1 the listing failed (the
// lines composed before the failure are written, the error text goes to err);
// 2 an input could not be read (message on err, nothing on out). An
// exception (such as a failed allocation) ends it with 1 and its text on err.
// Completes without waiting when both inputs are files.
QCoro::Task<int> runPlayByPlayCommand(QString logPathOrUrl, QString feedPathOrUrl, QIODevice &out,
                                      QIODevice &err);

// For main(): starts the command; once it completes (at once for file
// inputs) the application's event loop ends with its status, so main() goes
// on with `return app.exec();`. out and err must outlive the event loop.
void startPlayByPlayCommand(QCoreApplication &app, const QString &logPathOrUrl,
                            const QString &feedPathOrUrl, QIODevice &out, QIODevice &err);

} // namespace amb
