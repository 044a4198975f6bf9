#pragma once
// The one source of time of the program: what time it is, alarms and
// awaitable sleeps. Everything that reads the time or waits goes through a
// Clock, so tests step a fake one instead of waiting for real.
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace amb {

using Millis = std::chrono::milliseconds;

// A pending call of Clock::schedule; destroying it calls nothing.
class Alarm
{
public:
    virtual ~Alarm() = default;
};

class Clock
{
public:
    virtual ~Clock() = default;

    // Time since a fixed origin of this clock; never goes back.
    virtual Millis now() const = 0;
    // The date and time, for texts people read (never for intervals). In
    // UTC where the clock can: a local time costs a look at the time zone
    // file whenever it is made or compared; show it with toLocalTime().
    virtual QDateTime wallTime() const = 0;

    // Calls `fn` once on the event loop after `delay`, unless the returned
    // alarm is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<Alarm> schedule(Millis delay,
                                                          std::function<void()> fn) = 0;

    // Waits `delay` without blocking the event loop. True when the time ran
    // out; false, at once, when `stop` is or becomes requested, so a
    // coroutine whose owner stops or goes away ends without waiting. Keep the
    // result in a variable before testing it: g++ 12 destroys the awaited
    // task too early when co_await stands inside an if condition.
    QCoro::Task<bool> sleep(Millis delay, std::stop_token stop = {});
};

// Real time: a monotonic timer and QTimer alarms.
class SteadyClock final : public Clock
{
public:
    SteadyClock();
    ~SteadyClock() override;
    Millis now() const override;
    QDateTime wallTime() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<Alarm> schedule(Millis delay, std::function<void()> fn) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Calls `fn` every `interval` of the clock while running, like a repeating
// timer; stops when destroyed.
class Ticker
{
public:
    Ticker(Clock &clock, Millis interval, std::function<void()> fn);
    void start();
    void stop();
    // A running ticker's next tick is then one new interval away.
    void setInterval(Millis interval);
    bool isActive() const { return m_alarm != nullptr; }
    Millis interval() const { return m_interval; }

private:
    void arm();

    Clock &m_clock;
    Millis m_interval;
    std::function<void()> m_fn;
    std::unique_ptr<Alarm> m_alarm;
};

} // namespace amb
