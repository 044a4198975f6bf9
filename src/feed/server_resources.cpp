#include "feed/server_resources.h"

#include "base/atomic_file.h"
#include "feed/settings_file.h"
#include "format/server_paths.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

namespace amb {

QUrl serverUrl(const QString &baseUrl, const QString &path)
{
    return QUrl(baseUrl + path);
}

QUrl teamResourceUrl(const QString &baseUrl, const QString &teamCode, const char *suffix)
{
    const QByteArray encoded = baseUrl.toUtf8() + kWebcastFolder + QUrl::toPercentEncoding(teamCode)
                               + QUrl::toPercentEncoding(QString::fromLatin1(suffix), "._");
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

UpdateNotice updateNotice(const QString &versionText, const QString &programVersion)
{
    if (versionText.left(4) == programVersion.left(4))
        return {};

    // Cut at CR: each CR and the character after it are removed.
    QString newVersion;
    QString sameSeries;
    QString otherSeries;
    const qsizetype cr1 = versionText.indexOf(u'\r');
    if (cr1 < 0) {
        sameSeries = QStringLiteral("A New Updated is available.  Press [Updates]");
    } else {
        newVersion = versionText.left(cr1);
        const QString rest = versionText.mid(cr1 + 2);
        const qsizetype cr2 = rest.indexOf(u'\r');
        if (cr2 < 0) {
            sameSeries = rest;
        } else {
            sameSeries = rest.left(cr2);
            const QString rest3 = rest.mid(cr2 + 2);
            const qsizetype cr3 = rest3.indexOf(u'\r');
            if (cr3 >= 0)
                otherSeries = rest3.left(cr3);
        }
    }

    UpdateNotice n;
    n.show = true;
    if (newVersion.left(3) == programVersion.left(3))
        n.text = sameSeries + QStringLiteral(" to download [") + newVersion + u']';
    else
        n.text = otherSeries + QStringLiteral(" to upgrade to [") + newVersion + u']';
    return n;
}

std::optional<QString> adModeFromUsersFile(const QString &usersText, const QString &teamCode)
{
    // An empty code would "occur" everywhere and pick up another team's level.
    if (teamCode.isEmpty() || !usersText.contains(teamCode))
        return std::nullopt;
    if (usersText.contains(teamCode + QStringLiteral(":1:2")))
        return QStringLiteral("2");
    if (usersText.contains(teamCode + QStringLiteral(":1")))
        return QStringLiteral("1");
    return std::nullopt;
}

namespace {
QString keptValidatorsPath(const QString &copyPath)
{
    return copyPath + QStringLiteral(".validators");
}

QByteArray digestOf(QByteArrayView body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

// A copy larger than any answer the transfer keeps is not offered as one.
constexpr qint64 kLargestKeptCopy = 16 * 1024 * 1024;

bool holds(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}
} // namespace

void offerKeptAnswer(Transfer &transfer, const QUrl &url, const QString &copyPath,
                     QByteArrayView copyEnd)
{
    QFile kept(keptValidatorsPath(copyPath));
    QFile copy(copyPath);
    if (kept.size() > 4096 || copy.size() > kLargestKeptCopy || !kept.open(QIODevice::ReadOnly)
        || !copy.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = kept.readAll().split('\n');
    QByteArray body = copy.readAll();
    if (!body.endsWith(copyEnd))
        return;
    body.chop(copyEnd.size());
    // A copy rewritten since its validators were (a run cut short between
    // the two writes) must not pass for the answer they describe.
    if (lines.size() < 4 || lines[0] != url.toEncoded() || lines[3] != digestOf(body))
        return;
    transfer.rememberAnswer(url, lines[1], lines[2], body);
}

void keepValidators(const QUrl &url, const TransferResult &result, const QString &copyPath)
{
    const QString keptPath = keptValidatorsPath(copyPath);
    if (result.etag.isEmpty() && result.lastModified.isEmpty()) {
        QFile::remove(keptPath);
        return;
    }
    const QByteArray kept = url.toEncoded() + '\n' + result.etag + '\n' + result.lastModified + '\n'
                            + digestOf(result.body) + '\n';
    // Only a cost saved: a copy without validators is fetched whole next time.
    if (!holds(keptPath, kept))
        (void)writeFileAtomically(keptPath, kept);
}

QCoro::Task<bool> fetchPictureFile(Transfer &transfer, QUrl url, QString localPath,
                                   std::stop_token stop)
{
    offerKeptAnswer(transfer, url, localPath);
    const TransferResult result = co_await transfer.getPicture(url, stop);
    if (!result.succeeded || result.body.isEmpty())
        co_return false;
    // A 304 hands back the copy that is there already (unless another
    // address's picture has taken its place since).
    if (!holds(localPath, result.body) && !writeFileAtomically(localPath, result.body))
        co_return false;
    keepValidators(url, result, localPath);
    // The copy and its validators on disk make the next fetch conditional;
    // the transfer need not hold the picture's bytes as well.
    transfer.forget(url);
    co_return true;
}

QCoro::Task<QImage> fetchPicture(Transfer &transfer, QUrl url, QString localPath,
                                 std::stop_token stop, QSize box)
{
    const bool stored = co_await fetchPictureFile(transfer, url, localPath, stop);
    if (!stored)
        co_return QImage();
    co_return loadPictureFile(localPath, box);
}

bool openInBrowser(const QString &browserPath, const QUrl &url)
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    if (!browserPath.isEmpty() && QFileInfo(browserPath).isExecutable())
        return QProcess::startDetached(browserPath, {url.toString(QUrl::FullyEncoded)});
    return QDesktopServices::openUrl(url);
}

} // namespace amb
