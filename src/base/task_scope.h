#pragma once
// The one way to end coroutines that may outlive their run, a stop or their
// owner. The owner keeps a TaskScope; a run takes its token, hands it to
// every wait (Clock::sleep, transfers), and after each wait returns at once
// when the token says stop. A wait whose token stops is resumed at once with
// a "stopped" result, so no coroutine is left suspended when its owner goes.
// Declare the scope as the owner's last member: it is then destroyed first,
// and the runs it ends still find the rest of the owner whole.
#include <stop_token>
#include <utility>

namespace amb {

class TaskScope
{
public:
    TaskScope() = default;
    ~TaskScope() { m_source.request_stop(); }
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;

    // The token of the runs of now.
    std::stop_token token() const { return m_source.get_token(); }

    // Stops every run in progress; later runs get a fresh token.
    void stop() { std::exchange(m_source, std::stop_source()).request_stop(); }

    // A new run supersedes the ones in progress: they stop, it goes on.
    std::stop_token supersede()
    {
        stop();
        return token();
    }

private:
    std::stop_source m_source;
};

} // namespace amb
