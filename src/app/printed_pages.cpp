#include "app/printed_pages.h"

#include "reports/box_score.h"

#include <QStringList>

namespace amb {

QString pageHeader(const WindowState &state)
{
    QString text = state.text(ctl::lblTeam_0) % u' ' % state.text(ctl::lblScoreboard_0)
                   % QStringLiteral(", ") % state.text(ctl::lblTeam_1) % u' '
                   % state.text(ctl::lblScoreboard_1) % QStringLiteral("\r\n");
    QStringList parts;
    const auto add = [&](QLatin1String label, ControlId id) {
        const QString value = state.text(id).trimmed();
        if (!value.isEmpty())
            parts.append(label % u' ' % value);
    };
    add(QLatin1String("Period"), ctl::Label14_4);
    add(QLatin1String("Clock"), ctl::lblTime);
    add(QLatin1String("Game date"), ctl::txtRunsGiven_1);
    if (!parts.isEmpty())
        text += parts.join(QStringLiteral("  ")) % QStringLiteral("\r\n");
    return text;
}

QString boxScoresText(const WindowState &state)
{
    return BoxScoreText(state.table(TableId::StatHome), state.text(ctl::lblCareerStats_0))
           % QStringLiteral("\r\n")
           % BoxScoreText(state.table(TableId::StatVisitor), state.text(ctl::lblCareerStats_1));
}

QString boxScoresCsv(const WindowState &state)
{
    const GameTable &home = state.table(TableId::StatHome);
    const GameTable &visitor = state.table(TableId::StatVisitor);
    const GameTable &titles = home.rowCount() > 0 ? home : visitor;
    QString text = QStringLiteral("Team");
    for (int c = 0; titles.rowCount() > 0 && c < titles.columnCount(); ++c)
        text += u',' % csvField(titles.cellView(0, c));
    text += QStringLiteral("\r\n");
    text += BoxScoreCsvRows(home, state.text(ctl::lblTeam_0));
    text += BoxScoreCsvRows(visitor, state.text(ctl::lblTeam_1));
    return text;
}

} // namespace amb
