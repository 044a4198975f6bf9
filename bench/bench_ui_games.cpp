// Several games followed at once, on the window's thread:
// - a poll of a game not on show: its feed taken into its own Game and state,
//   which no widget shows (the window paints nothing for it);
// - switching the game on show: the window renders the other game's state
//   and paints itself whole (grab), the cost of the first frame after a click.
#include "poll_fixture.h"

#include "support/shown_game.h"
#include "ui/fake_window_actions.h"
#include "ui/fonts.h"
#include "ui/text_measure.h"
#include "ui/webcast_window.h"

#include <QApplication>
#include <QLoggingCategory>

using namespace amb;

namespace {

// A game not on show: its Game is bound to a state of its own, not to the
// window; the poll counts its glance (the strip's row) too.
void BM_PollOfAGameNotOnShow(benchmark::State &state)
{
    test::ShownGame hidden;
    bench::prepareWindow(hidden.game);
    const TextWidth measure = measuringTextWidth(hidden.state);
    QString glance;
    bench::runPolls(state, hidden.game, measure, [&] {
        glance = hidden.game.board().teams[0].score; // as the strip reads it
    });
    benchmark::DoNotOptimize(glance);
}
BENCHMARK(BM_PollOfAGameNotOnShow)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Two games mid-game with full side lists and stat tables.
void prepareGames(std::array<test::ShownGame, 2> &games)
{
    const TextWidth measure = measuringTextWidth(games[0].state);
    for (size_t i = 0; i < games.size(); ++i) {
        Game &game = games[i].game;
        bench::prepareWindow(game);
        game.eventLog().setRowCount(209);
        takeLiveFeed(game, parseLiveFeed(QString::fromLatin1(bench::demoCopy())));
        FitStatGridColumns(game.statHome(), game.statVisitor(), measure);
        game.setTeamName(0, i == 0 ? QStringLiteral("Fort Wayne Mad Ants")
                                   : QStringLiteral("Lakeland Magic"));
    }
}

// Each iteration shows the other game and paints the whole window.
void BM_SwitchShownGame(benchmark::State &state)
{
    std::array<test::ShownGame, 2> games;
    prepareGames(games);
    test::FakeWindowActions first(games[0].state);
    test::FakeWindowActions second(games[1].state);
    MainWindow window(games[0].state, first);
    for (int tab = 0; tab < 5; ++tab)
        window.controlWidget(ctl::pctOptions(tab)); // every panel built, as after a while
    window.show();
    QCoreApplication::processEvents();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const auto t0 = std::chrono::steady_clock::now();
        if (other)
            window.setSource(games[1].state, second);
        else
            window.setSource(games[0].state, first);
        QCoreApplication::processEvents(); // the tables' models apply their rows
        const QPixmap frame = window.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_SwitchShownGame)->UseManualTime()->Unit(benchmark::kMillisecond);

// A stat table painted whole (grab): what a change of its rows, or a scroll,
// costs at most. Its cells are the same from one paint to the next.
void BM_PaintStatTable(benchmark::State &state)
{
    std::array<test::ShownGame, 2> games;
    prepareGames(games);
    test::FakeWindowActions actions(games[0].state);
    MainWindow window(games[0].state, actions);
    QWidget *grid = window.controlWidget(ctl::StatGrid_0);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const QPixmap frame = grid->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}
BENCHMARK(BM_PaintStatTable)->Unit(benchmark::kMicrosecond);

// The whole window painted again with nothing changed (grab): labels,
// tables, court and pictures as they stand.
void BM_PaintWindow(benchmark::State &state)
{
    std::array<test::ShownGame, 2> games;
    prepareGames(games);
    test::FakeWindowActions actions(games[0].state);
    MainWindow window(games[0].state, actions);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const QPixmap frame = window.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}
BENCHMARK(BM_PaintWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false;qt.qpa.*=false"));
    installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
