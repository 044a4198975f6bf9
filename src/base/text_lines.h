#pragma once
// The two ways the feed texts are cut into lines. Both hand out views into
// the text, so cutting allocates nothing.
#include <QStringView>

#include <algorithm>

namespace amb {

// Where the next line end (CR or LF) at or after `from` is; -1 when none.
inline qsizetype nextLineEnd(QStringView text, qsizetype from)
{
    const auto end = std::find_if(text.begin() + from, text.end(),
                                  [](QChar c) { return c == u'\r' || c == u'\n'; });
    return end == text.end() ? -1 : qsizetype(end - text.begin());
}

// A fetched text (the full game log, the live feed at start-up): a line ends
// at a CR, the CR and the one character after it are removed; a lone LF ends
// a line too. Text after the last line end is no line.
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
        const qsizetype end = nextLineEnd(m_text, m_pos);
        if (end < 0) {
            m_pos = m_text.size();
            return false;
        }
        line = m_text.sliced(m_pos, end - m_pos);
        m_pos = std::min(end + (m_text[end] == u'\r' ? 2 : 1), m_text.size());
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The local copy of the live feed, read line by line: a line ends at a CR or
// an LF, a CR LF pair counts as one end, and text after the last end is a
// line too. A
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
        const qsizetype end = nextLineEnd(m_text, m_pos);
        if (end < 0) {
            line = m_text.sliced(m_pos);
            m_pos = m_text.size();
            return true;
        }
        line = m_text.sliced(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_text[end] == u'\r' && m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace amb
