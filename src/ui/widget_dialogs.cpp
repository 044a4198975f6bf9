#include "ui/widget_dialogs.h"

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
    return QMessageBox::NoIcon;
}
} // namespace

WidgetDialogs::WidgetDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QCoro::Task<> WidgetDialogs::messageBox(QString text, QString title, MessageIcon icon)
{
    // Deleted after the answer has been taken: the signal reaches this
    // coroutine through a queued call that a deleted box would drop.
    QPointer<QMessageBox> box =
        new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, m_parent.data());
    box->open();
    co_await qCoro(box.data(), &QDialog::finished, std::chrono::milliseconds(-1));
    if (box)
        box->deleteLater();
}

QCoro::Task<QString> WidgetDialogs::inputBox(QString prompt, QString title, QString defaultAnswer)
{
    QPointer<QInputDialog> box = new QInputDialog(m_parent.data());
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setTextValue(defaultAnswer);
    box->setInputMode(QInputDialog::TextInput);
    box->open();
    const auto result = co_await qCoro(box.data(), &QDialog::finished, std::chrono::milliseconds(-1));
    if (!box)
        co_return QString();
    const QString answer = result && *result == QDialog::Accepted ? box->textValue() : QString();
    box->deleteLater();
    co_return answer;
}

} // namespace amb
