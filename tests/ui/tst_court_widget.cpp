#include "court/court_view.h"
#include "model/window_state.h"
#include "support/fake_clock.h"
#include "ui/court_widget.h"

#include <QDir>
#include <QPaintEvent>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
using test::FakeClock;

const QColor kBackground(190, 163, 105);

// True when a device pixel within one logical pixel of `logical` has `colour`.
bool colourNear(const QImage &img, QPointF logical, QColor colour)
{
    const qreal dpr = img.devicePixelRatio();
    const int cx = int(std::floor(logical.x() * dpr)), cy = int(std::floor(logical.y() * dpr));
    const int reach = int(std::ceil(dpr));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (img.valid(x, y) && img.pixelColor(x, y) == colour)
                return true;
    return false;
}

QColor at(const QImage &img, QPointF logical)
{
    const qreal dpr = img.devicePixelRatio();
    return img.pixelColor(int(logical.x() * dpr), int(logical.y() * dpr));
}

bool looksOrange(QColor c)
{
    return c.red() > 150 && c.red() > c.green() + 60 && c.green() > c.blue();
}

// The ball's leather shows within a few pixels of its centre (the seams cross there).
bool ballAt(const QImage &img, QPointF logical)
{
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (looksOrange(at(img, logical + QPointF(dx, dy))))
                return true;
    return false;
}

// Records the region of every paint event of the widget.
class PaintRecorder : public QObject
{
public:
    QRegion painted;
    int events = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(e)->region();
            ++events;
        }
        return false;
    }
};
} // namespace

class TestCourtWidget : public QObject
{
    Q_OBJECT
private slots:
    void rendering_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("scale 1") << qreal(1);
        QTest::newRow("scale 2") << qreal(2);
    }
    void rendering()
    {
        QFETCH(qreal, scale);
        const double W = 5775, L = W * 5235 / 6445, cx = W / 2, cy = 0.03 * L + W / 50;
        const QImage img = renderCourtImage(courtCommands(W), QSize(5775, 3180), scale);
        QCOMPARE(img.size(), QSize(385, 212) * scale);
        const auto px = [](double x, double y) { return QPointF(x, y) / 15.0; };

        // White on the free-throw line and a lane line, black on the rim.
        QVERIFY(colourNear(img, px(cx, 0.43 * L), Qt::white));
        QVERIFY(colourNear(img, px(cx - 600, 0.43 * L), Qt::white));
        QVERIFY(colourNear(img, px(cx + W / 8, 0.3 * L), Qt::white));
        QVERIFY(colourNear(img, px(cx - W / 50, cy), Qt::black));
        QVERIFY(colourNear(img, px(cx, cy + W / 50), Qt::black));
        // The background between the lines.
        QCOMPARE(at(img, px(cx, 0.18 * L)), kBackground); // between rim and free-throw circle
        QCOMPARE(at(img, px(cx - W / 5, 0.3 * L)), kBackground); // beside the lane
        QCOMPARE(at(img, px(cx, cy)), kBackground);              // inside the rim

        // The free-throw circle: the half away from the basket is solid, the
        // half toward it dashed.
        const double r = W / 8, fy = 0.43 * L;
        int outerGaps = 0, innerGaps = 0;
        for (int k = 1; k < 90; ++k) {
            const double a = std::numbers::pi * k / 90;
            // Screen y grows downward: the lower half has y below the centre.
            if (!colourNear(img, px(cx + r * std::cos(a), fy + r * std::sin(a)), Qt::white))
                ++outerGaps;
            if (!colourNear(img, px(cx + r * std::cos(a), fy - r * std::sin(a)), Qt::white))
                ++innerGaps;
        }
        QCOMPARE(outerGaps, 0);
        QVERIFY2(innerGaps >= 5, qPrintable(QString::number(innerGaps)));
        // The three-point arc opens toward the baseline: drawn below its centre only.
        QVERIFY(colourNear(img, px(cx, L / 10.5 + W / 2.5), Qt::white));
    }

    // The widget paints the ball from the state, and a move repaints only the
    // ball's old and new boxes.
    void ballMoves()
    {
        WindowState state;
        state.setWidth(ctl::Picture2, 5775);
        state.setHeight(ctl::Picture2, 3180);
        state.setWidth(ctl::imgBall, 345);
        state.setHeight(ctl::imgBall, 360);
        state.setLeft(ctl::imgBall, 300);
        state.setTop(ctl::imgBall, 1500);
        state.setVisible(ctl::imgBall, true);
        state.setShotCode(u"0"_s);
        FakeClock clock;
        CourtView view(state, clock);
        view.DrawCourt();

        CourtWidget widget(state, view);
        QCOMPARE(widget.sizeHint(), QSize(385, 212));
        // The view's flights wake for moves of a device pixel.
        QCOMPARE(view.placementGrain(), 15.0 / widget.devicePixelRatioF());
        widget.resize(widget.sizeHint());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        QImage shot = widget.grab().toImage();
        const QPointF oldCentre = QPointF(300 + 172, 1500 + 180) / 15.0;
        const QPointF newCentre = QPointF(2715 + 172, 76 + 180) / 15.0;
        QVERIFY(ballAt(shot, oldCentre));
        QCOMPARE(at(shot, newCentre), kBackground); // inside the rim, no ball yet

        PaintRecorder rec;
        widget.installEventFilter(&rec);
        const QRect oldBox = twipsToPixels(QRect(300, 1500, 345, 360));
        const QRect newBox = twipsToPixels(QRect(2715, 76, 345, 360));
        state.setPosition(ctl::imgBall, 2715, 76); // as a flight moves it
        QVERIFY(QTest::qWaitFor([&] { return rec.events > 0; }));
        QCoreApplication::processEvents(); // anything else the move asked for
        QVERIFY(!rec.painted.isEmpty());
        QVERIFY2((rec.painted - QRegion(oldBox) - QRegion(newBox)).isEmpty(),
                 "painted outside the ball's boxes");
        QVERIFY(rec.painted.contains(oldBox.center()));
        QVERIFY(rec.painted.contains(newBox.center()));

        shot = widget.grab().toImage();
        QVERIFY(!ballAt(shot, oldCentre));
        QVERIFY(ballAt(shot, newCentre));

        // A move within the same pixels (the box is whole pixels from 2701
        // to 2714 twips across, 76 to 89 down) paints nothing; the next
        // pixel does.
        rec.events = 0;
        state.setPosition(ctl::imgBall, 2705, 80);
        QVERIFY(QTest::qWaitFor([&] { return rec.events > 0; }));
        QCoreApplication::processEvents();
        rec.events = 0;
        state.setPosition(ctl::imgBall, 2714, 89);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(rec.events, 0);
        state.setLeft(ctl::imgBall, 2715);
        QVERIFY(QTest::qWaitFor([&] { return rec.events > 0; }));

        // Hidden: its box is painted over with the court.
        state.setVisible(ctl::imgBall, false);
        shot = widget.grab().toImage();
        QCOMPARE(at(shot, newCentre), kBackground);

        // Left to the window: the widget paints the court only.
        state.setVisible(ctl::imgBall, true);
        widget.setPaintsBall(false);
        QVERIFY(!ballAt(widget.grab().toImage(), newCentre));
        widget.setPaintsBall(true);
        QVERIFY(ballAt(widget.grab().toImage(), newCentre));

        // A redrawn court repaints the whole picture.
        rec.painted = {};
        rec.events = 0;
        view.DrawCourt();
        QVERIFY(QTest::qWaitFor([&] { return rec.events > 0; }));
        QVERIFY(rec.painted.contains(widget.rect()));

        widget.setZoom(200);
        QCOMPARE(view.placementGrain(), 7.5 / widget.devicePixelRatioF());
    }

    // Pictures of a made and a missed shot in flight, written to the folder
    // AMBREVION_SCREENSHOT_DIR names (run on a real X server for the docs).
    void screenshots_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("file");
        // StepDelay 2000: a flight of 4000 steps, 128 steps a frame; the missed
        // shot is caught in its rebound.
        QTest::newRow("made") << "x900:1700"
                              << "Made Jump Shot" << 20 << "court-made-shot.png";
        QTest::newRow("missed") << "o4600:1300"
                                << "Missed 3pt Shot" << 50 << "court-missed-shot.png";
    }
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("AMBREVION_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set AMBREVION_SCREENSHOT_DIR to write the pictures");
        QFETCH(QString, shot);
        QFETCH(QString, event);
        QFETCH(int, frames);
        QFETCH(QString, file);

        WindowState state;
        state.setWidth(ctl::Picture2, 5775);
        state.setHeight(ctl::Picture2, 3180);
        state.setWidth(ctl::imgBall, 345);
        state.setHeight(ctl::imgBall, 360);
        state.setVisible(ctl::imgBall, true);
        state.setShotCode(shot);
        state.setText(ctl::lblEvent, event);
        state.setStepDelay(u"2000"_s);
        FakeClock clock;
        CourtView view(state, clock);
        CourtWidget widget(state, view);
        widget.setWindowTitle(event);
        widget.resize(widget.sizeHint());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        auto task = view.DrawCourt();
        clock.advanceToNext(); // the hold
        // Then the frames: a flight wakes only for those that move the ball.
        clock.advance(CourtView::kFrameInterval * frames);
        QVERIFY(!task.isReady());          // mid-flight
        QCoreApplication::processEvents(); // the ball's repaint
        const QImage img = widget.grab().toImage();
        const Control &b = state.get(ctl::imgBall);
        QVERIFY(ballAt(img, QPointF(b.left + b.width / 2, b.top + b.height / 2) / 15.0));
        QVERIFY(img.save(QDir(dir).filePath(file)));
        while (!task.isReady() && clock.advanceToNext()) {
        }
    }
};

QTEST_MAIN(TestCourtWidget)
#include "tst_court_widget.moc"
