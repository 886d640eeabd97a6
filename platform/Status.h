// Outcomes of operations that can fail, one shape for the whole tree: Status (a code and a
// message for the user), Result (a value, or the Status that says why there is none) and
// Report (the problems met by an operation that goes on past them).
//
// Header-only and Qt Core only, in the lowest library, so that every library can return them.
#pragma once

#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel::platform {

// The code of a failure that callers do not tell apart from other failures.
enum class Failure { None, Failed };

// A code of an enumeration whose zero value means success (RegError::None,
// HotkeyStatus::Ok, ...), and the message that says why it failed, naming the file, key or
// server concerned. Messages are shown to users and compared by tests: keep them stable.
template <typename Code = Failure>
struct Status {
    static_assert(std::is_enum_v<Code>, "a status code is an enumeration whose zero value is success");

    Code code{};
    QString message; // empty on success

    bool ok() const { return code == Code{}; }
    explicit operator bool() const { return ok(); }
    static Status success() { return {}; }
    static Status failure(QString message)
        requires std::is_same_v<Code, Failure>
    {
        return {Failure::Failed, std::move(message)};
    }
};

// A value, or the failure E that says why there is none: the shape of C++23's std::expected,
// which g++ 12 lacks. value() and status() throw std::bad_variant_access when asked for the
// side that is not there.
template <typename T, typename E = Status<>>
class Result {
public:
    template <typename U = T>
        requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Result>
                 && !std::is_same_v<std::remove_cvref_t<U>, E>)
    Result(U &&value) : m_value(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    Result(E status) : m_value(std::in_place_index<1>, std::move(status)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_value); }
    T &value() & { return std::get<0>(m_value); }
    T &&value() && { return std::get<0>(std::move(m_value)); }
    const E &status() const { return std::get<1>(m_value); }

    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

private:
    std::variant<T, E> m_value;
};

// The problems met by an operation that goes on past each one (a load keeps the values it
// could not read): one message each, in the order met.
struct Report {
    QStringList messages;

    bool ok() const { return messages.isEmpty(); }
    explicit operator bool() const { return ok(); }
    void add(const QString &message) { messages << message; }
    template <typename Code>
    void add(const Status<Code> &status)
    {
        if (!status.ok())
            messages << status.message;
    }
    void absorb(const Report &other) { messages += other.messages; }
    // Every message on one line, "; " between them.
    QString joined() const { return messages.join(QStringLiteral("; ")); }
};

} // namespace quorvel::platform
