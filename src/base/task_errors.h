#pragma once
// Routines that nobody awaits (a timer's tick, a button's press, a command
// started by main) must not lose the exception that ends them: QCoro keeps
// it in the dropped task, where nobody would ever see it. Such routines are
// started through startReported(), which hands the error to a reporter.
#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <new>

namespace amb {

// The error for people: "out of memory" for a failed allocation, else what
// the exception says.
inline QString describeException(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("out of memory");
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

using ErrorReporter = std::function<void(const QString &)>;

// Awaits `task`; when it ends with an exception, `report` gets its text.
inline QCoro::Task<> reportErrors(QCoro::Task<> task, ErrorReporter report)
{
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        report(describeException(failure));
}

// Lets `task` run on, unawaited, with its errors reported.
inline void startReported(QCoro::Task<> task, ErrorReporter report)
{
    reportErrors(std::move(task), std::move(report));
}

} // namespace amb
