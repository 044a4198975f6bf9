#pragma once
// What the viewer takes from the webcast server besides the feed texts: the
// version notice, the users file and the team pictures.
#include "feed/transfer.h"
#include "model/picture_file.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

namespace amb {

// Resource URLs; the team code is percent-encoded, so whatever it holds it
// cannot change the path or add a query.
QUrl serverUrl(const QString &baseUrl, const QString &path);
QUrl teamResourceUrl(const QString &baseUrl, const QString &teamCode, const char *suffix);

struct UpdateNotice {
    bool show = false; // false: the first four characters match our version
    QString text;      // the notice for the event label and the button's tip
};
UpdateNotice updateNotice(const QString &versionText, const QString &programVersion);

// The advertisement level the users file gives the team code, or nullopt when
// the code is not listed (the level then stays as it was).
std::optional<QString> adModeFromUsersFile(const QString &usersText, const QString &teamCode);

// Fetches bytes, stores them in `localPath` (atomically) and loads the file as
// a picture (loadPictureFile: at the size of `box` in pixels, or natural).
// Any failure on the way gives a null image; a failed transfer writes nothing.
QCoro::Task<QImage> fetchPicture(Transfer &transfer, QUrl url, QString localPath,
                                 std::stop_token stop, QSize box = QSize());
// Fetches and stores only (the fallback of the second advertisement).
QCoro::Task<bool> fetchPictureFile(Transfer &transfer, QUrl url, QString localPath,
                                   std::stop_token stop);

// An answer kept across runs: its body in a local file, and beside it
// "FILE.validators" with the URL, the ETag, the Last-Modified and the body's
// digest, one a line. The next run offers it to the transfer, so its first
// GET of the URL asks conditionally and a 304 costs no body.
// The local file may hold the body followed by `copyEnd` (the live feed's
// copy ends in CR LF). A file whose digest does not match is not offered.
void offerKeptAnswer(Transfer &transfer, const QUrl &url, const QString &copyPath,
                     QByteArrayView copyEnd = {});
// Writes the validators of `result` beside `copyPath`, which holds its body
// now; an answer without validators removes them.
void keepValidators(const QUrl &url, const TransferResult &result, const QString &copyPath);

// Opens the support page: `browserPath` when it is set and exists (started
// without a shell, the URL as one argument), else the desktop's browser.
// Only http and https URLs are opened. True when a browser was asked to open
// the page; failures are otherwise ignored.
bool openInBrowser(const QString &browserPath, const QUrl &url);

} // namespace amb
