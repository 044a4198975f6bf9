/*
 * Breaks a text into word-wrapped lines once and repaints from that layout until the text, font,
 * box size or device resolution differs. draw() compares these with the values kept from the last
 * layout, has layOut() rebuild the lines when one has changed, then places and draws them. Lines
 * are kept relative to the box, so moving the box or changing the alignment costs no new layout.
 */
#include "ui/wrapped_text.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace amb {

WrappedText::WrappedText() = default;
// Defined here, where QTextLayout is a complete type, because the unique_ptr member needs that to
// delete it.
WrappedText::~WrappedText() = default;

void WrappedText::layOut(const QFont &font, const QRect &box)
{
    // drawText's own preparation: returns and tabs become blanks, line
    // feeds line separators.
    QString text = m_text;
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    m_layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(Qt::AlignLeft); // each line is placed below
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_laidHeight = 0;
    m_laidWidth = 0;
    if (text.isEmpty())
        return;
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax<qreal>(0, box.width()));
        // Lines start on whole pixels.
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent(); // unrounded, as drawText adds it
        m_laidWidth = qMax(m_laidWidth, line.naturalTextWidth());
        // The line that reaches the bottom edge is kept, so m_laidHeight may exceed the box and
        // give draw() a negative yoff.
        if (height >= box.height())
            break; // the lines below are not seen
    }
    m_layout->endLayout();
    m_laidHeight = height;
}

void WrappedText::draw(QPainter &painter, const QRect &box, int alignment, const QString &text)
{
    // Length variants are drawText's own business.
    if (text.contains(QChar(0x9c))) {
        painter.drawText(box, alignment | Qt::TextWordWrap, text);
        return;
    }
    const QFont font = painter.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!m_layout || text != m_text || font != m_font || box.width() != m_width
        || box.height() != m_height || dpi != m_dpi) {
        m_text = text;
        m_font = font;
        m_width = box.width();
        m_height = box.height();
        m_dpi = dpi;
        layOut(font, box);
    }
    if (m_layout->lineCount() == 0)
        return;
    const QRectF r(box);
    qreal yoff = 0;
    if (alignment & Qt::AlignBottom)
        yoff = r.height() - m_laidHeight;
    else if (alignment & Qt::AlignVCenter)
        yoff = (r.height() - m_laidHeight) / 2;
    // Serves only the overflow test; each line gets its own x below. Right-aligned in a box 100
    // wide, a widest line of 80 gives xoff 20, while a line of 60 starts at 40.
    qreal xoff = 0;
    if (alignment & Qt::AlignRight)
        xoff = r.width() - m_laidWidth;
    else if (alignment & Qt::AlignHCenter)
        xoff = (r.width() - m_laidWidth) / 2;
    const bool clip = !r.contains(QRectF(r.x() + xoff, r.y() + yoff, m_laidWidth, m_laidHeight));
    if (clip) {
        painter.save();
        // Narrows the caller's clip instead of replacing it; restore() brings it back.
        painter.setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (alignment & Qt::AlignRight)
            x = r.width() - advance;
        else if (alignment & Qt::AlignHCenter)
            x = (r.width() - advance) / 2;
        line.draw(&painter, QPointF(r.x() + x, r.y() + yoff));
    }
    if (clip)
        painter.restore();
}

} // namespace amb
