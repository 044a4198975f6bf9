#include "ui/fonts.h"

#include "base/twips.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace amb {

namespace {
const char kScoreFamily[] = "QuickType II Condensed";

// Named face -> metric-compatible faces of fonts-liberation / fonts-dejavu.
struct Substitute {
    const char *family;
    const char *first;
    const char *second;
};
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans", "DejaVu Sans"},
    {"Arial Narrow", "Liberation Sans Narrow", "DejaVu Sans Condensed"},
    {"Times New Roman", "Liberation Serif", "DejaVu Serif"},
    {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
    {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
    {"Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"},
    // The score digits: a condensed face, made bold by controlFont().
    {kScoreFamily, "DejaVu Sans Condensed", "Liberation Sans Narrow"},
};
} // namespace

void installFontSubstitutes()
{
    static const bool installed = [] {
        for (const Substitute &s : kSubstitutes) {
            QStringList faces;
            faces << QString::fromLatin1(s.first) << QString::fromLatin1(s.second);
            QFont::insertSubstitutions(QString::fromLatin1(s.family), faces);
        }
        return true;
    }();
    Q_UNUSED(installed);
}

namespace {
// The face a named family is drawn with, looked up once per family so the
// font database is not asked for fallbacks of a missing face again and again.
QString resolvedFamily(const char *family)
{
    static QHash<const char *, QString> resolved;
    auto it = resolved.constFind(family);
    if (it != resolved.constEnd())
        return *it;
    // The installed families, listed once: asking the database about each
    // name would have fontconfig resolve it as an alias, dear at start-up.
    static const QStringList installed = QFontDatabase::families();
    const auto isInstalled = [](const char *name) {
        return installed.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    QString face = QString::fromLatin1(family);
    for (const Substitute &s : kSubstitutes) {
        if (qstrcmp(s.family, family) != 0)
            continue;
        if (isInstalled(s.first))
            face = QString::fromLatin1(s.first);
        else if (isInstalled(s.second))
            face = QString::fromLatin1(s.second);
        break;
    }
    resolved.insert(family, face);
    return face;
}
} // namespace

QFont controlFont(const FontSpec &spec, double pointSize, bool bold, bool underline,
                  int zoomPercent)
{
    QFont font(resolvedFamily(spec.family));
    font.setPixelSize(pointsToPixels(pointSize, zoomPercent));
    const bool score = qstrcmp(spec.family, kScoreFamily) == 0;
    font.setBold(bold || score);
    font.setItalic(spec.italic);
    font.setUnderline(underline);
    return font;
}

Qt::Alignment horizontalAlignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Left:
        return Qt::AlignLeft;
    case TextAlign::Center:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace amb
