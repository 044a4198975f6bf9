#include "ui/widget_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <coroutine>
#include <memory>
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

// Suspends until the box is answered (its result), or until `stop` is
// requested or the box is destroyed (nullopt; boxGone() tells the latter).
// The awaiter is a handle on its state, so copies made on the way share it.
class Answer
{
public:
    Answer(QDialog *box, std::stop_token stop)
        : m_state(std::make_shared<State>(box, std::move(stop)))
    {
    }
    bool await_ready() const noexcept { return m_state->stop.stop_requested(); }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        State &s = *m_state;
        s.onStop.emplace(s.stop, Finish{&s});
        if (s.stop.stop_requested())
            return false;
        s.handle = handle;
        s.answered = QObject::connect(s.box, &QDialog::finished,
                                      [state = &s](int result) { state->finish(result); });
        s.destroyed = QObject::connect(s.box, &QObject::destroyed, [state = &s] {
            state->gone = true;
            state->finish(std::nullopt);
        });
        return true;
    }
    std::optional<int> await_resume() const noexcept { return m_state->result; }
    bool boxGone() const { return m_state->gone; }

private:
    struct State;
    struct Finish {
        State *state;
        void operator()() const { state->finish(std::nullopt); }
    };
    struct State {
        State(QDialog *b, std::stop_token s)
            : box(b)
            , stop(std::move(s))
        {
        }
        void finish(std::optional<int> r)
        {
            if (!handle)
                return;
            result = r;
            QObject::disconnect(answered);
            QObject::disconnect(destroyed);
            std::exchange(handle, nullptr).resume(); // may end the coroutine and this state
        }
        QDialog *box;
        std::stop_token stop;
        std::coroutine_handle<> handle;
        std::optional<std::stop_callback<Finish>> onStop;
        QMetaObject::Connection answered;
        QMetaObject::Connection destroyed;
        std::optional<int> result;
        bool gone = false;
    };
    std::shared_ptr<State> m_state;
};

// The box goes once its answer is taken: from the event loop when it
// answered (it is inside its own signal then), at once when it was stopped,
// not at all when it is being destroyed already.
void dispose(QDialog *box, const Answer &answer, const std::optional<int> &result)
{
    if (answer.boxGone())
        return;
    if (result)
        box->deleteLater();
    else
        delete box;
}
} // namespace

WidgetDialogs::WidgetDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QCoro::Task<> WidgetDialogs::messageBox(QString text, QString title, MessageIcon icon,
                                        std::stop_token stop)
{
    QDialog *box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, m_parent.data());
    box->open();
    Answer answer(box, std::move(stop));
    const std::optional<int> result = co_await answer;
    dispose(box, answer, result);
}

QCoro::Task<QString> WidgetDialogs::inputBox(QString prompt, QString title, QString defaultAnswer,
                                             std::stop_token stop)
{
    auto *input = new QInputDialog(m_parent.data());
    input->setWindowTitle(title);
    input->setLabelText(prompt);
    input->setTextValue(defaultAnswer);
    input->setInputMode(QInputDialog::TextInput);
    input->open();
    Answer answer(input, std::move(stop));
    const std::optional<int> result = co_await answer;
    const QString text = result == QDialog::Accepted ? input->textValue() : QString();
    dispose(input, answer, result);
    co_return text;
}

} // namespace amb
