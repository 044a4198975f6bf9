/*
 * Moves a signal out of the handler, where few calls are allowed, into ordinary event-loop code.
 */
#include "base/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace amb {

namespace {
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}
} // namespace

void onTerminationSignals(QObject *context, std::function<void()> onTerminate)
{
    // A repeated call ends here, so the first callback stays in force.
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [notifier, onTerminate = std::move(onTerminate)] {
                         char byte;
                         [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
                         // Later signals still write a byte, but with the notifier off nothing
                         // reads it and the callback cannot run again.
                         notifier->setEnabled(false);
                         onTerminate();
                     });
    // Installed last: by now the handler has a valid descriptor to write to.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace amb
