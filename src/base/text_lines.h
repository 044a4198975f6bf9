#pragma once
// The two ways the feed texts are cut into lines. Both hand out views into
// the text, so cutting allocates nothing.
#include <QStringView>

#include <algorithm>

namespace amb {

// A fetched text (the full game log, the live feed at start-up): a line ends
// at a CR; the CR and the one character after it are removed; text after the
// last CR is no line.
class FetchedLines
{
public:
    explicit FetchedLines(QStringView text)
        : m_text(text)
    {
    }

    // The next complete line; false when no CR is left.
    bool next(QStringView &line)
    {
        const qsizetype cr = m_text.indexOf(u'\r', m_pos);
        if (cr < 0) {
            m_pos = m_text.size();
            return false;
        }
        line = m_text.sliced(m_pos, cr - m_pos);
        m_pos = std::min(cr + 2, m_text.size());
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The local copy of the live feed, read line by line: a line ends at a CR, a
// CR LF pair counts as one end, and text after the last CR is a line too. A
// read past the end fails and leaves the current line as it was.
class CopyLines
{
public:
    explicit CopyLines(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    bool read(QStringView &line)
    {
        if (atEnd())
            return false;
        const qsizetype cr = m_text.indexOf(u'\r', m_pos);
        if (cr < 0) {
            line = m_text.sliced(m_pos);
            m_pos = m_text.size();
            return true;
        }
        line = m_text.sliced(m_pos, cr - m_pos);
        m_pos = cr + 1;
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace amb
