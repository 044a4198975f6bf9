#include "app/viewer_app.h"

#include "feed/server_resources.h"
#include "format/server_paths.h"
#include "model/state_dump.h"

#include <QDir>

namespace amb {

namespace {
NotificationSink &sinkOr(NotificationSink *sink, std::unique_ptr<DesktopNotifier> &desktop)
{
    if (sink)
        return *sink;
    desktop = std::make_unique<DesktopNotifier>();
    return *desktop;
}
} // namespace

ViewerApp::ViewerApp(Settings settings, Dialogs &dialogs, Clock &clock, NotificationSink *sink,
                     QObject *parent)
    : QObject(parent)
    , m_viewer(std::make_unique<Viewer>(std::move(settings), dialogs, clock))
    , m_notifications(sinkOr(sink, m_desktop))
    , m_recorderTransfer(clock)
    , m_recorder(std::make_unique<GameRecorder>(m_viewer->game(), m_viewer->state(), clock))
{
    m_notifications.setEnabled(m_viewer->settings().notifications);
    m_recorder->setFullLogSource(&m_recorderTransfer, [this] {
        return teamResourceUrl(m_viewer->settings().serverBaseUrl,
                               m_viewer->state().teamCode().trimmed(), kGameLogSuffix);
    });
    // Notifications and recording follow every good poll's feed.
    connect(m_viewer.get(), &Viewer::liveFeedRead, this,
            [this](const QString &body, const LiveFeed &feed) {
                m_notifications.liveFeedRead(feed);
                m_recorder->liveFeedRead(body, feed);
            });
    connect(m_recorder.get(), &GameRecorder::warning, this, &ViewerApp::warning);
    connect(m_viewer.get(), &Viewer::quitRequested, this, &ViewerApp::closing);
}

ViewerApp::~ViewerApp()
{
    // The recorder goes before the viewer whose state it reads.
    m_recorder.reset();
}

bool ViewerApp::toggleRecording()
{
    return m_recorder->toggle(
        QDir(m_viewer->settings().workDir).filePath(QStringLiteral("recordings")));
}

void ViewerApp::closing()
{
    m_recorder->finish();
    if (m_recorder->writesPending()) {
        connect(m_recorder.get(), &GameRecorder::writesEnded, this, &ViewerApp::closed,
                Qt::SingleShotConnection);
        return;
    }
    closed();
}

void ViewerApp::closed()
{
    // A dump that cannot be written is not reported: whoever asked for it
    // finds no new file.
    if (!m_dumpPath.isEmpty())
        static_cast<void>(writeStateDump(m_viewer->state(), m_dumpPath));
    emit finished();
}

} // namespace amb
