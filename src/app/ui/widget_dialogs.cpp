/*
 * Shows message and input boxes as coroutines: a box is opened without blocking, the event loop
 * runs on, and the caller resumes when the box reports that it has finished.
 */
#include "app/ui/widget_dialogs.h"

#include <QCoro/QCoroSignal>
#include <QInputDialog>
#include <QMessageBox>

namespace amb {

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    }
    // Reached only by a value outside the four cases above.
    return QMessageBox::NoIcon;
}
} // namespace

WidgetDialogs::WidgetDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QCoro::Task<> WidgetDialogs::messageBox(QString text, QString title, MessageIcon icon)
{
    auto *box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, m_parent.data());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    // A timeout of -1 waits without limit.
    co_await qCoro(box, &QDialog::finished, std::chrono::milliseconds(-1));
}

QCoro::Task<QString> WidgetDialogs::inputBox(QString prompt, QString title, QString defaultAnswer)
{
    // The pointer turns null if the box is deleted during the wait, for instance along with its
    // parent; it is tested before the text is read.
    QPointer<QInputDialog> box = new QInputDialog(m_parent.data());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setTextValue(defaultAnswer);
    box->setInputMode(QInputDialog::TextInput);
    box->open();
    const auto result = co_await qCoro(box.data(), &QDialog::finished, std::chrono::milliseconds(-1));
    // Cancelling gives an empty string, and so does accepting an emptied field: isEmpty() cannot
    // tell them apart.
    if (!result || !box || *result != QDialog::Accepted)
        co_return QString();
    co_return box->textValue();
}

} // namespace amb
