/*
 * Formats the scoreboard and the two stat tables as text for printing and for export, reading the
 * game without changing it. The printed form relies on the box score report for each table; the
 * CSV form puts one shared title row above the rows of both teams.
 */
#include "app/printed_pages.h"

#include "reports/box_score.h"

#include <QStringList>

namespace amb {

QString pageHeader(const Game &game)
{
    const Scoreboard &board = game.board();
    QString text = board.teams[0].name % u' ' % board.teams[0].score % QStringLiteral(", ")
                   % board.teams[1].name % u' ' % board.teams[1].score % QStringLiteral("\r\n");
    QStringList parts;
    const auto add = [&](QLatin1String label, const QString &shown) {
        // Trimmed before the test, so a text of blanks drops out together with its label.
        const QString value = shown.trimmed();
        if (!value.isEmpty())
            parts.append(label % u' ' % value);
    };
    add(QLatin1String("Period"), board.period);
    add(QLatin1String("Clock"), board.clock);
    add(QLatin1String("Game date"), game.lineScore().cells[1]);
    if (!parts.isEmpty())
        text += parts.join(QStringLiteral("  ")) % QStringLiteral("\r\n");
    return text;
}

QString boxScoresText(const Game &game, QStringView homeHeading, QStringView visitorHeading)
{
    return BoxScoreText(game.statHome(), homeHeading) % QStringLiteral("\r\n")
           % BoxScoreText(game.statVisitor(), visitorHeading);
}

QString boxScoresCsv(const Game &game)
{
    const GameTable &home = game.statHome();
    const GameTable &visitor = game.statVisitor();
    // When neither table has rows this is the visitor's, still empty; the loop's own row test then
    // leaves the title row as just "Team".
    const GameTable &titles = home.rowCount() > 0 ? home : visitor;
    QString text = QStringLiteral("Team");
    for (int c = 0; titles.rowCount() > 0 && c < titles.columnCount(); ++c)
        text += u',' % csvField(titles.cellView(0, c));
    text += QStringLiteral("\r\n");
    text += BoxScoreCsvRows(home, game.board().teams[0].name);
    text += BoxScoreCsvRows(visitor, game.board().teams[1].name);
    return text;
}

} // namespace amb
