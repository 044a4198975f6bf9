/*
 * Hands back a function that answers from its cache and measures a text only on a miss, in the
 * font set when the function was made.
 */
#include "ui/text_measure.h"

#include "base/twips.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace amb {

std::function<double(QStringView)> measuringTextWidth(const WindowState &state)
{
    struct Measure {
        QFontMetricsF metrics;
        QHash<QString, double> cache;
    };
    const Control &grid = state.get(ctl::GridEvents_0);
    // Read once: a later change of the grid's font size or boldness needs a new function.
    const QFont font =
        controlFont(controlSpec(ctl::GridEvents_0).font,
                    state.table(TableId::EventsLeft).fontPointSize(), grid.bold, grid.underline);
    // Copies of the returned function share this one cache and keep it alive.
    auto measure = std::make_shared<Measure>(Measure{QFontMetricsF(font), {}});
    return [measure](QStringView text) -> double {
        const QString key = text.toString();
        auto it = measure->cache.constFind(key);
        if (it != measure->cache.constEnd())
            return *it;
        // Checked before the insert, so the cache peaks at 20001 entries.
        if (measure->cache.size() > 20000) // a bounded cache: texts repeat, garbage does not
            measure->cache.clear();
        const double w = measure->metrics.horizontalAdvance(key) * kTwipsPerLogicalPixel;
        measure->cache.insert(key, w);
        return w;
    };
}

} // namespace amb
