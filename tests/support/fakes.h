#pragma once
// Stand-ins for the user and for time: dialogs answered from a script, a
// sleeper that returns at once.
#include "app/dialogs.h"
#include "base/sleeper.h"

#include <QList>
#include <QStringList>
#include <chrono>
#include <coroutine>
#include <vector>

namespace amb::test {

class ScriptedDialogs final : public Dialogs
{
public:
    struct Message {
        QString text, title;
        MessageIcon icon;
    };
    struct Input {
        QString prompt, title, defaultAnswer;
    };
    QList<Message> messages;
    QList<Input> inputs;
    QStringList answers; // taken in order; an empty list answers "" (cancel)

    QCoro::Task<> messageBox(QString text, QString title, MessageIcon icon) override
    {
        messages.append({text, title, icon});
        co_return;
    }
    QCoro::Task<QString> inputBox(QString prompt, QString title, QString defaultAnswer) override
    {
        inputs.append({prompt, title, defaultAnswer});
        co_return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

// Returns at once and remembers how long it was asked to wait.
class InstantSleeper final : public Sleeper
{
public:
    QList<std::chrono::milliseconds> waits;
    QCoro::Task<> sleep(std::chrono::milliseconds d) override
    {
        waits.append(d);
        co_return;
    }
};

// Waits end only when the test says so (or at once when instant).
class ManualSleeper final : public Sleeper
{
public:
    // Instant: every wait ends at once (still recorded).
    explicit ManualSleeper(bool instant = false)
        : m_instant(instant)
    {
    }
    ~ManualSleeper() override { resumeAll(); }

    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        requests.push_back(duration);
        if (!m_instant)
            co_await Suspend{this};
    }

    int waiting() const { return int(m_waiting.size()); }
    // Ends every wait in progress.
    void resumeAll()
    {
        auto handles = std::move(m_waiting);
        m_waiting.clear();
        for (auto h : handles)
            h.resume();
    }

    std::vector<std::chrono::milliseconds> requests;

private:
    struct Suspend {
        ManualSleeper *sleeper;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { sleeper->m_waiting.push_back(h); }
        void await_resume() const noexcept {}
    };
    bool m_instant;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace amb::test
