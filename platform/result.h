#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace quillmere::platform {

// Why something did not happen: the system's error number where there is one (0 where the reason
// is not the system's) and the words the user reads.
struct Failure {
    int error = 0;
    QString text;
};

// A failure with the system's words for the error number.
Failure systemFailure(int error);

// What a step gives back: its value, or the failure that stopped it. Every library reports a
// failure that reaches the user in this one shape.
template <typename T>
class [[nodiscard]] Result final
{
public:
    Result(T value) // NOLINT(google-explicit-constructor): a value is a success
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure failure) // NOLINT(google-explicit-constructor): so is a failure a result
        : m_state(std::in_place_index<1>, std::move(failure))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<0>(m_state); }
    T &value() { return std::get<0>(m_state); }
    // Only when !ok().
    const Failure &failure() const { return std::get<1>(m_state); }
    QString errorText() const { return ok() ? QString() : failure().text; }

private:
    std::variant<T, Failure> m_state;
};

// A step with no value: done, or why not.
template <>
class [[nodiscard]] Result<void> final
{
public:
    Result() = default;
    Result(Failure failure) // NOLINT(google-explicit-constructor)
        : m_failed(true)
        , m_failure(std::move(failure))
    {
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return m_failure; }
    QString errorText() const { return m_failure.text; }

private:
    bool m_failed = false;
    Failure m_failure;
};

using Status = Result<void>;

} // namespace quillmere::platform
