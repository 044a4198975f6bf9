#pragma once
// Stand-ins for the user and for time: dialogs answered from a script, a
// sleeper that returns at once.
#include "app/dialogs.h"
#include "app/sleeper.h"

#include <QList>
#include <QStringList>
#include <chrono>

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

} // namespace amb::test
