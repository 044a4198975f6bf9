#pragma once
// The one awaitable for "wait for something, unless stopped": a coroutine
// suspends until whoever it waits on ends the wait with a value, or until
// its stop token is requested (then at once, with no value). Clock::sleep
// and the dialogs are built on it.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace amb {

template<typename T>
class StoppableWait
{
public:
    // Ends the wait with a value; later calls, and calls after a stop, do
    // nothing. It may outlive the wait.
    using Finish = std::function<void(T)>;

    // `arm` runs once the coroutine is suspended and hands the finish
    // function to whatever will end the wait (an alarm, a signal).
    StoppableWait(std::stop_token stop, std::function<void(Finish)> arm)
        : m_state(std::make_shared<State>(std::move(stop), std::move(arm)))
    {
    }

    bool await_ready() const noexcept { return m_state->stop.stop_requested(); }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        State &s = *m_state;
        // A stop requested by now runs the callback at once; it finds no
        // handle yet, and the coroutine then goes on without suspending.
        s.onStop.emplace(s.stop, OnStop{&s});
        if (s.stop.stop_requested())
            return false;
        s.handle = handle;
        s.arm([weak = std::weak_ptr<State>(m_state)](T value) {
            if (const auto state = weak.lock())
                state->finish(std::move(value));
        });
        return true;
    }

    std::optional<T> await_resume() const noexcept { return m_state->value; }

private:
    struct State;
    struct OnStop {
        State *state;
        void operator()() const { state->finish(std::nullopt); }
    };
    struct State {
        State(std::stop_token s, std::function<void(Finish)> a)
            : stop(std::move(s))
            , arm(std::move(a))
        {
        }
        void finish(std::optional<T> v)
        {
            if (!handle)
                return;
            value = std::move(v);
            std::exchange(handle, nullptr).resume(); // may end the coroutine and this state
        }
        std::stop_token stop;
        std::function<void(Finish)> arm;
        std::coroutine_handle<> handle;
        std::optional<std::stop_callback<OnStop>> onStop;
        std::optional<T> value;
    };

    // A handle on the state: QCoro may copy the awaiter on the way.
    std::shared_ptr<State> m_state;
};

} // namespace amb
