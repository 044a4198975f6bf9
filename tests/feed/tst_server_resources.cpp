#include "feed/server_resources.h"
#include "feed/settings_file.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;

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
        QTest::newRow("same series")
            << "1.0c\r\nGet the new 1.0c\r\nGet version two\r\n" << true
            << "Get the new 1.0c to download [1.0c]";
        QTest::newRow("other series")
            << "2.0\r\nGet the new 1.0c\r\nGet version two\r\n" << true
            << "Get version two to upgrade to [2.0]";
        QTest::newRow("one line without a break") << "2.0" << true << " to upgrade to []";
        QTest::newRow("line 2 without a break")
            << "1.0c\r\nrest of it" << true << "rest of it to download [1.0c]";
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
        QTest::newRow("own ads level 2") << "11111111111111:1\r\n20191108100410:1:2\r\n" << "2";
        QTest::newRow("another team :1:2, ours :1")
            << "11111111111111:1:2 20191108100410:1" << "1";
        QTest::newRow("absent") << "11111111111111:1:2\r\n" << "-";
        QTest::newRow("listed without level") << "20191108100410\r\n" << "-";
        QTest::newRow("empty") << "" << "-";
    }
    void usersFile()
    {
        QFETCH(QString, users);
        QFETCH(QString, expected);
        const auto mode = adModeFromUsersFile(users, QStringLiteral("20191108100410"));
        QCOMPARE(mode.value_or(QStringLiteral("-")), expected);
    }

    void teamCodeCannotChangeThePath_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "20191108100410" << "http://h:1/webcast/20191108100410.txt";
        QTest::newRow("slash and dots") << "../versions/x" << "http://h:1/webcast/..%2Fversions%2Fx.txt";
        QTest::newRow("query and fragment") << "1?a=b#c" << "http://h:1/webcast/1%3Fa%3Db%23c.txt";
        QTest::newRow("blanks") << " 123 " << "http://h:1/webcast/%20123%20.txt";
    }
    void teamCodeCannotChangeThePath()
    {
        QFETCH(QString, code);
        QFETCH(QString, url);
        const QUrl u = teamResourceUrl(QStringLiteral("http://h:1/"), code, QStringLiteral(".txt"));
        QCOMPARE(u.toString(QUrl::FullyEncoded), url);
        QVERIFY(u.query().isEmpty());
        QVERIFY(u.fragment().isEmpty());
    }

    void settingsFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("webcast.dat"));
        QVERIFY(!readSettingsFile(path).has_value());
        QVERIFY(writeSettingsFile(path, QStringLiteral("12345678901234")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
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
        QVERIFY(writeFileAtomically(html, "<!DOCTYPE html><html></html>"));
        QVERIFY(loadPictureFile(html).isNull());
        // A header that claims 30000 x 30000 pixels: refused without decoding.
        QByteArray huge;
        {
            QImage small(1, 1, QImage::Format_RGB32);
            QBuffer b(&huge);
            b.open(QIODevice::WriteOnly);
            small.save(&b, "BMP");
        }
        auto put32 = [&huge](int offset, qint32 v) {
            for (int i = 0; i < 4; ++i)
                huge[offset + i] = char((v >> (8 * i)) & 0xff);
        };
        put32(18, 30000);
        put32(22, 30000);
        const QString claims = dir.filePath(QStringLiteral("huge.bmp"));
        QVERIFY(writeFileAtomically(claims, huge));
        QVERIFY(loadPictureFile(claims).isNull());
    }
};

QTEST_GUILESS_MAIN(TestServerResources)
#include "tst_server_resources.moc"
