/*
 * Builds test data paths from folders set at compile time, joins text lines, and reads the
 * process's peak memory from the Linux proc file system.
 */
#include "support/test_util.h"

#include <QFile>

namespace amb::test {

QString dataPath(const QString &relative)
{
    return QStringLiteral(AMBREVION_TEST_DATA "/") + relative;
}

QString demoGameLogPath()
{
    return QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat");
}

QString crlf(std::initializer_list<const char *> lines)
{
    QString out;
    for (const char *l : lines) {
        out += QString::fromLatin1(l);
        out += QStringLiteral("\r\n");
    }
    return out;
}

qint64 peakRssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The label is 6 characters long; "VmHWM:   12345 kB" gives 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace amb::test
