#pragma once
// SIGTERM and SIGINT handled on the event loop: the signal handler only
// writes a byte to a socket pair, the loop then runs `onTerminate` once.
#include <QObject>
#include <functional>

namespace amb {

void onTerminationSignals(QObject *context, std::function<void()> onTerminate);

} // namespace amb
