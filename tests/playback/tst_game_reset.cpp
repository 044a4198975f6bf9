/*
 * Checks on one small window that cleargame empties a game well under way but leaves the settings
 * alone, and that the advertisement follows the period. Window ties a Game and its WindowState to
 * a PeriodDisplay and a temporary folder with two pictures. A test writes the period through the
 * game, the display loads ad1.bmp or ad2.bmp into Photo, and the test reads colour, size and place
 * from there. A picture file has to be in place before the period that calls for it is written.
 */
#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/period_display.h"
#include "playback/playback_engine.h"
#include "playback_fixture.h"
#include "support/fake_clock.h"
#include "support/shown_game.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace amb::test;

namespace {
// Each picture has one flat colour, so a single pixel tells which file was loaded. qRgb sets the
// alpha bits, hence the 0xffffff mask wherever a colour is compared with photoColour.
const QRgb kRed = qRgb(200, 0, 0);  // ad1.bmp, 40 x 20 pixels
const QRgb kBlue = qRgb(0, 0, 200); // ad2.bmp, 60 x 30 pixels
const QRgb kGreen = qRgb(0, 160, 0);

// A failed QVERIFY in a helper records the failure but returns only from the helper, so the
// calling test runs on.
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
    // BMP numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // The claimed file size is 30000 x 30000 x 3 bytes of pixels plus 54 bytes of headers,
    // 2700000054, which fits quint32 but not a signed 32-bit int.
    out << quint32(2700000054u) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << qint32(30000) << qint32(30000) << quint16(1) << quint16(24) << quint32(0)
        << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    out.writeRawData("\0\0\0\0\0\0\0\0", 8);
}

// The window's logo box and advertisement as designed.
struct Window {
    // The order of the members matters: game and state refer into shownGame, which must come
    // before them, and destruction runs in reverse, so period goes before the game, the state and
    // the folder it was given.
    QTemporaryDir dir;
    test::ShownGame shownGame;
    Game &game = shownGame.game;
    WindowState &state = shownGame.state;
    std::unique_ptr<PeriodDisplay> period;

    Window()
    {
        state.setLeft(ctl::Image2, 60);
        state.setWidth(ctl::Image2, 2205);
        state.setLeft(ctl::Photo, 2370);
        state.setWidth(ctl::Photo, 11475);
        state.setHeight(ctl::Photo, 1515);
        // Starting from 0 makes a first write of 1 or 2 a change; writing the period already there
        // loads nothing.
        game.setPeriod(u"0"_s);
        writeBmp(dir.filePath(u"ad1.bmp"_s), 40, 20, kRed);
        writeBmp(dir.filePath(u"ad2.bmp"_s), 60, 30, kBlue);
        period = std::make_unique<PeriodDisplay>(game, state, dir.path());
    }
    // Reads the middle pixel without its alpha. No picture gives 0, which is none of the three
    // colours.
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

    // Fills the window with values unlike the cleared ones, resets it, then checks box by box what
    // was cleared and what was kept.
    void cleargameOnAFortyEventLog()
    {
        Window w;
        WindowState &s = w.state;
        Game &g = w.game;
        loadLog(s, plainRows(40));
        // Period 2 puts the blue picture up, so that the reset to period 1 has a picture to
        // change.
        g.setPeriod(u"2"_s);
        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
        Scoreboard board = g.board();
        // The blue at the end is the one value here that must outlive the reset: lblBonus_1 is
        // checked for it below.
        for (TeamBoard &team : board.teams)
            team = {u"Team"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, qRgb(0, 0, 255)};
        for (CourtPlayer &player : board.players)
            player = {u"Player"_s, u"3"_s, u"12"_s};
        board.clock = u"1:23"_s;
        g.setBoard(board);
        LineScore line;
        line.teams = {u"Team"_s, u"Team"_s};
        line.firstTeamFinal = u"9"_s;
        // A 7 in each cell keeps one that the reset missed from passing for the 0 expected later.
        line.cells.fill(u"7"_s);
        g.setLineScore(line);
        s.setText(ctl::lblEventNo, u"40-40"_s);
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
        // The log holds its header and rows 1 to 40, so 41 is one past the last row.
        g.setPosition(PlayPosition::at(41));
        // Items the reset leaves alone.
        g.setStopRequested(true);
        s.setPromptMark(u"1"_s);
        s.setSettingsReadMark(u"1.0b"_s);
        s.setAdMode(u"2"_s);
        s.setStepDelay(u"3000"_s);
        g.setAtLiveEnd(true);
        s.setBack(ctl::lblBonus_0, qRgb(255, 0, 0));

        cleargame(g, s);

        for (int i = 0; i < 4; ++i)
            QCOMPARE(s.text(ctl::lblTeam(i)), QString());
        QCOMPARE(s.text(ctl::lblEventNo), u"-"_s);
        // lblName counts from 1 to 10, lblFoul and lblPts from 0 to 9.
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(s.text(ctl::lblName(k + 1)), QString());
            QCOMPARE(s.text(ctl::lblFoul(k)), QString());
            QCOMPARE(s.text(ctl::lblPts(k)), QString());
        }
        for (ControlId name :
             {ctl::lblScoreboard_0, ctl::lblScoreboard_1, ctl::lblScoreboard_2,
              ctl::lblScoreboard_3, ctl::Label14_0, ctl::Label14_1, ctl::Label14_2, ctl::Label14_3})
            QCOMPARE(s.text(name), u"0"_s);
        for (ControlId name : {ctl::Label30_0, ctl::Label30_1, ctl::lblBonusText_0,
                               ctl::lblBonusText_1, ctl::lblRunsScored})
            QCOMPARE(s.text(name), QString());
        // The cleared clock reads 0:0, not 0:00, and the period goes to 1, not to 0.
        QCOMPARE(s.text(ctl::lblTime), u"0:0"_s);
        QCOMPARE(s.text(ctl::Label14_4), u"1"_s);
        for (int i = 0; i <= 28; ++i)
            QCOMPARE(s.text(ctl::txtRunsGiven(i)), u"0"_s);

        for (TableId id : {TableId::EventsLeft, TableId::EventsRight, TableId::EventLog,
                           TableId::StatHome, TableId::StatVisitor})
            QCOMPARE(s.table(id).rowCount(), 1);
        QCOMPARE(s.statHome().fixedRows(), 0);
        QCOMPARE(s.statHome().fixedColumns(), 0);
        QCOMPARE(s.statVisitor().fixedRows(), 0);
        QCOMPARE(s.statVisitor().fixedColumns(), 0);
        // Row 0 keeps its text.
        QCOMPARE(s.eventLog().rowText(0), kLogHeader);
        QCOMPARE(s.statHome().cell(0, 1), u"GS"_s);
        QCOMPARE(s.eventsLeft().cell(0, 2), u"R"_s);
        QCOMPARE(s.tag(ctl::cmdPlay_0), u"0"_s);

        // Period 1 brings the first advertisement back.
        QCOMPARE(w.photoColour(), kRed & 0xffffff);

        QCOMPARE(s.tag(ctl::cmdCancel), u"Q"_s);
        QCOMPARE(s.promptMark(), u"1"_s);
        QCOMPARE(s.settingsReadMark(), u"1.0b"_s);
        QCOMPARE(s.adMode(), u"2"_s);
        QCOMPARE(s.stepDelay(), u"3000"_s);
        QCOMPARE(s.text(ctl::lblLive), u"Live"_s);
        QCOMPARE(s.get(ctl::lblBonus_0).back, qRgb(255, 0, 0));
        QCOMPARE(s.get(ctl::lblBonus_1).fore, qRgb(0, 0, 255)); // the arrows keep their colour
    }

    // A pixel is 15 twips, so ad1 of 40 x 20 becomes 600 x 300 and ad2 of 60 x 30 becomes 900 x
    // 450. Left centres them: (15300 - 600) / 2 = 7350 and (15300 - 900) / 2 = 7200. The rows with
    // two periods begin with 2, so that ad1 must replace ad2 to show.
    void periodPictures_data()
    {
        QTest::addColumn<QStringList>("periods");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("width"); // twips
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("left");

        // Window 15300 twips wide: ad1 600 twips wide, ad2 900.
        QTest::newRow("2") << QStringList{u"2"_s} << kBlue << 900 << 450 << 7200;
        QTest::newRow("2 then 3") << QStringList{u"2"_s, u"3"_s} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then 4") << QStringList{u"2"_s, u"4"_s} << kBlue << 900 << 450 << 7200;
        QTest::newRow("2 then 5") << QStringList{u"2"_s, u"5"_s} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then OT") << QStringList{u"2"_s, u"OT"_s} << kRed << 600 << 300 << 7350;
        QTest::newRow("2 then empty") << QStringList{u"2"_s, u""_s} << kRed << 600 << 300 << 7350;
        // The period counts as text: 02 is not 2 and brings ad1.
        QTest::newRow("2 then 02") << QStringList{u"2"_s, u"02"_s} << kRed << 600 << 300 << 7350;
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
            w.game.setPeriod(p);
        QCOMPARE(w.photoColour(), colour & 0xffffff);
        const Control &photo = w.state.get(ctl::Photo);
        QCOMPARE(photo.width, width);
        QCOMPARE(photo.height, height);
        QCOMPARE(photo.left, left);
    }

    // The file turns from blue to green while its picture is on show, which would make a reload
    // visible. Neither the same period again, nor a new tag or visibility of the period's label,
    // nor the clock may cause one.
    void samePeriodAgainChangesNothing()
    {
        Window w;
        w.game.setPeriod(u"2"_s);
        writeBmp(w.file(u"ad2.bmp"_s), 60, 30, kGreen);
        w.game.setPeriod(u"2"_s);
        w.state.setTag(ctl::Label14_4, u"x"_s);
        w.state.setVisible(ctl::Label14_4, false);
        w.game.setClock(u"5:00"_s); // another box of the scoreboard
        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
        // The file is read again at the next change.
        w.game.setPeriod(u"3"_s);
        w.game.setPeriod(u"2"_s);
        QCOMPARE(w.photoColour(), kGreen & 0xffffff);
    }

    // 1000 pixels are 15000 twips. Centring would give (15300 - 15000) / 2 = 150, over the logo,
    // which ends at 60 + 2205 = 2265; so the picture starts 100 twips after it, at 2365.
    void pictureWiderThanTheRoomBesideTheLogo()
    {
        Window w;
        writeBmp(w.file(u"ad1.bmp"_s), 1000, 20, kRed);
        w.game.setPeriod(u"1"_s);
        const Control &photo = w.state.get(ctl::Photo);
        QCOMPARE(photo.width, 15000);
        QCOMPARE(photo.left, 60 + 2205 + 100); // runs past the right edge
    }

    void centredOnTheWindowWidth()
    {
        Window w;
        w.state.setWindowSize(20000, 9000);
        w.game.setPeriod(u"2"_s);
        // The window's width is taken when the picture is placed: 20000 gives 9550 instead of
        // 7200.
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
    // Spoils ad1 while ad2 is on show, then asks for ad1 with period 3. The old picture and its
    // size must stay, yet its place is worked out again: 7550 for a width of 16000, not 7200.
    void unloadablePictureKeepsPhoto()
    {
        QFETCH(QString, kind);
        Window w;
        w.game.setPeriod(u"2"_s);
        const QString ad1 = w.file(u"ad1.bmp"_s);
        QFile::remove(ad1);
        // Opening for writing is enough to create a file of zero bytes, the empty kind. The QFile
        // closes at the end of the block, so the text is on disk before the display reads it.
        if (kind == u"text"_s || kind == u"empty"_s) {
            QFile f(ad1);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == u"text"_s)
                f.write("<!DOCTYPE html><html>not found</html>");
        } else if (kind == u"huge"_s) {
            writeHugeBmpHeader(ad1);
        }
        w.state.setWindowSize(16000, 8505);
        w.game.setPeriod(u"3"_s);

        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
        QCOMPARE(w.state.get(ctl::Photo).width, 900);
        // Still centred, on the window as it is now.
        QCOMPARE(w.state.get(ctl::Photo).left, (16000 - 900) / 2);
    }

    // Here the period comes from an event row: the engine plays a row of period 2, and the display
    // must follow although the test itself never writes the period.
    void anyWriterOfThePeriodChangesThePicture()
    {
        Window w;
        FakeClock clock;
        PlaybackEngine engine(w.game, w.state, clock);
        loadLog(w.state, {eventRow(u"H"_s, u"P"_s, u"Foul"_s, u"2"_s)});
        w.game.setPosition(test::playPosition(u"1"_s));
        // isReady is asked without waiting, so the tick must be finished when the call returns.
        QVERIFY(engine.tick().isReady());
        QCOMPARE(w.state.text(ctl::Label14_4), u"2"_s);
        QCOMPARE(w.photoColour(), kBlue & 0xffffff);
    }
};

// The pictures are QImages, which work without a QGuiApplication.
QTEST_GUILESS_MAIN(TestGameReset)
#include "tst_game_reset.moc"
