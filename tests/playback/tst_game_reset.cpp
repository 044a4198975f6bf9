#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/period_display.h"
#include "playback/playback_engine.h"
#include "playback_fixture.h"
#include "support/fake_clock.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace amb::test;

namespace {
const QRgb kRed = qRgb(200, 0, 0);     // ad1.bmp, 40 x 20 pixels
const QRgb kBlue = qRgb(0, 0, 200);    // ad2.bmp, 60 x 30 pixels
const QRgb kGreen = qRgb(0, 160, 0);

void writeBmp(const QString &path, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

// A BMP header that claims 30000 x 30000 pixels of 24 bits, with almost no data.
void writeHugeBmpHeader(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(2700000054u) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << qint32(30000) << qint32(30000) << quint16(1) << quint16(24)
        << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    out.writeRawData("\0\0\0\0\0\0\0\0", 8);
}

// The window's logo box and advertisement as designed.
struct Window {
    QTemporaryDir dir;
    WindowState state;
    std::unique_ptr<PeriodDisplay> period;

    Window()
    {
        state.setLeft(ctl::Image2, 60);
        state.setWidth(ctl::Image2, 2205);
        state.setLeft(ctl::Photo, 2370);
        state.setWidth(ctl::Photo, 11475);
        state.setHeight(ctl::Photo, 1515);
        state.setText(ctl::Label14_4, "0");
        writeBmp(dir.filePath("ad1.bmp"), 40, 20, kRed);
        writeBmp(dir.filePath("ad2.bmp"), 60, 30, kBlue);
        period = std::make_unique<PeriodDisplay>(state, dir.path());
        QObject::connect(&state, &WindowState::controlChanged, &state,
                         [this](ControlId id) { period->controlChanged(id); });
    }
    QRgb photoColour() const
    {
        const QImage &p = state.get(ctl::Photo).picture;
        return p.isNull() ? QRgb(0) : p.pixel(p.width() / 2, p.height() / 2) & 0xffffff;
    }
    QString file(const QString &name) const { return dir.filePath(name); }
};
} // namespace

class TestGameReset : public QObject
{
    Q_OBJECT
private slots:

    void cleargameOnAFortyEventLog()
    {
        Window w;
        WindowState &s = w.state;
        loadLog(s, plainRows(40));
        s.setText(ctl::Label14_4, "2");
        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
        for (int i = 0; i < 4; ++i)
            s.setText(ctl::lblTeam(i), "Team");
        for (int k = 0; k < 10; ++k) {
            s.setText(ctl::lblName(k + 1), "Player");
            s.setText(ctl::lblFoul(k), "3");
            s.setText(ctl::lblPts(k), "12");
        }
        for (int i = 0; i <= 28; ++i)
            s.setText(ctl::txtRunsGiven(i), "7");
        for (ControlId name : {ctl::lblScoreboard_0, ctl::lblScoreboard_1, ctl::lblScoreboard_2,
                                   ctl::lblScoreboard_3, ctl::Label14_0, ctl::Label14_1, ctl::Label14_2,
                                   ctl::Label14_3, ctl::Label30_0, ctl::Label30_1, ctl::lblBonusText_0,
                                   ctl::lblBonusText_1, ctl::lblRunsScored})
            s.setText(name, "9");
        s.setText(ctl::lblEventNo, "40-40");
        s.setText(ctl::lblTime, "1:23");
        for (GameTable *stat : {&s.statHome(), &s.statVisitor()}) {
            stat->setRowCount(12);
            stat->pasteLine(0, u"Name\tGS\tFG%");
            stat->setFixedRows(1);
            stat->setFixedColumns(2);
        }
        s.eventsLeft().pasteLine(0, u"Team\tNo\tR");
        for (int i = 0; i < 20; ++i) {
            s.eventsLeft().appendRow();
            s.eventsRight().appendRow();
        }
        s.setPlayPosition("41");
        // Items the reset leaves alone.
        s.setStopFlag("Q");
        s.setPromptMark("1");
        s.setSettingsReadMark("1.0b");
        s.setAdMode("2");
        s.setStepDelay("3000");
        s.setLiveIndicator("Live");
        s.setBack(ctl::lblBonus_0, qRgb(255, 0, 0));

        cleargame(s);

        for (int i = 0; i < 4; ++i)
            QCOMPARE(s.text(ctl::lblTeam(i)), QString());
        QCOMPARE(s.text(ctl::lblEventNo), QString("-"));
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(s.text(ctl::lblName(k + 1)), QString());
            QCOMPARE(s.text(ctl::lblFoul(k)), QString());
            QCOMPARE(s.text(ctl::lblPts(k)), QString());
        }
        for (ControlId name : {ctl::lblScoreboard_0, ctl::lblScoreboard_1, ctl::lblScoreboard_2,
                                   ctl::lblScoreboard_3, ctl::Label14_0, ctl::Label14_1, ctl::Label14_2,
                                   ctl::Label14_3})
            QCOMPARE(s.text(name), QString("0"));
        for (ControlId name : {ctl::Label30_0, ctl::Label30_1, ctl::lblBonusText_0,
                                   ctl::lblBonusText_1, ctl::lblRunsScored})
            QCOMPARE(s.text(name), QString());
        QCOMPARE(s.text(ctl::lblTime), QString("0:0"));
        QCOMPARE(s.text(ctl::Label14_4), QString("1"));
        for (int i = 0; i <= 28; ++i)
            QCOMPARE(s.text(ctl::txtRunsGiven(i)), QString("0"));

        for (TableId id : {TableId::EventsLeft, TableId::EventsRight, TableId::EventLog,
                           TableId::StatHome, TableId::StatVisitor})
            QCOMPARE(s.table(id).rowCount(), 1);
        QCOMPARE(s.statHome().fixedRows(), 0);
        QCOMPARE(s.statHome().fixedColumns(), 0);
        QCOMPARE(s.statVisitor().fixedRows(), 0);
        QCOMPARE(s.statVisitor().fixedColumns(), 0);
        // Row 0 keeps its text.
        QCOMPARE(s.eventLog().rowText(0), kLogHeader);
        QCOMPARE(s.statHome().cell(0, 1), QString("GS"));
        QCOMPARE(s.eventsLeft().cell(0, 2), QString("R"));
        QCOMPARE(s.playPosition(), QString("0"));

        // Period 1 brings the first advertisement back.
        QCOMPARE(w.photoColour(), kRed & 0xffffff);

        QCOMPARE(s.stopFlag(), QString("Q"));
        QCOMPARE(s.promptMark(), QString("1"));
        QCOMPARE(s.settingsReadMark(), QString("1.0b"));
        QCOMPARE(s.adMode(), QString("2"));
        QCOMPARE(s.stepDelay(), QString("3000"));
        QCOMPARE(s.liveIndicator(), QString("Live"));
        QCOMPARE(s.get(ctl::lblBonus_0).back, qRgb(255, 0, 0));
    }

    void periodPictures_data()
    {
        QTest::addColumn<QStringList>("periods");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("width");  // twips
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("left");

        // Window 15300 twips wide: ad1 600 twips wide, ad2 900.
        QTest::newRow("2") << QStringList{"2"} << kBlue << 900 << 450 << 7200;
        QTest::newRow("2 then 3") << QStringList{"2", "3"} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then 4") << QStringList{"2", "4"} << kBlue << 900 << 450 << 7200;
        QTest::newRow("2 then 5") << QStringList{"2", "5"} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then OT") << QStringList{"2", "OT"} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then empty") << QStringList{"2", ""} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then 02") << QStringList{"2", "02"} << kRed << 600 << 300 << 7350;
    }
    void periodPictures()
    {
        QFETCH(QStringList, periods);
        QFETCH(QRgb, colour);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, left);
        Window w;
        for (const QString &p : periods)
            w.state.setText(ctl::Label14_4, p);
        QCOMPARE(w.photoColour(), colour & 0xffffff);
        const Control &photo = w.state.get(ctl::Photo);
        QCOMPARE(photo.width, width);
        QCOMPARE(photo.height, height);
        QCOMPARE(photo.left, left);
    }

    void samePeriodAgainChangesNothing()
    {
        Window w;
        w.state.setText(ctl::Label14_4, "2");
        writeBmp(w.file("ad2.bmp"), 60, 30, kGreen);
        w.state.setText(ctl::Label14_4, "2");
        w.state.setTag(ctl::Label14_4, "x");
        w.state.setVisible(ctl::Label14_4, false);
        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
        // The file is read again at the next change.
        w.state.setText(ctl::Label14_4, "3");
        w.state.setText(ctl::Label14_4, "2");
        QCOMPARE(w.photoColour(), kGreen & 0xffffff);
    }

    void pictureWiderThanTheRoomBesideTheLogo()
    {
        Window w;
        writeBmp(w.file("ad1.bmp"), 1000, 20, kRed);
        w.state.setText(ctl::Label14_4, "1");
        const Control &photo = w.state.get(ctl::Photo);
        QCOMPARE(photo.width, 15000);
        QCOMPARE(photo.left, 60 + 2205 + 100); // runs past the right edge
    }

    void centredOnTheWindowWidth()
    {
        Window w;
        w.state.setWindowSize(20000, 9000);
        w.state.setText(ctl::Label14_4, "2");
        QCOMPARE(w.state.get(ctl::Photo).left, (20000 - 900) / 2);
    }

    void unloadablePictureKeepsPhoto_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not a picture") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("claims 30000 x 30000 pixels") << "huge";
    }
    void unloadablePictureKeepsPhoto()
    {
        QFETCH(QString, kind);
        Window w;
        w.state.setText(ctl::Label14_4, "2");
        const QString ad1 = w.file("ad1.bmp");
        QFile::remove(ad1);
        if (kind == "text" || kind == "empty") {
            QFile f(ad1);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "text")
                f.write("<!DOCTYPE html><html>not found</html>");
        } else if (kind == "huge") {
            writeHugeBmpHeader(ad1);
        }
        w.state.setWindowSize(16000, 8505);
        w.state.setText(ctl::Label14_4, "3");

        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
        QCOMPARE(w.state.get(ctl::Photo).width, 900);
        // Still centred, on the window as it is now.
        QCOMPARE(w.state.get(ctl::Photo).left, (16000 - 900) / 2);
    }

    void anyWriterOfThePeriodChangesThePicture()
    {
        Window w;
        FakeClock clock;
        PlaybackEngine engine(w.state, clock);
        loadLog(w.state, {eventRow("H", "P", "Foul", "2")});
        w.state.setPlayPosition("1");
        QVERIFY(engine.tick().isReady());
        QCOMPARE(w.state.text(ctl::Label14_4), QString("2"));
        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
    }
};

QTEST_GUILESS_MAIN(TestGameReset)
#include "tst_game_reset.moc"
