// Showing an event row from outside the transport (a key moment of the
// story): the row on show, the play position and the event number, as a step
// to it sets them, kept inside the event rows.
#include "app/viewer.h"
#include "support/viewer_rig.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

class TestShowEvent : public QObject
{
    Q_OBJECT
private slots:
    void showEventRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("shown");
        QTest::newRow("an event") << 3 << 3;
        QTest::newRow("past the last") << 99 << 5;
        QTest::newRow("the header") << 0 << 1;
    }
    void showEventRow()
    {
        QFETCH(int, row);
        QFETCH(int, shown);
        test::ViewerRig rig;
        Viewer &viewer = rig.make();
        GameTable &log = viewer.game().eventLog();
        for (int i = 1; i <= 5; ++i)
            log.pasteLine(log.appendRow(), u"H\t\t\tAl\tFoul\t1\t11:0%1\t0\t0\t"_s.arg(i));
        viewer.showEventRow(row);
        QCOMPARE(viewer.game().shownRow(), shown);
        QCOMPARE(log.currentRow(), shown);
        QCOMPARE(viewer.game().position(), PlayPosition::at(shown));
        // The event number reads "row-last": the row on show first.
        QCOMPARE(viewer.state().get(ctl::lblEventNo).text.section(u'-', 0, 0),
                 QString::number(shown));
    }
};

QTEST_GUILESS_MAIN(TestShowEvent)
#include "tst_show_event.moc"
