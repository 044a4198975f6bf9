#include "feed/settings_file.h"

#include <QFile>
#include <QSaveFile>

namespace amb {

std::optional<QString> readSettingsFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.read(64 * 1024); // one short line; never read a huge file whole
    qsizetype end = bytes.indexOf('\r');
    const qsizetype lf = bytes.indexOf('\n');
    if (end < 0 || (lf >= 0 && lf < end))
        end = lf;
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool writeSettingsFile(const QString &path, const QString &teamCode)
{
    return writeFileAtomically(path, teamCode.toLatin1() + "\r\n");
}

} // namespace amb
