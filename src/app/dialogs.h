#pragma once
// The few dialogs the program shows, behind one interface: the window shows
// them with open() (no nested event loop), tests answer them.
#include <QCoro/QCoroTask>
#include <QString>

namespace amb {

enum class MessageIcon { None, Information, Warning, Critical };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Resolves when the user has pressed OK.
    virtual QCoro::Task<> messageBox(QString text, QString title, MessageIcon icon) = 0;
    // The answer, or the empty text when the user cancelled.
    virtual QCoro::Task<QString> inputBox(QString prompt, QString title, QString defaultAnswer) = 0;
};

} // namespace amb
