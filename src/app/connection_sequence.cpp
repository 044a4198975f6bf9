/*
 * Brings the viewer from an unknown state to a playing game through a chain of awaited steps that
 * share the window state, the game and one transfer. Each step returns an Outcome, and run() goes
 * on only while that is Continue. After a wait, a step asks checkpoint() whether its run is still
 * the current one before it touches shared state, because a newer run may have started meanwhile.
 * The team-code prompt can start a nested run from inside a step; the outer step then ends without
 * closing the transfer.
 */
#include "app/connection_sequence.h"

#include "base/atomic_file.h"
#include "base/number_rule.h"
#include "base/text_decoding.h"
#include "feed/feed_health.h"
#include "feed/feed_poller.h"
#include "feed/game_log_reader.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"
#include "format/feed_format.h"
#include "format/server_paths.h"
#include "playback/period_display.h"

#include <QDir>
#include <algorithm>

namespace amb {

namespace {
// One text serves as the version label, the mark that the settings were read, and the version
// compared in the update notice.
const QString kProgram = QString::fromLatin1(kProgramVersion);

// Counts the runs in progress for isRunning().
struct RunningGuard {
    // A reference to the owner's counter, so the sequence must outlive every guard. The count can
    // pass 1: a superseded run, or one waiting in the prompt, is still unwinding while the next is
    // under way.
    int &count;
    explicit RunningGuard(int &c)
        : count(c)
    {
        ++count;
    }
    // Runs on every way out of run(), early returns and exceptions included, so isRunning() cannot
    // stay true after the last run.
    ~RunningGuard() { --count; }
};
} // namespace

// The parts are held by reference and must outlive the sequence; only the hooks are owned. With a
// team code from the command line, the first run passes over the settings file, which would
// otherwise replace that code.
ConnectionSequence::ConnectionSequence(Game &game, WindowState &state, Transfer &transfer,
                                       Clock &clock, Dialogs &dialogs, const Settings &settings,
                                       SequenceHooks hooks)
    : m_game(game)
    , m_state(state)
    , m_transfer(transfer)
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_skipSettingsFile(settings.teamCodeFromCommandLine)
{
}

QString ConnectionSequence::settingsPath() const
{
    return QDir(m_settings.workDir).filePath(QString::fromLatin1(kSettingsFileName));
}

// Addresses of the feed and the log use this form, so " 123 " asks for "123". The picture
// addresses do not.
QString ConnectionSequence::trimmedCode() const
{
    return m_state.teamCode().trimmed();
}

void ConnectionSequence::close()
{
    m_transfer.execute(QStringLiteral("CLOSE"));
}

// Supersession is tested first. If a run is both outdated and stopped it returns End, not Close,
// and so leaves the transfer alone, which the newer run may be using.
ConnectionSequence::Outcome ConnectionSequence::checkpoint(const std::stop_token &token,
                                                           StopPoint stopPoint) const
{
    if (token.stop_requested())
        return Outcome::End;
    if (stopPoint == StopPoint::Yes && m_game.stopRequested())
        return Outcome::Close;
    return Outcome::Continue;
}

QCoro::Task<> ConnectionSequence::run()
{
    // Taking the new token also ends the previous run, so it comes before anything else this run
    // does.
    const std::stop_token token = m_runs.supersede();
    const RunningGuard guard(m_running);

    Outcome outcome = co_await prepare(token);
    // The steps run strictly in this order, each on the same token. The first result other than
    // Continue ends the loop, and no later step is started.
    for (auto step : {&ConnectionSequence::checkVersion, &ConnectionSequence::readUsersFile,
                      &ConnectionSequence::showCourt, &ConnectionSequence::fetchPictures,
                      &ConnectionSequence::loadGame}) {
        if (outcome != Outcome::Continue)
            break;
        outcome = co_await (this->*step)(token);
    }
    // Continue means every step finished, and ready() does its own closing. Close still has to
    // close here. End does neither, since another run or routine has taken over.
    if (outcome == Outcome::Continue) {
        ready();
    } else if (outcome == Outcome::Close) {
        // Stopped while the game would not load: no more "trying again".
        if (m_game.stopRequested() && m_state.isVisible(ctl::lblConnectFailure)
            && m_state.text(ctl::lblConnectFailure).contains(QLatin1String("Trying again")))
            showFailure(QStringLiteral("Stopped while loading the game ") + trimmedCode()
                        + QStringLiteral(" from\n") + m_settings.serverBaseUrl
                        + QStringLiteral(".\n\nPress Restart on the Games/Settings tab to try "
                                         "again."));
        close();
    }
}

QCoro::Task<ConnectionSequence::Outcome> ConnectionSequence::prepare(std::stop_token token)
{
    // 1. Settings file, read once unless Connect asked for it again.
    if (m_state.settingsReadMark().isEmpty()) {
        // The skip is used up once. A later run that finds the read mark cleared does read the
        // file and may change the team code.
        if (m_skipSettingsFile)
            m_skipSettingsFile = false;
        else if (auto code = readSettingsFile(settingsPath()))
            m_state.setTeamCode(*code);
    }
    // A run can be stopped (only the idle window without a game disables Stop).
    m_state.setEnabled(ctl::cmdCancel, true);
    // 2. Version.
    m_state.setText(ctl::lblVersion, kProgram);
    // From here on the mark is not empty, so the following runs keep the code in the window state
    // instead of reading the file again.
    m_state.setSettingsReadMark(kProgram);
    // 3. Reset.
    if (m_hooks.clearGame)
        m_hooks.clearGame();
    // 4. First-run prompt.
    if (m_state.teamCode() == m_settings.placeholderTeamCode && m_state.promptMark().isEmpty()) {
        // Set before the prompt opens, because an answer there starts a nested run that comes
        // through this step again. Without the mark, entering the placeholder code would ask once
        // more.
        m_state.setPromptMark(QStringLiteral("1"));
        co_await teamCodePrompt();
        // After a new code the nested run has superseded this one, and the check ends it. If the
        // prompt was dismissed, the token is still good and the run goes on with the code it had.
        if (const Outcome o = checkpoint(token, StopPoint::No); o != Outcome::Continue)
            co_return o;
    }
    // 5.
    m_state.setStatus(QStringLiteral("Connecting to the Internet, Please Wait"));
    if (m_hooks.showWindow)
        m_hooks.showWindow();
    co_return Outcome::Continue;
}

QCoro::Task<ConnectionSequence::Outcome> ConnectionSequence::checkVersion(std::stop_token token)
{
    const QUrl url = serverUrl(m_settings.serverBaseUrl, QString::fromLatin1(kVersionPath));
    const TransferResult version = co_await m_transfer.get(url, token);
    if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
        co_return o;
    // The test is for an empty text, not for success: any text in the answer shows that a server
    // was reached. An unsuccessful answer with text therefore goes on, but without an update
    // notice.
    if (version.text().isEmpty()) {
        m_state.setStatus(QStringLiteral(
            "Unable to connect to the Internet via HTTP.  Fix problem, then press Connect"));
        const QString reason = FeedHealth::failureReason(version);
        showFailure(QStringLiteral("Could not reach the webcast server at\n")
                    + m_settings.serverBaseUrl + QStringLiteral("\n(") + reason
                    + (m_settings.reconnect
                           ? QStringLiteral(").\n\nThe viewer tries again by itself; press Stop "
                                            "on the Games/Settings tab to give up.")
                           : QStringLiteral(").\n\nCheck the server address and the network "
                                            "connection, then press Connect (bottom right).")));
        feedOutcome(fail(reason));
        // The same button serves two purposes: it reads "Connect" after a failure and "Updates"
        // when a notice is shown.
        m_state.setText(ctl::cmdUpdates, QStringLiteral("Connect"));
        m_state.setVisible(ctl::cmdUpdates, true);
        co_return Outcome::Close;
    }
    m_state.setStatus(QStringLiteral("Downloading ."));
    showFailure(QString());
    if (version.succeeded) {
        const UpdateNotice notice = updateNotice(version.text(), kProgram);
        if (notice.show) {
            m_state.setText(ctl::lblEvent, notice.text);
            m_state.setText(ctl::cmdUpdates, QStringLiteral("Updates"));
            m_state.setVisible(ctl::cmdUpdates, true);
            m_state.setBack(ctl::cmdUpdates, qRgb(249, 249, 249));
            m_state.setTip(ctl::cmdUpdates, notice.text);
        }
    }
    co_return Outcome::Continue;
}

QCoro::Task<ConnectionSequence::Outcome> ConnectionSequence::readUsersFile(std::stop_token token)
{
    const QUrl url = serverUrl(m_settings.serverBaseUrl, QString::fromLatin1(kUsersPath));
    const TransferResult users = co_await m_transfer.get(url, token);
    if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
        co_return o;
    // This file is optional. If it fails, or yields no mode for the team code, the advertisement
    // mode stays as it was and the run goes on.
    if (users.succeeded) {
        if (auto mode = adModeFromUsersFile(users.text(), m_state.teamCode()))
            m_state.setAdMode(*mode);
    }
    co_return Outcome::Continue;
}

QCoro::Task<ConnectionSequence::Outcome> ConnectionSequence::showCourt(std::stop_token token)
{
    // 8.
    if (m_hooks.selectTab)
        m_hooks.selectTab(3);
    if (m_hooks.showWindow)
        m_hooks.showWindow();
    if (m_hooks.drawCourt) {
        co_await m_hooks.drawCourt();
        // Only supersession matters here; a Stop pressed during the drawing is picked up by the
        // check at the end of this step.
        if (const Outcome o = checkpoint(token, StopPoint::No); o != Outcome::Continue)
            co_return o;
    }
    m_state.setCaption(QStringLiteral("Connecting to Host (Exit to cancel)"));
    m_state.setCaption(QStringLiteral("Palocrest: Downloading Home Photo"));
    co_return checkpoint(token, StopPoint::Yes);
}

QCoro::Task<ConnectionSequence::Outcome> ConnectionSequence::fetchPictures(std::stop_token token)
{
    // Every address and file is a named value before it is awaited on (see
    // docs/coroutines.md).
    const QString base = m_settings.serverBaseUrl;
    const QString code = m_state.teamCode(); // picture names use the code as typed
    const QDir dir(m_settings.workDir);
    // These helpers capture locals by reference. That holds across the waits because both live in
    // the coroutine's frame until the step returns.
    auto local = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    auto team = [&](const char *suffix) { return teamResourceUrl(base, code, suffix); };
    auto common = [&](const char *name) { return serverUrl(base, sharedPicturePath(name)); };
    // Modes "1" and "2" select the team's own advertisements; with any other value the common ones
    // are asked for directly.
    const bool ownAds =
        m_state.adMode() == QLatin1String("1") || m_state.adMode() == QLatin1String("2");
    // After a fetch only a newer run ends this one; Stop is looked at where
    // the sequence has a stop point.
    auto ended = [&] { return checkpoint(token, StopPoint::No) != Outcome::Continue; };
    auto stopPoint = [&] { return checkpoint(token, StopPoint::Yes); };

    // 9.1 Home photo.
    const QUrl homeUrl = team(kHomePhotoSuffix);
    const QString homeFile = local("home.bmp");
    // The photos and the logo are stretched into their boxes: decoded at that size.
    const QSize homeBox =
        pictureBox(m_state.get(ctl::PhotoHome_0).width, m_state.get(ctl::PhotoHome_0).height);
    const QSize visitorBox =
        pictureBox(m_state.get(ctl::PhotoVisitor_0).width, m_state.get(ctl::PhotoVisitor_0).height);
    const QSize logoBox =
        pictureBox(m_state.get(ctl::Image2).width, m_state.get(ctl::Image2).height);
    QImage image = co_await fetchPicture(m_transfer, homeUrl, homeFile, token, homeBox);
    if (ended())
        co_return Outcome::End;
    // A picture that could not be had is no failure: the box keeps what it shows, the status does
    // not advance, and the run goes on.
    if (!image.isNull()) {
        m_state.setPicture(ctl::PhotoHome_0, image);
        m_state.setStatus(QStringLiteral("Downloading .."));
    }
    if (const Outcome o = stopPoint(); o != Outcome::Continue)
        co_return o;

    // 9.2 Visitor photo.
    m_state.setCaption(QStringLiteral("Palocrest: Downloading Visitor Photo"));
    const QUrl visitorUrl = team(kVisitorPhotoSuffix);
    const QString visitorFile = local("visitor.bmp");
    image = co_await fetchPicture(m_transfer, visitorUrl, visitorFile, token, visitorBox);
    if (ended())
        co_return Outcome::End;
    if (!image.isNull()) {
        m_state.setPicture(ctl::PhotoVisitor_0, image);
        m_state.setStatus(QStringLiteral("Downloading ..."));
    }
    if (const Outcome o = stopPoint(); o != Outcome::Continue)
        co_return o;

    auto showAd = [this](const QImage &ad) {
        m_state.setPicture(ctl::Photo, ad);
        // The advertisement shows at its natural size.
        m_state.setWidth(ctl::Photo, ad.width() * 15);
        // Both sides are scaled by 15 from image pixels: an advertisement of 200 by 60 gives a
        // control of 3000 by 900.
        m_state.setHeight(ctl::Photo, ad.height() * 15);
    };

    // 9.3 First advertisement.
    m_state.setCaption(QStringLiteral("Palocrest: Downloading Ad1"));
    const QUrl ad1Url = ownAds ? team(kOwnFirstAdSuffix) : common(kFirstAdName);
    const QUrl commonAd1Url = common(kFirstAdName);
    const QString ad1File = local("ad1.bmp");
    image = co_await fetchPicture(m_transfer, ad1Url, ad1File, token);
    if (ended())
        co_return Outcome::End;
    // The common advertisement goes into the same ad1.bmp, so the next step finds the first
    // advertisement there whichever address supplied it.
    if (image.isNull()) {
        image = co_await fetchPicture(m_transfer, commonAd1Url, ad1File, token);
        if (ended())
            co_return Outcome::End;
    }
    if (!image.isNull())
        showAd(image);
    m_state.setStatus(QStringLiteral("Downloading ...."));
    if (const Outcome o = stopPoint(); o != Outcome::Continue)
        co_return o;

    // 9.4 Second advertisement: stored, tried in Photo, then the first one is
    // put back on show.
    m_state.setCaption(QStringLiteral("Palocrest: Downloading Ad2"));
    const QUrl ad2Url = ownAds ? team(kOwnSecondAdSuffix) : common(kSecondAdName);
    const QUrl commonAd2Url = common(kSecondAdName);
    const QString ad2File = local("ad2.bmp");
    image = co_await fetchPicture(m_transfer, ad2Url, ad2File, token);
    if (ended())
        co_return Outcome::End;
    if (!image.isNull()) {
        showAd(image);
        // Read back from the file because the image variable now holds the second advertisement.
        // If the file cannot be loaded, the second one stays on show.
        const QImage first = loadPictureFile(ad1File);
        if (!first.isNull())
            showAd(first);
        m_state.setStatus(QStringLiteral("Downloading ....."));
    } else {
        // The common second advertisement is only stored, not shown, and its result is not looked
        // at.
        co_await fetchPictureFile(m_transfer, commonAd2Url, ad2File, token);
        if (ended())
            co_return Outcome::End;
        m_state.setStatus(QStringLiteral("Downloading ...."));
    }
    if (const Outcome o = stopPoint(); o != Outcome::Continue)
        co_return o;

    // 9.5 Logo: the team's, else the common one; without either the sequence
    // goes on at its feed step.
    m_state.setCaption(QStringLiteral("Palocrest: Downloading Logo"));
    const QUrl logoUrl = team(kOwnLogoSuffix);
    const QUrl commonLogoUrl = common(kLogoName);
    const QString logoFile = local("livelogo.bmp");
    image = co_await fetchPicture(m_transfer, logoUrl, logoFile, token, logoBox);
    if (ended())
        co_return Outcome::End;
    if (image.isNull()) {
        image = co_await fetchPicture(m_transfer, commonLogoUrl, logoFile, token, logoBox);
        if (ended())
            co_return Outcome::End;
        // No stop point is needed on this way out: loadGame() looks for a Stop before its first
        // request.
        if (image.isNull())
            co_return Outcome::Continue;
    }
    m_state.setPicture(ctl::Image2, image);
    m_state.setStatus(QStringLiteral("Downloading ......"));
    co_return Outcome::Continue;
}

QCoro::Task<ConnectionSequence::Outcome> ConnectionSequence::loadGame(std::stop_token token)
{
    const QString base = m_settings.serverBaseUrl;
    // 10. and 11. The live feed for the team names, then the full game log;
    // a failure repeats from step 10 with a growing pause.
    QString gameLog;
    bool gameNotStarted = false;
    Millis pause{1000};
    // What an earlier run kept: unchanged files cost a 304 each.
    const QString logCopy =
        QDir(m_settings.workDir).filePath(QString::fromLatin1(kGameLogCopyName));
    offerKeptAnswer(m_transfer, teamResourceUrl(base, trimmedCode(), kLiveFeedSuffix),
                    liveFeedCopyPath(m_settings.workDir), "\r\n");
    offerKeptAnswer(m_transfer, teamResourceUrl(base, trimmedCode(), kGameLogSuffix), logCopy);
    for (;;) {
        m_state.setCaption(QStringLiteral("Palocrest: Checking for Events"));
        if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
            co_return o;
        // Read again on each attempt, so the feed and the log of one attempt are asked for with
        // the same code.
        const QString code = trimmedCode();
        const QUrl feedUrl = teamResourceUrl(base, code, kLiveFeedSuffix);
        const TransferResult feedResult = co_await m_transfer.get(feedUrl, token);
        if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
            co_return o;
        const QString feed = feedResult.text();
        bool failed = false;
        // Tested before success, so an HTML error page counts as "no such game" and leads to the
        // prompt, while an empty or otherwise failed answer is tried again.
        if (isHtmlPage(feed)) {
            m_state.setStatus(QStringLiteral("Live Data Not Found"));
            feedOutcome(fail(QStringLiteral("Live Data Not Found")));
            m_state.setTimer1Enabled(false);
            m_state.setTimer2Enabled(false);
            m_game.eventLog().setRowCount(1);
            const QString text =
                QStringLiteral("Enter an active 14 digit [Team Code] to view live stats");
            const QString title = QStringLiteral("WebCast not found on server");
            co_await m_dialogs.messageBox(text, title, MessageIcon::Warning, token);
            if (const Outcome o = checkpoint(token, StopPoint::No); o != Outcome::Continue)
                co_return o;
            // True means a complete nested run has already taken place. Otherwise the window goes
            // idle, but only if this run is still current; a newer one owns the window by then. In
            // both cases the result is End, so this run closes nothing.
            const bool newRun = co_await teamCodePrompt();
            if (!newRun && checkpoint(token, StopPoint::No) == Outcome::Continue)
                idleWithoutGame();
            co_return Outcome::End;
        }
        if (feed.isEmpty() || !feedResult.succeeded) {
            m_state.setStatus(QStringLiteral("Unable to connect to the Internet"));
            const QString reason = FeedHealth::failureReason(feedResult);
            showFailure(QStringLiteral("Could not load the game ") + code
                        + QStringLiteral(" from\n") + m_settings.serverBaseUrl
                        + QStringLiteral("\n(") + reason
                        + QStringLiteral(").\n\nTrying again. Check the server address, "
                                         "or press Stop on the Games/Settings tab."));
            feedOutcome(fail(reason));
            failed = true;
        } else {
            showFailure(QString());
            feedOutcome({});
            // Fewer than two team names also counts as a failed attempt, although the feed was
            // reported as good and the failure bar is hidden. The game log is not asked for until
            // both are there.
            if (ReadTeamNames(m_game, feed) < 2)
                failed = true;
        }

        if (!failed) {
            // 11.
            m_state.setCaption(QStringLiteral("Palocrest: Checking for Events"));
            if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
                co_return o;
            const QUrl logUrl = teamResourceUrl(base, code, kGameLogSuffix);
            const TransferResult logResult = co_await m_transfer.get(logUrl, token);
            if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
                co_return o;
            gameLog = logResult.text();
            // HTML in place of the log, when the feed itself was good, means the game has not
            // begun. That ends the repetition instead of waiting for a log.
            if (isHtmlPage(gameLog)) {
                gameNotStarted = true;
                break;
            }
            // An unsuccessful log falls through to the pause and starts over with the feed. On
            // success the validators are kept only once the copy is on disk, so a later 304 never
            // refers to a copy that was not written.
            if (logResult.succeeded) {
                // Kept for the next run (a 304 leaves the kept copy as it is).
                if (!logResult.notModified && !logResult.body.isEmpty()
                    && writeFileAtomically(logCopy, logResult.body))
                    keepValidators(logUrl, logResult, logCopy);
                // An empty but successful log ends the repetition as well.
                if (gameLog.isEmpty())
                    m_state.setStatus(QStringLiteral("Unable to connect to the Internet"));
                break;
            }
        }
        // Wait before the next attempt; Stop or a new run ends the repetition.
        co_await m_clock.sleep(pause, token);
        // A Stop during the pause is acted on at the top of the loop, where the check also leads
        // to the closing step.
        if (const Outcome o = checkpoint(token, StopPoint::No); o != Outcome::Continue)
            co_return o;
        // With the default limit the pauses are 1, 2, 4, 8 and 16 seconds, then 30 each time,
        // since 32 is cut to the limit.
        pause = std::min(pause * 2, m_retryLimit);
    }

    // Continue, not End: ready() still runs, so Timer1 is switched on and the window is usable
    // before the game starts.
    if (gameNotStarted) {
        m_state.setStatus(QStringLiteral("Game not started yet"));
        m_state.setTimer2Enabled(false);
        m_game.eventLog().setRowCount(1);
        co_return Outcome::Continue;
    }
    // 12.
    m_state.setStatus(QStringLiteral("Loading Game"));
    LoadGameLog(m_game, gameLog);
    if (const Outcome o = checkpoint(token, StopPoint::Yes); o != Outcome::Continue)
        co_return o;
    // 13. Playback fills the side lists.
    m_game.eventsLeft().setRowCount(1);
    m_game.eventsRight().setRowCount(1);
    co_return Outcome::Continue;
}

// Reached only when every step returned Continue. Nothing here waits, so no other run can come in
// between and no checkpoint is needed.
void ConnectionSequence::ready()
{
    // 14.
    m_state.setCaption(QStringLiteral("Palocrest: Ready"));
    // Centred, and never over the logo box.
    placeAdvertisement(m_state);
    if (m_hooks.pressPlay)
        m_hooks.pressPlay();
    m_state.setStatus(QStringLiteral("Enter [Team Code] to watch a different game"));
    const auto seconds = numberInt16(m_state.playbackSeconds());
    // The setting is in seconds and the delay in milliseconds: "15" gives "15000". A text that is
    // no number counts as 10 and gives "10000".
    m_state.setStepDelay(QString::number(int(seconds.value_or(10)) * 1000));
    m_game.setUpdateCountdown(numberInt16(m_state.updateRate()));
    m_state.setTimer1Enabled(true);
    // 15.
    close();
}

// Hiding the bar leaves its old text in place. That is why run() tests that the bar is visible as
// well as what it says.
void ConnectionSequence::showFailure(const QString &text)
{
    if (!text.isEmpty())
        m_state.setText(ctl::lblConnectFailure, text);
    m_state.setVisible(ctl::lblConnectFailure, !text.isEmpty());
}

void ConnectionSequence::feedOutcome(const Status &outcome)
{
    if (m_hooks.feedOutcome)
        m_hooks.feedOutcome(outcome);
}

// Does not touch the timers; loadGame() has switched both off before it gets here. Stop is
// disabled because nothing is left to stop, and prepare() enables it again for the next run.
void ConnectionSequence::idleWithoutGame()
{
    // Nothing plays, nothing polls, nothing is being checked: the window
    // shows no progress, no event of the last game and no running
    // playback, and says how to go on.
    m_state.setCaption(WindowState::designCaption());
    if (m_hooks.pressPause)
        m_hooks.pressPause();
    m_state.setText(ctl::lblPlayer, QString());
    m_state.setVisible(ctl::lblPlayer, false);
    m_state.setText(ctl::lblEvent, QString());
    m_state.setText(ctl::Label1_0, QStringLiteral("Event"));
    m_state.setEnabled(ctl::cmdCancel, false);
    showFailure(QStringLiteral("No game found for team code ") + trimmedCode()
                + QStringLiteral(" at\n") + m_settings.serverBaseUrl
                + QStringLiteral(".\n\nClick the Team Code box on the Games/Settings tab and "
                                 "enter an active 14 digit team code."));
}

QCoro::Task<bool> ConnectionSequence::teamCodePrompt()
{
    // The prompt does not stop a run in progress; stopRuns() closes it.
    const std::stop_token stop = m_runs.token();
    // Serves twice: as the text offered in the dialog and as the code put back when the answer is
    // blank.
    const QString remembered = m_state.teamCode();
    const QString prompt = QStringLiteral("Enter Customer Serial Number (Team Code)");
    const QString title = QStringLiteral("Find Game");
    const QString answer = co_await m_dialogs.inputBox(prompt, title, remembered, stop);
    // After stopRuns() the answer is dropped and the window state is left as it is.
    if (stop.stop_requested())
        co_return false;
    // A pasted code may bring a line break or a TAB along; it is no part of it.
    m_state.setTeamCode(withoutControlCharacters(answer));
    // An answer of blanks names no team either: it counts as cleared.
    if (m_state.teamCode().trimmed().isEmpty()) {
        m_state.setTeamCode(remembered);
        co_return false;
    }
    // Both timers go off before the new run, so no tick of the old game falls into it. Only
    // ready() switches Timer1 on again.
    m_state.setTimer1Enabled(false);
    m_state.setTimer2Enabled(false);
    if (m_hooks.pressGoToTop)
        m_hooks.pressGoToTop();
    // Waits for the whole new run, so the caller gets true only after it has ended. Entering the
    // same code again also starts one.
    co_await run();
    co_return true;
}

} // namespace amb
