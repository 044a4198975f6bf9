#pragma once
// The few dialogs the program shows, behind one interface: the window shows
// them with open() (no nested event loop), tests answer them.
#include <QCoro/QCoroTask>
#include <QString>
#include <stop_token>

namespace amb {

enum class MessageIcon { None, Information, Warning, Critical };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Resolves when the user has pressed OK, or at once when `stop` is
    // requested (the box then closes).
    virtual QCoro::Task<> messageBox(QString text, QString title, MessageIcon icon,
                                     std::stop_token stop = {}) = 0;
    // The answer, or the empty text when the user cancelled or `stop` was
    // requested.
    virtual QCoro::Task<QString> inputBox(QString prompt, QString title, QString defaultAnswer,
                                          std::stop_token stop = {}) = 0;
};

} // namespace amb
