#pragma once
// A team name as the feed gives it, cut where it is read: the name is
// repeated in labels and in every period heading of the play-by-play, so a
// feed with a huge first or second line must not multiply it.
#include <QString>
#include <QStringView>

#include <algorithm>

namespace amb {

inline constexpr qsizetype kTeamNameMaxLength = 255;

inline QString teamNameFromFeed(QStringView line)
{
    qsizetype n = std::min(line.size(), kTeamNameMaxLength);
    if (n < line.size() && n > 0 && line[n - 1].isHighSurrogate())
        --n; // never half a character
    return line.first(n).toString();
}

} // namespace amb
