/*
 * Checks that text drawn by WrappedText matches QPainter::drawText pixel for pixel. Both paint the
 * same text, font and rectangle onto equal canvases, and the images are compared whole. A single
 * WrappedText serves several draws in a row, so a layout left over from an earlier draw would show
 * up as a difference.
 */
#include "ui/fonts.h"
#include "ui/wrapped_text.h"

#include <QPainter>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill two canvases could differ before
    // any text is drawn.
    image.fill(QColor(236, 233, 216));
    return image;
}
} // namespace

class TestWrappedText : public QObject
{
    Q_OBJECT
private slots:
    // Runs ahead of the data functions, so the substitutes are in place before a font is made.
    void initTestCase() { installFontSubstitutes(); }

    // Drawn from its kept layout, a label looks exactly as drawText draws it.
    void drawsAsDrawTextDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QFont>("font");
        QFont sans(u"MS Sans Serif"_s);
        sans.setPointSizeF(8.25);
        QFont bold(u"Arial"_s);
        bold.setPointSizeF(14);
        bold.setBold(true);
        QFont underlined(u"Arial"_s);
        underlined.setPointSizeF(9);
        underlined.setUnderline(true);
        const QString longText =
            u"Josh Magette makes a 3pt jump shot from the left wing, assisted by Vic Law"_s;
        // Word wrap is left out here: the test adds it for drawText only, and draw() gets the bare
        // alignment.
        const int left = Qt::AlignLeft | Qt::AlignTop, right = Qt::AlignRight | Qt::AlignTop,
                  centre = Qt::AlignHCenter | Qt::AlignTop;
        QTest::newRow("one line") << u"Fouls"_s << left << QSize(90, 20) << sans;
        QTest::newRow("wrapped") << longText << left << QSize(150, 80) << sans;
        QTest::newRow("wrapped, right") << longText << right << QSize(150, 80) << sans;
        QTest::newRow("wrapped, centred") << longText << centre << QSize(151, 80) << bold;
        // drawText clips at the rectangle unless told otherwise, so the cut has to fall on the
        // same pixels.
        QTest::newRow("cut at the bottom") << longText << left << QSize(150, 25) << bold;
        QTest::newRow("a word wider than the box")
            << u"Featherstonehaugh"_s << centre << QSize(40, 30) << bold;
        QTest::newRow("line breaks")
            << u"Box\r\nscore\n\tTotals"_s << left << QSize(120, 60) << sans;
        QTest::newRow("underlined")
            << u"Updated 0 s ago, next in 10"_s << right << QSize(80, 40) << underlined;
        // Without a mnemonic flag drawText shows both ampersands.
        QTest::newRow("ampersand, blanks")
            << u"  Ants && Magic  "_s << centre << QSize(100, 20) << sans;
        QTest::newRow("empty") << QString() << left << QSize(50, 20) << sans;
    }
    void drawsAsDrawTextDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QSize, box);
        QFETCH(QFont, font);
        const QRect r(QPoint(3, 2), box);
        // Leaves 3 pixels at the sides and 2 above and below: a 90x20 box gets a 96x24 image. Text
        // that strays outside the box is compared too.
        QImage expected = canvas(box + QSize(6, 4));
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(QColor(0, 0, 128));
            p.drawText(r, alignment | Qt::TextWordWrap, text);
        }
        WrappedText wrapped;
        for (int round = 0; round < 2; ++round) { // laid out, then kept
            QImage painted = canvas(expected.size());
            QPainter p(&painted);
            p.setFont(font);
            p.setPen(QColor(0, 0, 128));
            wrapped.draw(p, r, alignment, text);
            // The painter would otherwise still be active on the image while it is compared.
            p.end();
            QVERIFY2(painted == expected, qPrintable(u"round %1"_s.arg(round)));
        }
    }

    // A new text, font or box is laid out anew.
    void changesAreLaidOutAnew()
    {
        QFont font(u"Arial"_s);
        font.setPointSizeF(10);
        WrappedText wrapped;
        // Captures the one WrappedText by reference, so each call starts with what the previous
        // call left and the order of the calls matters.
        const auto same = [&](const QString &text, const QFont &f, QSize box) {
            QImage expected = canvas(box), painted = canvas(box);
            for (QImage *image : {&expected, &painted}) {
                QPainter p(image);
                p.setFont(f);
                if (image == &expected)
                    p.drawText(QRect(QPoint(), box), Qt::AlignLeft | Qt::TextWordWrap, text);
                else
                    wrapped.draw(p, QRect(QPoint(), box), Qt::AlignLeft, text);
            }
            return painted == expected;
        };
        QVERIFY(same(u"Home 54"_s, font, QSize(80, 40)));
        // Only the text differs, and its length is the same.
        QVERIFY(same(u"Home 56"_s, font, QSize(80, 40)));
        QVERIFY(same(u"Home 56 Visitors 60"_s, font, QSize(50, 40)));
        // The same QFont object is changed in place, with text and box as before, so only the
        // size, 10 to 13 points, can reveal the change.
        font.setPointSizeF(13);
        QVERIFY(same(u"Home 56 Visitors 60"_s, font, QSize(50, 40)));
    }
};

QTEST_MAIN(TestWrappedText)
#include "tst_wrapped_text.moc"
