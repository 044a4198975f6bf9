/*
 * Checks that writeFileAtomically either replaces a file completely or leaves the old content in
 * place with an error to report. Each test works in its own temporary folder, writes through the
 * function and reads the file back with readAll. Where a write has succeeded or run out of room,
 * strays also checks that no helper file stayed behind. Lack of space is produced in two ways: by
 * a byte limit set through a test hook, and by a small real file system.
 */
#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

// A file that can't be opened gives a marker text, so a lost file can't pass for an empty one when
// empty content is expected.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Entries of `dir` other than `keep`: leftover temporary files.
QStringList strays(const QString &dir, const QString &keep)
{
    // Hidden entries are listed too, or a leftover whose name starts with a dot would go
    // unnoticed.
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(keep);
    return names;
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and data row, also after a failed one, so a
    // space limit can't leak into the next test.
    void cleanup() { setAtomicWriteSpaceForTesting(-1); }

    void replacesWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.dat"_s);
        QVERIFY(writeFileAtomically(path, "first version, longer").ok());
        const Status r = writeFileAtomically(path, "second");
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(readAll(path), QByteArray("second"));
        // Empty data is a valid new content: the file must remain and be cut to zero bytes.
        QVERIFY(writeFileAtomically(path, QByteArrayView()).ok());
        QCOMPARE(readAll(path), QByteArray());
        QCOMPARE(strays(dir.path(), u"a.dat"_s), QStringList());
    }

    // A disk that fills up part-way keeps the old file and says why.
    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<qint64>("space");
        QTest::newRow("no room at all") << qint64(0);
        QTest::newRow("room for half") << qint64(5);
    }
    void fullDiskKeepsOldFile()
    {
        QFETCH(qint64, space);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.dat"_s);
        QVERIFY(writeFileAtomically(path, "good").ok());
        // The limit comes after the first write, so "good" is stored in full. With 5, the ten
        // bytes that follow run out half-way.
        setAtomicWriteSpaceForTesting(space);
        const Status r = writeFileAtomically(path, "0123456789");
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(u"No space left on device"_s), qPrintable(r.error()));
        QCOMPARE(readAll(path), QByteArray("good"));
        QCOMPARE(strays(dir.path(), u"a.dat"_s), QStringList());
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"gone"_s);
        const Status r = writeFileAtomically(folder + u"/a.dat"_s, "x");
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(u"gone"_s), qPrintable(r.error()));
    }

    // The real thing: a 64 KiB tmpfs, where the machine lets us mount one.
    void realFullFilesystem()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        QTemporaryDir dir;
        const QString mnt = dir.path();
        if (QProcess::execute(u"mount"_s,
                              {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, mnt})
            != 0)
            QSKIP("cannot mount a tmpfs here");
        // The guard also runs when a check below returns early. Being declared after dir, it
        // unmounts before dir removes the folder.
        auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {mnt}); });
        const QString path = mnt + u"/a.dat"_s;
        QVERIFY(writeFileAtomically(path, "good").ok());
        // 200 KiB can't fit into 64 KiB, while the four bytes of "good" can.
        const QByteArray big(200 * 1024, 'x');
        const Status r = writeFileAtomically(path, big);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(u"No space left on device"_s), qPrintable(r.error()));
        QCOMPARE(readAll(path), QByteArray("good"));
        QCOMPARE(strays(mnt, u"a.dat"_s), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
