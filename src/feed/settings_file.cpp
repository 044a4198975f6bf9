#include "feed/settings_file.h"

#include "base/atomic_file.h"

#include <QFile>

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

bool writeSettingsFile(const QString &path, const QString &teamCode)
{
    const QByteArray line = teamCode.toLatin1() + "\r\n";
    return writeFileAtomically(path, line).ok;
}

} // namespace amb
