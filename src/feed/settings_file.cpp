#include "feed/settings_file.h"

#include "base/atomic_file.h"
#include "base/text_decoding.h"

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
    return withoutControlCharacters(decodeFeedText(end < 0 ? bytes : bytes.left(end)));
}

Status writeSettingsFile(const QString &path, const QString &teamCode)
{
    // An empty code names no team: the file keeps the last one that did.
    const QString code = withoutControlCharacters(teamCode);
    if (code.trimmed().isEmpty())
        return fail(QStringLiteral("%1: no team code to keep").arg(path));
    // UTF-8 keeps any code; a plain ASCII code is written as it always was.
    const QByteArray line = code.toUtf8() + "\r\n";
    return writeFileAtomically(path, line);
}

} // namespace amb
