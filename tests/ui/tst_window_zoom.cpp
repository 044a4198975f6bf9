// The window's zoom steps, its minimum size and its place kept between runs.
#include "ui/grid_view.h"
#include "ui/shown_window.h"
#include "ui/window_settings.h"

#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
using Fixture = test::ShownWindow;

// Scales position and size, not the corners: QRect's right() is x + width - 1, so a rectangle 10
// wide at x 0 ends at 9, and doubled it ends at 19, not 18.
QRect scaled(const QRect &r, int factor)
{
    return QRect(r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor);
}

// Every control's rectangle in its container, and its font's pixel size.
QHash<ControlId, QPair<QRect, int>> layout(const Fixture &f)
{
    QHash<ControlId, QPair<QRect, int>> out;
    // Ids without a widget are left out, so two layouts are equal only if the same controls exist
    // in both. A font sized in points reports a pixel size of -1, which callers must not scale.
    for (int i = 0; i < kControlCount; ++i) {
        if (QWidget *w = f.w(ControlId(i)))
            out.insert(ControlId(i), {w->geometry(), w->font().pixelSize()});
    }
    return out;
}
} // namespace

// An untouched second window serves as the reference where a test compares layouts, so the
// expected numbers follow the design instead of being listed here.
class TestWindowZoom : public QObject
{
    Q_OBJECT
private slots:
    void twoHundredPercentIsTwiceTheDesign()
    {
        Fixture design;
        Fixture zoomed;
        zoomed.window.setZoom(200);
        QCOMPARE(zoomed.window.zoom(), 200);
        QCOMPARE(zoomed.window.size().width(), 2 * design.window.size().width());
        const auto before = layout(design);
        const auto after = layout(zoomed);
        for (auto it = before.begin(); it != before.end(); ++it) {
            const QString name = controlName(it.key());
            QVERIFY2(after.value(it.key()).first == scaled(it.value().first, 2), qPrintable(name));
            if (it.value().second > 0)
                QVERIFY2(after.value(it.key()).second == 2 * it.value().second, qPrintable(name));
        }
        // Grid rows and columns follow.
        auto *grid = static_cast<GridView *>(zoomed.w(ctl::GridEvents_0));
        auto *plain = static_cast<GridView *>(design.w(ctl::GridEvents_0));
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(),
                 2 * plain->verticalHeader()->defaultSectionSize());
    }

    void backToOneHundredPercentNothingMoved()
    {
        Fixture design;
        Fixture f;
        const auto before = layout(design);
        f.window.setZoom(150);
        QCOMPARE(f.window.zoom(), 150);
        // Proves that the zoom did move something; otherwise the comparison after the return to
        // 100 % would hold trivially.
        QVERIFY(layout(f) != before);
        f.window.setZoom(100);
        QCOMPARE(f.window.size(), design.window.size());
        QCOMPARE(layout(f), before);
        // 1020 pixels at 15 twips each.
        QCOMPARE(f.state.windowWidth(), 15300);
    }

    void enlargedWindowTakesTheLargestFittingStep_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("zoom");
        QTest::newRow("design") << QSize(1020, 537) << 100;
        QTest::newRow("taller only: the resize rule") << QSize(1020, 900) << 100;
        QTest::newRow("just short of 125 %") << QSize(1274, 700) << 100;
        // A step needs both sides to fit: 125 % of 1020 x 537 is 1275 x 671.25, so 672 is the
        // first whole height that holds it.
        QTest::newRow("125 %") << QSize(1275, 672) << 125;
        // The width would do for 200 % (2040), but 150 % already needs a height of 805.5.
        QTest::newRow("wide but low") << QSize(2100, 700) << 125;
        // 175 % needs 1785 x 939.75 and fits; 200 % fails on the width, 2040 against 1920.
        QTest::newRow("full HD") << QSize(1920, 1040) << 175;
        QTest::newRow("large") << QSize(2560, 1400) << 200;
    }
    // A pixel stands for 1500 / zoom twips: at 125 % that is 12, so a height of 672 gives 8064
    // before kNonClientTwips is added.
    void enlargedWindowTakesTheLargestFittingStep()
    {
        QFETCH(QSize, size);
        QFETCH(int, zoom);
        Fixture f;
        f.window.resize(size);
        QCOMPARE(f.window.zoom(), zoom);
        // The layout still sees the window's height in design twips.
        QCOMPARE(f.state.windowHeight(),
                 qRound(size.height() * 1500.0 / zoom) + MainWindow::kNonClientTwips);
        // The bottom band stays inside the window.
        QWidget *exit = f.w(ctl::Command1);
        // bottom() and right() name the last pixel inside the rectangle, so strictly less than the
        // window's size is the exact limit.
        QVERIFY(exit->geometry().bottom() < f.window.height());
        QVERIFY(exit->geometry().right() < f.window.width());
    }

    void minimumSizeIsTheDesignSize()
    {
        Fixture f;
        QCOMPARE(f.window.minimumSize(), QSize(1020, 537));
        // Qt's resize() keeps to the minimum size, so the smaller request ends at the design size
        // instead of being refused.
        f.window.resize(800, 450);
        QCOMPARE(f.window.size(), QSize(1020, 537));
    }

    void placeAndZoomAreKept()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            // The inner block ends the first window before the second is made, so the zoom can
            // reach the new one only through the settings in the directory.
            Fixture f;
            f.window.setZoom(150);
            const auto settings = openWindowSettings(dir.path());
            saveWindowPlacement(f.window, *settings);
        }
        QVERIFY(QFile::exists(dir.filePath(u"window.ini"_s)));
        Fixture g;
        const auto settings = openWindowSettings(dir.path());
        restoreWindowPlacement(g.window, *settings);
        QCOMPARE(g.window.zoom(), 150);
        QCOMPARE(g.window.width(), MainWindow::designSize(150).width());

        // Only a zoom kept (no geometry): the step sizes the window.
        settings->remove(u"window/geometry"_s);
        // A fresh window is needed: the previous one already stands at 150 % and would pass even
        // if nothing were restored.
        Fixture h;
        restoreWindowPlacement(h.window, *settings);
        QCOMPARE(h.window.zoom(), 150);
        QCOMPARE(h.window.width(), MainWindow::designSize(150).width());
    }
};

QTEST_MAIN(TestWindowZoom)
#include "tst_window_zoom.moc"
