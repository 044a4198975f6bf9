// The window state tells a control's change once, and a write of the value
// already there not at all: that is what keeps an unchanged poll from
// repainting anything.
#include "model/window_state.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// Writes the n-th of two different values of one property.
using Write = std::function<void(WindowState &, ControlId, int)>;

// Gives the table that drives sameValueTellsNothing: a property's name, which also names its test
// row, and a writer that turns n = 1 or 2 into two different values. The yes/no properties compare
// n with 1, so 1 writes true and 2 writes false.
const std::map<QString, Write> &writes()
{
    // Built once, on the first call, and kept until the program ends, so a reference taken into
    // the map stays good.
    static const std::map<QString, Write> all = {
        {u"text"_s, [](WindowState &s, ControlId id, int n) { s.setText(id, u"t%1"_s.arg(n)); }},
        {u"tag"_s, [](WindowState &s, ControlId id, int n) { s.setTag(id, u"g%1"_s.arg(n)); }},
        {u"tip"_s, [](WindowState &s, ControlId id, int n) { s.setTip(id, u"p%1"_s.arg(n)); }},
        {u"visible"_s, [](WindowState &s, ControlId id, int n) { s.setVisible(id, n == 1); }},
        {u"enabled"_s, [](WindowState &s, ControlId id, int n) { s.setEnabled(id, n == 1); }},
        {u"left"_s, [](WindowState &s, ControlId id, int n) { s.setLeft(id, 100 + n); }},
        {u"width"_s, [](WindowState &s, ControlId id, int n) { s.setWidth(id, 300 + n); }},
        {u"back"_s, [](WindowState &s, ControlId id, int n) { s.setBack(id, qRgb(n, 0, 0)); }},
        {u"fore"_s, [](WindowState &s, ControlId id, int n) { s.setFore(id, qRgb(0, n, 0)); }},
        {u"bold"_s, [](WindowState &s, ControlId id, int n) { s.setBold(id, n == 1); }},
        {u"font size"_s, [](WindowState &s, ControlId id, int n) { s.setFontSize(id, 8.0 + n); }},
        {u"selection"_s, [](WindowState &s, ControlId id, int n) { s.setSelection(id, n, 1); }},
        {u"picture"_s,
         [](WindowState &s, ControlId id, int n) {
             // A new image each time: equal pixels are the same picture.
             QImage picture(4, 4, QImage::Format_RGB32);
             picture.fill(n == 1 ? Qt::red : Qt::blue);
             s.setPicture(id, picture);
         }},
    };
    return all;
}
} // namespace

class TestWindowState : public QObject
{
    Q_OBJECT
private slots:
    void sameValueTellsNothing_data()
    {
        QTest::addColumn<QString>("property");
        for (const auto &[name, write] : writes())
            QTest::newRow(qPrintable(name)) << name;
    }
    void sameValueTellsNothing()
    {
        QFETCH(QString, property);
        // at() cannot miss, since the row names come from the same map.
        const Write &write = writes().at(property);
        WindowState state;
        const ControlId id = ctl::lblStatus;
        // The first value goes in before the spy exists. A new state may already hold it, as
        // visible may already be true, and the count must not depend on that.
        write(state, id, 1);
        QSignalSpy told(&state, &WindowState::controlChanged);
        write(state, id, 2);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).value<ControlId>(), id);
        write(state, id, 2);
        QCOMPARE(told.size(), 1);
        // Going back to the first value is a change again: a write is measured against the value
        // held now, not against those held before.
        write(state, id, 1);
        QCOMPARE(told.size(), 2);
    }

    // The caption has a signal of its own. The spy is attached before the first write here, so the
    // count of one also needs a new state not to start with the caption One.
    void sameCaptionTellsNothing()
    {
        WindowState state;
        QSignalSpy told(&state, &WindowState::captionChanged);
        state.setCaption(u"One"_s);
        state.setCaption(u"One"_s);
        QCOMPARE(told.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWindowState)
#include "tst_window_state.moc"
