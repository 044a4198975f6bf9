#pragma once
// Every wait of the program (holds, pauses, retry back-off, animation frames)
// goes through a Sleeper, so tests can replace real time.
#include <QCoro/QCoroTask>
#include <chrono>

namespace amb {

class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
};

// Waits on the event loop (QTimer); the window keeps answering meanwhile.
class RealSleeper final : public Sleeper
{
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
};

} // namespace amb
