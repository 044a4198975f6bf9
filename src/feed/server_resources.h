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

// Opens the support page: `browserPath` when it is set and exists (started
// without a shell, the URL as one argument), else the desktop's browser.
// Only http and https URLs are opened. True when a browser was asked to open
// the page; failures are otherwise ignored.
bool openInBrowser(const QString &browserPath, const QUrl &url);

} // namespace amb
