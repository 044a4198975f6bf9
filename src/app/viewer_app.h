#pragma once
// The composition root of the viewing program: the viewer and what follows
// its polls besides the window (the recorder with a transfer of its own, the
// notifications), the record key and the closing steps. main() parses the
// command line and builds one; tests build one the same way.
#include "app/desktop_notifier.h"
#include "app/dialogs.h"
#include "app/game_recorder.h"
#include "app/viewer.h"
#include "base/clock.h"
#include "feed/http_transfer.h"
#include "model/settings.h"

#include <QObject>
#include <memory>

namespace amb {

class ViewerApp : public QObject
{
    Q_OBJECT
public:
    // `sink` shows the notifications: the desktop's service when none is given.
    ViewerApp(Settings settings, Dialogs &dialogs, Clock &clock, NotificationSink *sink = nullptr,
              QObject *parent = nullptr);
    ~ViewerApp() override;

    Viewer &viewer() { return *m_viewer; }
    GameRecorder &recorder() { return *m_recorder; }
    GameNotifications &notifications() { return m_notifications; }

    // The record key: starts a recording under WORKDIR/recordings, or ends
    // the one running. Returns whether it records now.
    bool toggleRecording();
    // The window state goes to this file as JSON when the program ends.
    void setStateDumpPath(const QString &path) { m_dumpPath = path; }

signals:
    // The viewer's closing steps have run, the recording is finished and the
    // state written: the program ends now.
    void finished();
    // Something the program should say on its error output.
    void warning(const QString &text);

private:
    // The closing steps: the recording ends, its last writes are awaited
    // without blocking, then the state is written.
    void closing();
    void closed();

    std::unique_ptr<Viewer> m_viewer;
    std::unique_ptr<DesktopNotifier> m_desktop; // when no sink was given
    GameNotifications m_notifications;
    HttpTransfer m_recorderTransfer; // the viewer's polls never wait for it
    std::unique_ptr<GameRecorder> m_recorder;
    QString m_dumpPath;
};

} // namespace amb
