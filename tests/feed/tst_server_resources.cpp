/*
 * Pins down how version notices, user lists, team codes, settings and picture files are
 * interpreted, with the kept HTTP answers beside them. Most tests lay out input in their own
 * temporary directory, call the feed function under test and compare its result with a literal
 * expectation. Oversized pictures come from a small hand-made PNG encoder, in which the bit writer
 * fills the compressed stream and the checksum and big-endian helpers frame it. Network traffic is
 * replaced by a transfer object that only records what it is offered.
 */
#include "base/atomic_file.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "support/test_util.h"

using namespace amb;
using amb::test::peakRssKiB;

namespace {

// Takes what a kept answer offers it; fetches nothing.
struct OfferedTransfer : Transfer {
    // Each entry keeps its four parts in this fixed order, which the comparison in
    // keptAnswerOfferedOnlyAsItsBody relies on. An empty list means that nothing was offered.
    QList<QByteArrayList> offers; // URL, ETag, Last-Modified, body
    // Finishes at once with a default result, so a test that reached it would get no body instead
    // of touching the network.
    QCoro::Task<TransferResult> get(QUrl, std::stop_token) override { co_return {}; }
    void rememberAnswer(const QUrl &url, const QByteArray &etag, const QByteArray &lastModified,
                        const QByteArray &body) override
    {
        offers.append({url.toEncoded(), etag, lastModified, body});
    }
    bool stillExecuting() const override { return false; }
    void cancel() override {}
    void execute(const QString &) override {}
};

// Bitwise CRC-32 as PNG chunks need it, working on the reflected polynomial. Slow but free of a
// table, which is enough for the fixtures here.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        // Goes through quint8 because a plain char may be signed: byte 0x89 would otherwise widen
        // to 0xffffff89 and spoil the upper bits.
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the most significant byte first, the order PNG and the zlib trailer use: 300 becomes 00
// 00 01 2c.
void putBig32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

// Deflate bits go out least significant first; Huffman codes most significant first.
struct BitWriter {
    QByteArray bytes;
    // Holds the bits of the unfinished byte, with count telling how many. Between calls count
    // stays within 0 to 7, since the eighth bit moves the byte to the output.
    quint32 acc = 0;
    int count = 0;
    void bits(quint32 value, int n) // value's low bits, LSB first
    {
        for (int i = 0; i < n; ++i) {
            acc |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                bytes.append(char(acc));
                acc = 0;
                count = 0;
            }
        }
    }
    // Feeds the bits one at a time from the top, since a single bits() call would reverse the
    // code. For 0x30 in 8 bits the stream receives 0, 0, 1, 1, 0, 0, 0, 0.
    void code(quint32 code, int n) // a Huffman code, MSB first
    {
        for (int i = n - 1; i >= 0; --i)
            bits((code >> i) & 1u, 1);
    }
    // Pads the last byte with zero bits; on a byte boundary it adds nothing. Call it once, after
    // the last code, because padding in mid-stream would be read as data.
    void flush()
    {
        if (count > 0)
            bytes.append(char(acc));
        acc = 0;
        count = 0;
    }
};

// A valid black-and-white PNG of width x height pixels, all black, whose pixel
// data (a zlib stream of repeats) takes well under a megabyte: small on the
// wire, huge when decoded.
QByteArray pictureBomb(int width, int height)
{
    // Each row is rounded up to whole bytes: 300 pixels take 38 bytes plus the filter byte, so 39,
    // and 200 such rows give a total of 7800.
    const qint64 rowBytes = 1 + (width + 7) / 8; // filter byte + 1-bit pixels
    const qint64 total = rowBytes * height;      // all zero bytes
    BitWriter w;
    w.bits(1, 1);    // final block
    // Sent low bit first, the value 1 in two bits appears as 1, 0, so the block opens with the
    // bits 1, 1, 0.
    w.bits(1, 2);    // fixed Huffman codes
    w.code(0x30, 8); // literal 0
    // One literal must come first, as a copy from distance 1 needs a byte already written. For a
    // total of 7800 that leaves 7799: 30 copies cover 7740 and 59 literals follow.
    qint64 left = total - 1;
    // Each copy yields 258 bytes, the longest deflate allows, for 13 bits. That ratio lets about
    // 112 million bytes for 30000 x 30000 pixels fit into roughly 709,000.
    while (left >= 258) { // copy 258 bytes from distance 1
        w.code(0xc5, 8);  // length symbol 285
        w.code(0, 5);     // distance symbol 0
        left -= 258;
    }
    // The remaining 257 bytes at most go out as plain literals, which spares the shorter length
    // symbols and their extra bits.
    for (; left > 0; --left)
        w.code(0x30, 8);
    w.code(0, 7); // end of block
    w.flush();
    QByteArray zlib("\x78\x01", 2);
    zlib += w.bytes;
    // With zero bytes the low sum stays at its initial 1 and the high sum grows by 1 per byte, so
    // it equals the length modulo 65521. A total of 7800 gives the bytes 1e 78 00 01.
    putBig32(zlib, (quint32(total % 65521) << 16) | 1u); // Adler-32 of zeros

    // Frames one chunk as length, type, data and checksum. The length counts the data alone, while
    // the checksum covers type and data, hence the joined copy. The type must be four characters
    // long.
    auto chunk = [](QByteArray &png, const char *type, const QByteArray &data) {
        putBig32(png, quint32(data.size()));
        const QByteArray typed = QByteArray(type, 4) + data;
        png += typed;
        putBig32(png, crc32(typed));
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBig32(header, quint32(width));
    putBig32(header, quint32(height));
    header.append("\x01\x00\x00\x00\x00", 5); // 1 bit grey, deflate, no filter/interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    return png;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// its namesake, which then runs once per row. Column names and types must match the QFETCH calls.
class TestServerResources : public QObject
{
    Q_OBJECT
private slots:
    void notice_data()
    {
        QTest::addColumn<QString>("versionText");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("text");
        QTest::newRow("same version") << "1.0b\r\nx\r\ny\r\n" << false << QString();
        QTest::newRow("same version, no break") << "1.0b" << false << QString();
        QTest::newRow("same series") << "1.0c\r\nGet the new 1.0c\r\nGet version two\r\n"
                                     << true << "Get the new 1.0c to download [1.0c]";
        QTest::newRow("other series") << "2.0\r\nGet the new 1.0c\r\nGet version two\r\n"
                                      << true << "Get version two to upgrade to [2.0]";
        // Without a line break neither a version nor a message is extracted, yet the notice still
        // shows, with both places left empty.
        QTest::newRow("one line without a break") << "2.0" << true << " to upgrade to []";
        QTest::newRow("line 2 without a break")
            << "1.0c\r\nrest of it" << true << "rest of it to download [1.0c]";
        // An unterminated third line counts as absent, so "other" does not appear. The second line
        // in the row above is taken up to the end of the text instead.
        QTest::newRow("line 3 without a break")
            << "2.1\r\nsame\r\nother" << true << " to upgrade to [2.1]";
    }
    void notice()
    {
        QFETCH(QString, versionText);
        QFETCH(bool, show);
        QFETCH(QString, text);
        const UpdateNotice n = updateNotice(versionText, QStringLiteral("1.0b"));
        QCOMPARE(n.show, show);
        QCOMPARE(n.text, text);
    }

    void usersFile_data()
    {
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("expected"); // "-" for unchanged
        QTest::newRow("own ads level 2") << "11111111111111:1\r\n20191108100410:1:2\r\n"
                                         << "2";
        // The level must come from our own entry: the ":1:2" of the team before it would wrongly
        // give 2. A blank separates entries here where other rows use line breaks.
        QTest::newRow("another team :1:2, ours :1") << "11111111111111:1:2 20191108100410:1"
                                                    << "1";
        QTest::newRow("absent") << "11111111111111:1:2\r\n"
                                << "-";
        QTest::newRow("listed without level") << "20191108100410\r\n"
                                              << "-";
        QTest::newRow("empty") << ""
                               << "-";
    }
    void usersFile()
    {
        QFETCH(QString, users);
        QFETCH(QString, expected);
        const auto mode = adModeFromUsersFile(users, QStringLiteral("20191108100410"));
        // A missing result becomes "-", so one text column can express both a level and "leave the
        // mode unchanged".
        QCOMPARE(mode.value_or(QStringLiteral("-")), expected);
    }

    void usersFileWithoutCode()
    {
        // An empty code (an empty settings file line) is listed nowhere, even
        // though every text "contains" it: another team's level must not apply.
        QVERIFY(
            !adModeFromUsersFile(QStringLiteral("11111111111111:1:2\r\n"), QString()).has_value());
    }

    void teamCodeCannotChangeThePath_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "20191108100410"
                               << "http://h:1/webcast/20191108100410.txt";
        // Encoding the slash keeps the whole code within one path segment, so the dots cannot
        // climb out of the webcast directory.
        QTest::newRow("slash and dots") << "../versions/x"
                                        << "http://h:1/webcast/..%2Fversions%2Fx.txt";
        QTest::newRow("query and fragment") << "1?a=b#c"
                                            << "http://h:1/webcast/1%3Fa%3Db%23c.txt";
        // Blanks are kept and encoded, not trimmed.
        QTest::newRow("blanks") << " 123 "
                                << "http://h:1/webcast/%20123%20.txt";
    }
    void teamCodeCannotChangeThePath()
    {
        QFETCH(QString, code);
        QFETCH(QString, url);
        const QUrl u = teamResourceUrl(QStringLiteral("http://h:1/"), code, ".txt");
        // Compared fully encoded, because the default string form of a QUrl may decode escapes
        // such as %20 and hide the difference under test.
        QCOMPARE(u.toString(QUrl::FullyEncoded), url);
        QVERIFY(u.query().isEmpty());
        QVERIFY(u.fragment().isEmpty());
    }

    void settingsFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("webcast.dat"));
        // A file that does not exist yields no value rather than an empty text.
        QVERIFY(!readSettingsFile(path).has_value());
        QVERIFY(writeSettingsFile(path, QStringLiteral("12345678901234")).ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Read without text translation, so the line end that writing adds shows as bytes. Reading
        // the setting back below must remove it again.
        QCOMPARE(f.readAll(), QByteArray("12345678901234\r\n"));
        QCOMPARE(readSettingsFile(path).value(), QStringLiteral("12345678901234"));
    }

    void picturesDecodeWithLimits()
    {
        QTemporaryDir dir;
        // A real picture.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString good = dir.filePath(QStringLiteral("good.bmp"));
        QVERIFY(img.save(good, "BMP"));
        QCOMPARE(loadPictureFile(good).size(), QSize(40, 30));
        // No picture at all.
        const QString html = dir.filePath(QStringLiteral("page.bmp"));
        QVERIFY(writeFileAtomically(html, "<!DOCTYPE html><html></html>").ok());
        QVERIFY(loadPictureFile(html).isNull());
        // A header that claims 30000 x 30000 pixels: refused without decoding.
        QByteArray huge;
        {
            // The inner scope ends the buffer, which writes straight into the array, before the
            // header bytes are changed.
            QImage small(1, 1, QImage::Format_RGB32);
            QBuffer b(&huge);
            b.open(QIODevice::WriteOnly);
            small.save(&b, "BMP");
        }
        // Writes little-endian, as BMP headers are stored: 30000 is 0x7530 and becomes 30 75 00
        // 00.
        auto put32 = [&huge](int offset, qint32 v) {
            for (int i = 0; i < 4; ++i)
                huge[offset + i] = char((v >> (8 * i)) & 0xff);
        };
        // Width sits at byte 18 and height at byte 22 of a BMP file. The pixel data stays that of
        // a single pixel, so only the header makes the claim.
        put32(18, 30000);
        put32(22, 30000);
        const QString claims = dir.filePath(QStringLiteral("huge.bmp"));
        QVERIFY(writeFileAtomically(claims, huge).ok());
        QVERIFY(loadPictureFile(claims).isNull());
    }

    void picturesDecodedWithinTheirBudget_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded"); // empty: refused
        const QSize photo = pictureBox(1065, 1335);
        QTest::newRow("larger than its box") << QSize(4000, 4000) << photo << photo;
        // The two dimensions are limited separately: the width shrinks to the box's 71 while the
        // height of 50 already fits and stays, so the proportions are not kept.
        QTest::newRow("wider than its box") << QSize(4000, 50) << photo << QSize(71, 50);
        QTest::newRow("smaller than its box") << QSize(40, 30) << photo << QSize(40, 30);
        // An empty box asks for the natural size. 2048 x 2048 still passes and one more column is
        // refused, which pins the limit from both sides.
        QTest::newRow("natural, within") << QSize(2048, 2048) << QSize() << QSize(2048, 2048);
        QTest::newRow("natural, beyond") << QSize(2049, 2048) << QSize() << QSize();
        // A box does not rescue every picture: 4000 x 4000 is scaled down to fit, but 9000 x 9000
        // is refused before scaling can help.
        QTest::newRow("beyond any decode") << QSize(9000, 9000) << photo << QSize();
    }
    void picturesDecodedWithinTheirBudget()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("home.bmp"));
        // The data is PNG under a .bmp name, so the rows with an expected size also need the
        // format to be recognised from the content.
        QVERIFY(writeFileAtomically(path, pictureBomb(picture.width(), picture.height())).ok());
        const QImage image = loadPictureFile(path, box);
        QCOMPARE(image.isNull(), decoded.isEmpty());
        if (!decoded.isEmpty())
            QCOMPARE(image.size(), decoded);
    }

    // Five colour pictures of 4000 x 4000 pixels in small files, as a server
    // may send for the two photos, the logo and the two advertisements: what
    // the window would hold of them stays small.
    void fivePicturesHeldTogether()
    {
        QTemporaryDir dir;
        QImage big(4000, 4000, QImage::Format_RGB32);
        big.fill(QColor(10, 120, 200));
        const QString path = dir.filePath(QStringLiteral("big.png"));
        QVERIFY(big.save(path, "PNG"));
        big = QImage();
        // Home and visitor share the photo box, the advertisements the natural size.
        const QList<std::pair<QSize, int>> boxes{
            {pictureBox(1065, 1335), 2}, {pictureBox(2205, 1455), 1}, {QSize(), 2}};
        qint64 held = 0;
        for (const auto &[box, count] : boxes)
            held += count * loadPictureFile(path, box).sizeInBytes();
        QVERIFY2(held < 1024 * 1024, qPrintable(QString::number(held)));
    }

    // Games of one server show the same pictures: the same bytes in the same
    // box decode once, whatever file holds them; other bytes or another box
    // decode anew.
    void samePictureDecodedOnce()
    {
        QTemporaryDir dir;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        const QString first = dir.filePath(QStringLiteral("ad1.bmp"));
        const QString second = dir.filePath(QStringLiteral("games/ad1.bmp"));
        // QFile::copy does not create directories, so the target directory has to exist first.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("games"))));
        QVERIFY(picture.save(first, "BMP"));
        QVERIFY(QFile::copy(first, second));

        const QImage one = loadPictureFile(first);
        const QImage two = loadPictureFile(second);
        QCOMPARE(one.size(), QSize(40, 30));
        // Equal addresses prove shared pixels, where equal colours would only prove equal content.
        // constBits is used because bits() would detach and copy. Both images are still alive, so
        // an address cannot have been reused.
        QCOMPARE(two.constBits(), one.constBits());
        QVERIFY(loadPictureFile(second, QSize(20, 15)).constBits() != one.constBits());

        // Same path, same dimensions and the same file length, only other colours: a result
        // remembered by name or size alone would return the red picture here.
        picture.fill(QColor(30, 30, 200));
        QVERIFY(picture.save(second, "BMP"));
        const QImage other = loadPictureFile(second);
        QVERIFY(other.constBits() != one.constBits());
        QCOMPARE(other.pixelColor(0, 0), QColor(30, 30, 200));
    }

    // A kept answer is offered only as the body its validators describe.
    void keptAnswerOfferedOnlyAsItsBody_data()
    {
        QTest::addColumn<QByteArray>("copyAfterwards"); // empty: left as kept
        QTest::addColumn<QString>("askedUrl");
        QTest::addColumn<bool>("offered");
        const QString url = QStringLiteral("http://x.example/webcast/1live.txt");
        QTest::newRow("as kept") << QByteArray() << url << true;
        QTest::newRow("copy rewritten since") << QByteArray("3 new\r\n") << url << false;
        // The kept copy is the body plus a line end. Without that ending the file cannot be the
        // stored form of the answer, even though the remaining text equals the body.
        QTest::newRow("copy without its end") << QByteArray("2 old") << url << false;
        QTest::newRow("another address")
            << QByteArray() << QStringLiteral("http://x.example/webcast/2live.txt") << false;
    }
    void keptAnswerOfferedOnlyAsItsBody()
    {
        QFETCH(QByteArray, copyAfterwards);
        QFETCH(QString, askedUrl);
        QFETCH(bool, offered);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("ambrevion.dat"));
        const QUrl url(QStringLiteral("http://x.example/webcast/1live.txt"));
        TransferResult answer;
        answer.succeeded = true;
        answer.body = "2 old";
        answer.etag = "\"e1\"";
        answer.lastModified = "Fri, 18 Dec 2026 03:00:00 GMT";
        QVERIFY(writeFileAtomically(copy, QByteArray(answer.body + "\r\n")).ok());
        // Called once the copy is in place; a rewrite after this point is what makes the
        // validators stale.
        keepValidators(url, answer, copy);
        if (!copyAfterwards.isEmpty())
            QVERIFY(writeFileAtomically(copy, copyAfterwards).ok());

        OfferedTransfer transfer;
        // The last argument names the ending the copy carries beyond the body. It is taken off
        // again, so "2 old\r\n" on disk is offered as "2 old".
        offerKeptAnswer(transfer, QUrl(askedUrl), copy, "\r\n");
        if (!offered) {
            QVERIFY(transfer.offers.isEmpty());
            return;
        }
        QCOMPARE(transfer.offers.size(), 1);
        QCOMPARE(transfer.offers[0],
                 (QByteArrayList{url.toEncoded(), answer.etag, answer.lastModified, answer.body}));

        // An answer without validators leaves nothing to offer.
        keepValidators(url, TransferResult{}, copy);
        offerKeptAnswer(transfer, url, copy, "\r\n");
        // Still the one offer from before: the second call added none, although the copy itself is
        // unchanged.
        QCOMPARE(transfer.offers.size(), 1);
    }

    void pictureBombRefused()
    {
        QTemporaryDir dir;
        // The bomb is sound: decoded small, it is a real picture.
        const QString small = dir.filePath(QStringLiteral("small.bmp"));
        QVERIFY(writeFileAtomically(small, pictureBomb(300, 200)).ok());
        QCOMPARE(loadPictureFile(small).size(), QSize(300, 200));

        // 30000 x 30000 pixels (over 100 MB even at one bit each) in a file
        // stored under the name the viewer gives it.
        const QByteArray bomb = pictureBomb(30000, 30000);
        QVERIFY(bomb.size() < 1024 * 1024);
        const QString path = dir.filePath(QStringLiteral("ad1.bmp"));
        QVERIFY(writeFileAtomically(path, bomb).ok());
        // Measured after the bomb is built and written, so that the fixture's own memory does not
        // count as growth.
        const qint64 before = peakRssKiB();
        QVERIFY(loadPictureFile(path).isNull());
        const qint64 grown = peakRssKiB() - before;
        // A reading of zero or less gives no basis for comparison and skips the check. Otherwise
        // growth must stay below 16 MiB, far less than the roughly 110 MB a full one-bit decode
        // would need.
        if (before > 0)
            QVERIFY2(grown < 16 * 1024,
                     qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grown)));
    }
};

// Runs on QCoreApplication, so no display is needed; QImage works without a GUI application. The
// moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestServerResources)
#include "tst_server_resources.moc"
