#pragma once
// Replacing a file so that a reader finds either the old bytes or all of the
// new ones, never a part. Every step is checked: a full disk, a short write or
// a failed fsync leaves the old file in place and says what went wrong (Qt's
// QSaveFile can report success after ENOSPC and leave an empty file).
#include "base/result.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace amb {

// Writes `bytes` to a temporary file in the folder of `path`, flushes and
// fsyncs it, checks its size, then renames it over `path`. On any failure the
// temporary file is removed and `path` is left untouched. A valid `modified`
// becomes the file's modification time before the rename (a web server that
// derives its validators from time and size then sees every change).
// A failure's reason names the file or folder at fault, e.g.
// "/work/.a.dat.x1Y2z3: No space left on device".
Status writeFileAtomically(const QString &path, QByteArrayView bytes,
                           const QDateTime &modified = {});

// Test switch: while set (>= 0), every atomic write behaves as if the disk
// held only this many more bytes and fails with "No space left on device"
// beyond them. -1 (the default) turns it off.
void setAtomicWriteSpaceForTesting(qint64 bytes);

} // namespace amb
