/*
 * Suspends the awaiting coroutine, not its thread, until QCoro's timer fires.
 */
#include "base/sleeper.h"

#include <QCoro/QCoroTimer>

namespace amb {

QCoro::Task<> RealSleeper::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace amb
