/*
 * Turns a saved game log into a summary of the game, written as text or JSON to an output device,
 * or as a picture to a file. The log, and a feed with the team names if one is given, are read
 * into a Game; its event log feeds a GameStory, from which the text, JSON and pictures are made.
 * startGameStoryCommand() launches this as a coroutine and passes its status to the application's
 * exit. Status 0 means done, 1 that the picture could not be written, and 2 a wrong output name or
 * an input that gave no text.
 */
#include "app/game_story_command.h"

#include "format/game_log.h"

#include "app/play_by_play_command.h"
#include "feed/game_log_reader.h"
#include "model/game.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgGenerator>

namespace amb {

namespace {

// Shared by the SVG and PNG branches, so both pictures are laid out on the same area.
constexpr QSize kChartSize(960, 420);

// Periods past regulation count again from 1: the first one after kRegulationPeriods gives "OT1".
QString periodLabel(int period)
{
    return period <= GameStory::kRegulationPeriods
               ? QStringLiteral("P%1").arg(period)
               : QStringLiteral("OT%1").arg(period - GameStory::kRegulationPeriods);
}

QString leadText(const GameStory &story, int team, const QString &name)
{
    const LargestLead &lead = story.largestLead(team);
    // Zero points stands for a team that was never ahead, so there is no period or clock to print.
    if (lead.points == 0)
        return QStringLiteral("%1 never led").arg(name);
    return QStringLiteral("%1 %2 (%3 %4)")
        .arg(name)
        .arg(lead.points)
        .arg(periodLabel(lead.period), lead.clock);
}

// The picture as vectors; false when the file cannot be written.
bool writeSvg(const QString &path, StoryPicture picture, const GameStory &story,
              const TeamNames &teams)
{
    QSvgGenerator generator;
    // The file name, size and view box must be set before the painter begins, as the generator
    // refuses to change them while it is painting. Equal size and view box make one painting unit
    // one unit of the picture.
    generator.setFileName(path);
    generator.setSize(kChartSize);
    generator.setViewBox(QRect(QPoint(0, 0), kChartSize));
    generator.setTitle(picture == StoryPicture::Flow ? QStringLiteral("Game flow")
                                                     : QStringLiteral("Shot chart"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    const QRectF area(QPointF(0, 0), QSizeF(kChartSize));
    if (picture == StoryPicture::Flow)
        paintGameFlow(painter, area, story, teams, 0);
    else
        paintShotChart(painter, area, story, teams);
    // Ending the painter is what completes the SVG document, so its result counts as part of the
    // write.
    return painter.end();
}

// The request is taken by value because the coroutine may suspend while reading; `out` and `err`
// are references and must live until the task ends.
QCoro::Task<int> gameStory(GameStoryRequest request, QIODevice &out, QIODevice &err)
{
    const bool chart = request.chart != StoryChart::None;
    const bool svg = request.output.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // Checked before any input is read, so a wrong name fails at once. The suffix alone picks the
    // format, in either case: "GAME.SVG" is drawn as vectors. Without a chart the output name is
    // ignored.
    if (chart && !svg && !request.output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        sayCommandError(err,
                        QStringLiteral("ambrevion: --chart needs --output FILE.png or FILE.svg"));
        co_return 2;
    }
    const std::optional<QString> log =
        co_await readCommandText(request.log, GameText::GameLog, err);
    if (!log)
        co_return 2;
    std::optional<QString> feed;
    if (!request.feed.isEmpty()) {
        feed = co_await readCommandText(request.feed, GameText::TeamNames, err);
        if (!feed)
            co_return 2;
    }

    Game game;
    // These names stand in when no feed is given, so the summary still has something to call the
    // teams.
    game.setTeamName(0, QStringLiteral("first"));
    game.setTeamName(1, QStringLiteral("second"));
    if (feed)
        ReadTeamNames(game, *feed);
    LoadGameLog(game, *log);
    const TeamNames teams = {game.board().teams[0].name, game.board().teams[1].name};
    GameStory story;
    // Tells the story which team's rows come first, and has to be settled before read() goes
    // through the log.
    story.setHomeRowsFirst(sideMarkerIsHome(game.sides().marker));
    // One less than the table's row count, the same figure GameRecorder takes as the number of
    // events held: 401 rows give 400.
    story.read(game.eventLog(), game.eventLog().rowCount() - 1);

    // With no chart asked for this comes out as Shots, which does no harm since both uses below
    // are guarded by `chart`.
    const StoryPicture picture =
        request.chart == StoryChart::Flow ? StoryPicture::Flow : StoryPicture::Shots;
    if (chart && svg) {
        if (!writeSvg(request.output, picture, story, teams)) {
            sayCommandError(err,
                            QStringLiteral("ambrevion: cannot write \"%1\"").arg(request.output));
            co_return 1;
        }
        co_return 0;
    }
    if (chart) {
        const QImage image = renderStoryPicture(picture, kChartSize, story, teams);
        // The format is named outright, so the writer does not have to work it out from the file
        // name.
        QImageWriter writer(request.output, "png");
        if (!writer.write(image)) {
            sayCommandError(err, QStringLiteral("ambrevion: cannot write \"%1\": %2")
                                     .arg(request.output, writer.errorString()));
            co_return 1;
        }
        co_return 0;
    }
    // Reached only without a chart; a run that draws a picture writes nothing to `out`.
    if (request.format == StoryFormat::Json)
        out.write(gameStoryJson(story, teams));
    else
        out.write(gameStoryText(story, teams).toUtf8());
    co_return 0;
}

} // namespace

std::optional<StoryFormat> storyFormat(const QString &name)
{
    // An empty name selects the default, text. An unknown name gives no value, which leaves the
    // caller to reject it; the match is case-sensitive.
    if (name.isEmpty() || name == QLatin1String("text"))
        return StoryFormat::Text;
    if (name == QLatin1String("json"))
        return StoryFormat::Json;
    return std::nullopt;
}

// Unlike storyFormat(), an empty name gives no value here, and StoryChart::None is never returned,
// so a caller must handle "no chart" itself.
std::optional<StoryChart> storyChart(const QString &name)
{
    if (name == QLatin1String("flow"))
        return StoryChart::Flow;
    if (name == QLatin1String("shots"))
        return StoryChart::Shots;
    return std::nullopt;
}

QString gameStoryText(const GameStory &story, const TeamNames &teams)
{
    QString text = QStringLiteral("%1 %2, %3 %4\n")
                       .arg(teams[0])
                       .arg(story.first())
                       .arg(teams[1])
                       .arg(story.second());
    text += QStringLiteral("Lead changes: %1; ties: %2; runs of %3 or more: %4\n")
                .arg(story.leadChanges())
                .arg(story.ties())
                .arg(GameStory::kRunPoints)
                .arg(story.runs().size());
    text += QStringLiteral("Largest lead: %1; %2\n\n")
                .arg(leadText(story, 0, teams[0]), leadText(story, 1, teams[1]));
    for (const KeyMoment &m : story.keyMoments()) {
        // Negative widths pad on the right, positive ones on the left. "#12" is built first so
        // that the padding follows the whole mark: it becomes "#12" and three spaces, while
        // "45-43" gets two spaces in front. Longer values are not cut and push the rest of the
        // line along.
        text += QStringLiteral("%1  %2 %3  %4  %5\n")
                    .arg(QStringLiteral("#%1").arg(m.row), -6)
                    .arg(periodLabel(m.period), -3)
                    .arg(m.clock, 5)
                    .arg(QStringLiteral("%1-%2").arg(m.first).arg(m.second), 7)
                    .arg(keyMomentText(m, teams));
    }
    return text;
}

QByteArray gameStoryJson(const GameStory &story, const TeamNames &teams)
{
    // A team that never led keeps its entry with 0 points and a null period, so readers find the
    // same members either way.
    const auto lead = [&story](int team) {
        const LargestLead &l = story.largestLead(team);
        return QJsonObject{{QStringLiteral("points"), l.points},
                           {QStringLiteral("period"),
                            l.points == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(l.period)},
                           {QStringLiteral("clock"), l.clock}};
    };
    QJsonArray runs;
    for (const ScoringRun &run : story.runs()) {
        runs.append(QJsonObject{{QStringLiteral("team"), run.team == 0 ? QStringLiteral("first")
                                                                       : QStringLiteral("second")},
                                {QStringLiteral("points"), run.points},
                                {QStringLiteral("fromPeriod"), run.fromPeriod},
                                {QStringLiteral("fromClock"), run.fromClock},
                                {QStringLiteral("toPeriod"), run.toPeriod},
                                {QStringLiteral("toClock"), run.toClock}});
    }
    // Indexed by the numeric value of a moment's kind, so the order must match that enum. A new
    // kind needs its name at the same position, or the lookup would run past the six entries.
    static const char *const kinds[] = {"leadChange",  "tie",       "run",
                                        "largestLead", "lateScore", "periodEnd"};
    QJsonArray moments;
    for (const KeyMoment &m : story.keyMoments()) {
        QJsonObject moment{{QStringLiteral("kind"), QLatin1String(kinds[int(m.kind)])},
                           {QStringLiteral("row"), m.row},
                           {QStringLiteral("period"), m.period},
                           {QStringLiteral("clock"), m.clock},
                           {QStringLiteral("firstScore"), m.first},
                           {QStringLiteral("secondScore"), m.second},
                           {QStringLiteral("text"), keyMomentText(m, teams)}};
        // A negative team means the moment belongs to neither side; the member is then left out
        // rather than set to null.
        if (m.team >= 0)
            moment.insert(QStringLiteral("team"),
                          m.team == 0 ? QStringLiteral("first") : QStringLiteral("second"));
        moments.append(moment);
    }
    QJsonArray flow;
    // Points are bare arrays to keep a long list short; readers depend on the order period, clock,
    // first score, second score.
    for (const FlowPoint &p : story.flow())
        flow.append(QJsonArray{p.period, p.clock, p.first, p.second});
    // QJsonObject keeps its members sorted by key, so the order written here does not show in the
    // output.
    const QJsonObject object{
        {QStringLiteral("first"), teams[0]},
        {QStringLiteral("second"), teams[1]},
        {QStringLiteral("leadChanges"), story.leadChanges()},
        {QStringLiteral("ties"), story.ties()},
        {QStringLiteral("largestLead"),
         QJsonObject{{QStringLiteral("first"), lead(0)}, {QStringLiteral("second"), lead(1)}}},
        {QStringLiteral("runs"), runs},
        {QStringLiteral("flow"), flow},
        {QStringLiteral("keyMoments"), moments}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QCoro::Task<int> runGameStoryCommand(GameStoryRequest request, QIODevice &out, QIODevice &err)
{
    // A QCoro task starts running when it is called, so the command is already under way, up to
    // its first suspension, before runReported() receives it.
    QCoro::Task<int> command = gameStory(request, out, err);
    QCoro::Task<int> reported = runReported(std::move(command), QStringLiteral("game story"), err);
    co_return co_await reported;
}

// Returns without waiting for a suspended command. The request is copied into the coroutine, but
// `out` and `err` must outlive it. The status ends up as the return value of exec().
void startGameStoryCommand(QCoreApplication &app, const GameStoryRequest &request, QIODevice &out,
                           QIODevice &err)
{
    QCoro::connect(runGameStoryCommand(request, out, err), &app, [&app](int status) {
        // Queued: exit() before exec() has started would be lost.
        QMetaObject::invokeMethod(
            &app, [&app, status] { app.exit(status); }, Qt::QueuedConnection);
    });
}

} // namespace amb
