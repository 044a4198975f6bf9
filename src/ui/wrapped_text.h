#pragma once
// A block of word-wrapped text drawn as QPainter::drawText(rect, flags, text)
// draws it, to the pixel, but laid out once: drawText lays out and shapes the
// text again on every paint, and a label is painted again whenever anything
// under it moves.
#include <QFont>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;
class QTextLayout;

namespace amb {

class WrappedText
{
public:
    WrappedText();
    ~WrappedText();
    WrappedText(const WrappedText &) = delete;
    WrappedText &operator=(const WrappedText &) = delete;

    // As painter.drawText(box, alignment | Qt::TextWordWrap, text) with the
    // painter's font and pen; `alignment` holds one horizontal and one
    // vertical alignment flag.
    void draw(QPainter &painter, const QRect &box, int alignment, const QString &text);

private:
    void layOut(const QFont &font, const QRect &box);

    QString m_text;
    QFont m_font;
    int m_width = -1;
    int m_height = -1;
    int m_dpi = 0;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_laidHeight = 0; // of the lines laid out
    qreal m_laidWidth = 0;  // the widest of them
};

} // namespace amb
