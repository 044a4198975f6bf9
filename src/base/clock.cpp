#include "base/clock.h"

#include "base/stoppable_wait.h"

#include <QElapsedTimer>
#include <QTimer>

namespace amb {

namespace {

class TimerAlarm final : public Alarm
{
public:
    TimerAlarm(Millis delay, std::function<void()> fn)
        : m_fn(std::move(fn))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The call may destroy this alarm: take the function out first.
            auto fn = std::move(m_fn);
            fn();
        });
        m_timer.start(std::max(delay, Millis(0)));
    }

private:
    QTimer m_timer;
    std::function<void()> m_fn;
};

} // namespace

QCoro::Task<bool> Clock::sleep(Millis delay, std::stop_token stop)
{
    std::unique_ptr<Alarm> alarm; // goes with the wait, rung or not
    StoppableWait<bool> wait(std::move(stop), [&](StoppableWait<bool>::Finish finish) {
        alarm = schedule(delay, [finish] { finish(true); });
    });
    const std::optional<bool> rang = co_await wait;
    co_return rang.has_value();
}

struct SteadyClock::Private {
    QElapsedTimer started;
};

SteadyClock::SteadyClock()
    : d(std::make_unique<Private>())
{
    d->started.start();
}

SteadyClock::~SteadyClock() = default;

Millis SteadyClock::now() const
{
    return Millis(d->started.elapsed());
}

std::unique_ptr<Alarm> SteadyClock::schedule(Millis delay, std::function<void()> fn)
{
    return std::make_unique<TimerAlarm>(delay, std::move(fn));
}

Ticker::Ticker(Clock &clock, Millis interval, std::function<void()> fn)
    : m_clock(clock)
    , m_interval(interval)
    , m_fn(std::move(fn))
{
}

void Ticker::start()
{
    if (!m_alarm)
        arm();
}

void Ticker::stop()
{
    m_alarm.reset();
}

void Ticker::setInterval(Millis interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    if (m_alarm)
        arm();
}

void Ticker::arm()
{
    // The next tick is due an interval from now. A ticker of whole seconds
    // keeps to the clock's whole seconds (the nearest one): such tickers then
    // fall due together and wake the program once, not once each.
    const Millis now = m_clock.now();
    Millis delay = m_interval;
    if (m_interval.count() > 0 && m_interval.count() % 1000 == 0)
        delay = Millis((now + m_interval).count() + 500) / 1000 * 1000 - now;
    m_alarm = m_clock.schedule(delay, [this] {
        arm();
        m_fn();
    });
}

} // namespace amb
