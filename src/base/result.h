#pragma once
// How an operation tells whether it worked: a Status (nothing to hand back)
// or a Result<T> (a value on success). A failure carries the readable reason
// the caller shows or passes on. Either side is made by returning it: a value
// (or Status() for plain success), or fail(reason).
#include <QString>
#include <optional>
#include <utility>

namespace amb {

// The reason of a failure on its way into a Status or any Result<T>.
struct Failure {
    QString error;
};

inline Failure fail(QString error)
{
    return Failure{std::move(error)};
}

// Success, or a failure and why. A failure whose reason is empty is still a
// failure.
class [[nodiscard]] Status
{
public:
    Status() = default; // success
    Status(Failure failure)
        : m_failed(true)
        , m_error(std::move(failure.error))
    {
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Why it failed; empty on success.
    const QString &error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

// A value, or why there is none.
template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_error(std::move(failure.error))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Why it failed; empty on success.
    const QString &error() const { return m_error; }
    // The value; asked of a failure, throws std::bad_optional_access.
    const T &value() const & { return m_value.value(); }
    T &value() & { return m_value.value(); }
    T &&value() && { return std::move(m_value).value(); }
    // The outcome without the value.
    Status status() const { return ok() ? Status() : Status(fail(m_error)); }

private:
    std::optional<T> m_value;
    QString m_error;
};

} // namespace amb
