#pragma once
// Small helpers shared by the tests.
#include <QString>
#include <QtGlobal>

namespace amb::test {

// Path of a file under tests/data.
QString dataPath(const QString &relative);
// The demo game's full game log, kept once in the tree with the recording.
QString demoGameLogPath();
// Lines joined with CR LF, each line ended by CR LF.
QString crlf(std::initializer_list<const char *> lines);
// Peak resident memory of this process in KiB (0 where it cannot be read).
qint64 peakRssKiB();

} // namespace amb::test
