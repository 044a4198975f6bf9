#pragma once
// The program's dialogs as window-modal boxes opened with open(): no nested
// event loop; the awaiting routine resumes when the user answers.
#include "app/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace amb {

class WidgetDialogs : public Dialogs
{
public:
    // The boxes are shown over parent (may be null).
    explicit WidgetDialogs(QWidget *parent = nullptr);
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    QCoro::Task<> messageBox(QString text, QString title, MessageIcon icon) override;
    QCoro::Task<QString> inputBox(QString prompt, QString title, QString defaultAnswer) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace amb
