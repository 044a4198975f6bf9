#include "base/clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <coroutine>
#include <optional>

namespace amb {

namespace {

// Suspends until the alarm rings (true) or a stop is requested (false),
// whichever comes first; the other one is dropped. The awaiter is a handle on
// its state (QCoro's await_transform may copy it).
class SleepAwaiter
{
public:
    SleepAwaiter(Clock &clock, Millis delay, std::stop_token stop)
        : m_state(std::make_shared<State>(clock, delay, std::move(stop)))
    {
    }

    bool await_ready() const noexcept { return m_state->stop.stop_requested(); }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        State &s = *m_state;
        // A stop requested by now runs the callback at once; it finds no
        // handle yet, and the coroutine then goes on without suspending.
        s.onStop.emplace(s.stop, Finish{&s});
        if (s.stop.stop_requested())
            return false;
        s.handle = handle;
        s.alarm = s.clock.schedule(s.delay, [state = &s] { state->finish(true); });
        return true;
    }

    bool await_resume() const noexcept { return m_state->rang; }

private:
    struct State;
    struct Finish {
        State *state;
        void operator()() const { state->finish(false); }
    };
    struct State {
        State(Clock &c, Millis d, std::stop_token s)
            : clock(c)
            , delay(d)
            , stop(std::move(s))
        {
        }
        void finish(bool hasRung)
        {
            if (!handle)
                return;
            rang = hasRung;
            const auto resumed = std::exchange(handle, nullptr);
            alarm.reset();
            resumed.resume(); // may end the coroutine and with it this state
        }

        Clock &clock;
        Millis delay;
        std::stop_token stop;
        std::coroutine_handle<> handle;
        std::unique_ptr<Alarm> alarm;
        std::optional<std::stop_callback<Finish>> onStop;
        bool rang = false;
    };

    std::shared_ptr<State> m_state;
};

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
    SleepAwaiter wait(*this, delay, std::move(stop));
    co_return co_await wait;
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

void Ticker::arm()
{
    m_alarm = m_clock.schedule(m_interval, [this] {
        arm(); // the next tick is due one interval after this one
        m_fn();
    });
}

} // namespace amb
