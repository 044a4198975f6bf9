/*
 * Writes the new content to a temporary file beside the target and renames it into place as the
 * last step that can fail. Until that rename the target is not touched, so each earlier failure
 * only has to close and remove the temporary file. Errors travel as errno numbers and become text
 * that names the file or folder.
 */
#include "base/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace amb {

using namespace Qt::StringLiterals;

namespace {

// Bytes the pretended disk still has room for; negative means no limit.
std::atomic<qint64> g_testSpace{-1};

QString reason(const QString &file, int err)
{
    return file + u": "_s + QString::fromLocal8Bit(std::strerror(err));
}

// Writes all of `data` to `fd`, retrying short writes and EINTR.
int writeAll(int fd, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        qint64 chunk = size - done;
        qint64 space = g_testSpace.load();
        if (space >= 0) {
            if (space == 0)
                return ENOSPC;
            // Cutting the chunk to the space left makes a partial write come first, as on a
            // filling disk. With 5 bytes of space and 8 to write, 5 go out and the next pass
            // returns ENOSPC.
            chunk = std::min(chunk, space);
            g_testSpace.store(space - chunk);
        }
        const ssize_t n = ::write(fd, data + done, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing would otherwise keep this loop going forever.
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

} // namespace

Status writeFileAtomically(const QString &path, QByteArrayView bytes, const QDateTime &modified)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    // The temporary file must be in the target's folder, because rename cannot move a file between
    // file systems. mkstemp replaces the XXXXXX in this buffer, so tmpl holds the real name
    // afterwards.
    QByteArray tmpl = QFile::encodeName(dir + u'/' + u'.' + info.fileName() + u".XXXXXX"_s);
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fail(reason(QDir::toNativeSeparators(dir), errno));
    const QString tmpName = QFile::decodeName(tmpl);
    auto abandon = [&](const QString &why, bool open) -> Status {
        if (open)
            ::close(fd);
        ::unlink(tmpl.constData());
        return fail(why);
    };
    // The error number comes in by value and becomes text before abandon runs, so its close and
    // unlink cannot change the reason reported.
    auto abandonOn = [&](int err, bool open) {
        return abandon(reason(QDir::toNativeSeparators(tmpName), err), open);
    };

    if (int err = writeAll(fd, bytes.data(), bytes.size()))
        return abandonOn(err, true);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (::fsync(fd) != 0)
        return abandonOn(errno, true);
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return abandonOn(errno, true);
    if (qint64(st.st_size) != bytes.size())
        return abandon(QDir::toNativeSeparators(tmpName)
                           + u": wrote %1 bytes, the file holds %2"_s.arg(bytes.size())
                                 .arg(qint64(st.st_size)),
                       true);
    // The file keeps the usual permissions rather than mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (modified.isValid()) {
        // 1500 ms becomes 1 s and 500000000 ns; access and modification time get the same value.
        const qint64 ms = modified.toMSecsSinceEpoch();
        struct timespec times[2];
        times[0].tv_sec = time_t(ms / 1000);
        times[0].tv_nsec = long(ms % 1000) * 1000000L;
        times[1] = times[0];
        if (::futimens(fd, times) != 0)
            return abandonOn(errno, true);
    }
    // From here on the descriptor counts as closed, even if close reports an error: closing it
    // again could hit a descriptor opened elsewhere meanwhile.
    if (::close(fd) != 0)
        return abandonOn(errno, false);
    if (::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0)
        return abandonOn(errno, false);
    // Make the rename itself durable; a failure here no longer loses data.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

void setAtomicWriteSpaceForTesting(qint64 bytes)
{
    g_testSpace.store(bytes);
}

} // namespace amb
