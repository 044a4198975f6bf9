#pragma once
// The program's dialogs as window-modal boxes opened with open(): no nested
// event loop; the awaiting routine resumes when the user answers, or at once
// when its stop token is requested or the box goes away.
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

    QCoro::Task<> messageBox(QString text, QString title, MessageIcon icon,
                             std::stop_token stop = {}) override;
    QCoro::Task<QString> inputBox(QString prompt, QString title, QString defaultAnswer,
                                  std::stop_token stop = {}) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace amb
