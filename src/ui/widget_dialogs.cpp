#include "ui/widget_dialogs.h"

#include "base/stoppable_wait.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <optional>

namespace amb {

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The box's answer, or nullopt when `stop` is requested first or the box is
// destroyed. The box goes once its answer is taken: from the event loop
// when it answered (it is inside its own signal then), at once when it was
// stopped, not at all when it is being destroyed already.
QCoro::Task<std::optional<int>> answerOf(QDialog *box, std::stop_token stop)
{
    bool gone = false;
    QMetaObject::Connection answered;
    QMetaObject::Connection destroyed;
    StoppableWait<int> wait(std::move(stop), [&](StoppableWait<int>::Finish finish) {
        answered = QObject::connect(box, &QDialog::finished, finish);
        destroyed = QObject::connect(box, &QObject::destroyed, [&gone, finish] {
            gone = true;
            finish(QDialog::Rejected);
        });
    });
    const std::optional<int> answer = co_await wait;
    QObject::disconnect(answered);
    QObject::disconnect(destroyed);
    if (gone)
        co_return std::nullopt;
    if (answer)
        box->deleteLater();
    else
        delete box;
    co_return answer;
}
} // namespace

WidgetDialogs::WidgetDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QCoro::Task<> WidgetDialogs::messageBox(QString text, QString title, MessageIcon icon,
                                        std::stop_token stop)
{
    auto *box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, m_parent.data());
    // Messages quote the server; Qt would guess rich text from them.
    box->setTextFormat(Qt::PlainText);
    box->open();
    co_await answerOf(box, stop);
}

QCoro::Task<QString> WidgetDialogs::inputBox(QString prompt, QString title, QString defaultAnswer,
                                             std::stop_token stop)
{
    auto *input = new QInputDialog(m_parent.data());
    input->setWindowTitle(title);
    input->setLabelText(prompt);
    for (QLabel *label : input->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    input->setTextValue(defaultAnswer);
    input->setInputMode(QInputDialog::TextInput);
    input->open();
    // The text is read before the box goes.
    QString text;
    const auto keepText =
        QObject::connect(input, &QDialog::accepted, [input, &text] { text = input->textValue(); });
    const std::optional<int> answer = co_await answerOf(input, stop);
    QObject::disconnect(keepText);
    co_return answer == QDialog::Accepted ? text : QString();
}

} // namespace amb
