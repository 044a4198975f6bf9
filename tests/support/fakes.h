#pragma once
// Stand-ins for the user: dialogs answered from a script. (Time: fake_clock.h.)
#include "app/dialogs.h"

#include <QList>
#include <QStringList>

#include <new>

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
    QStringList answers;     // taken in order; an empty list answers "" (cancel)
    bool inputFails = false; // the input box throws, as a failed allocation would

    QCoro::Task<> messageBox(QString text, QString title, MessageIcon icon,
                             std::stop_token) override
    {
        messages.append({text, title, icon});
        co_return;
    }
    QCoro::Task<QString> inputBox(QString prompt, QString title, QString defaultAnswer,
                                  std::stop_token) override
    {
        inputs.append({prompt, title, defaultAnswer});
        if (inputFails)
            throw std::bad_alloc();
        co_return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

} // namespace amb::test
