#pragma once
// A clock that stands still until the test steps it. Alarms ring in the
// order of their times, each at its own time, while the test advances.
#include "base/clock.h"

#include <map>
#include <memory>

namespace amb::test {

class FakeClock final : public Clock
{
public:
    FakeClock()
        : m_shared(std::make_shared<Shared>())
    {
    }

    Millis now() const override { return m_shared->now; }
    // The wall time moves with now() from a fixed moment the test may set.
    QDateTime wallTime() const override { return m_shared->wallOrigin.addMSecs(now().count()); }
    void setWallOrigin(const QDateTime &origin) { m_shared->wallOrigin = origin; }

    std::unique_ptr<Alarm> schedule(Millis delay, std::function<void()> fn) override
    {
        const Key key{m_shared->now + std::max(delay, Millis(0)), m_shared->sequence++};
        m_shared->pending.emplace(key, std::move(fn));
        return std::make_unique<FakeAlarm>(m_shared, key);
    }

    // Moves time on by `step`, ringing every alarm that falls due on the way
    // (alarms set while ringing included).
    void advance(Millis step)
    {
        const Millis target = m_shared->now + step;
        for (;;) {
            auto first = m_shared->pending.begin();
            if (first == m_shared->pending.end() || first->first.due > target)
                break;
            m_shared->now = first->first.due;
            auto fn = std::move(first->second);
            m_shared->pending.erase(first);
            fn();
        }
        m_shared->now = target;
    }

    // Moves time on to the next alarm and rings it (and any due with it);
    // false when none is pending.
    bool advanceToNext()
    {
        if (m_shared->pending.empty())
            return false;
        advance(m_shared->pending.begin()->first.due - m_shared->now);
        return true;
    }

    int pendingAlarms() const { return int(m_shared->pending.size()); }
    // Time until the next alarm; -1 ms when none is pending.
    Millis nextAlarmIn() const
    {
        return m_shared->pending.empty() ? Millis(-1)
                                         : m_shared->pending.begin()->first.due - m_shared->now;
    }

private:
    struct Key {
        Millis due;
        quint64 sequence;
        bool operator<(const Key &o) const
        {
            return due != o.due ? due < o.due : sequence < o.sequence;
        }
    };
    struct Shared {
        Millis now{0};
        QDateTime wallOrigin{QDate(2019, 11, 8), QTime(19, 0)};
        quint64 sequence = 0;
        std::map<Key, std::function<void()>> pending;
    };
    class FakeAlarm final : public Alarm
    {
    public:
        FakeAlarm(std::weak_ptr<Shared> shared, Key key)
            : m_shared(std::move(shared))
            , m_key(key)
        {
        }
        ~FakeAlarm() override
        {
            if (auto shared = m_shared.lock())
                shared->pending.erase(m_key);
        }

    private:
        std::weak_ptr<Shared> m_shared;
        Key m_key;
    };

    std::shared_ptr<Shared> m_shared;
};

} // namespace amb::test
