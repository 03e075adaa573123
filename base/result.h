#pragma once

// What a fallible call of the core answers: its value, or the message that says why it
// failed, worded for the user and shown as it is. A failure cannot be dropped unread, and
// there is no conversion to bool: "is there a message" and "did it work" read alike.

#include <string>
#include <utility>
#include <variant>

#include "base/debug_assert.h"

namespace zelmor {

// `return Failure{message};` from any call that returns a Result.
struct Failure {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

    bool ok() const { return state_.index() == 0; }
    // Only of a result that is ok.
    T& value() & {
        ZELMOR_ASSERT(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        ZELMOR_ASSERT(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        ZELMOR_ASSERT(ok());
        return std::get<0>(std::move(state_));
    }
    // Only of a result that failed.
    const std::string& error() const {
        ZELMOR_ASSERT(!ok());
        return std::get<1>(state_);
    }

  private:
    std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.message)), failed_(true) {}

    bool ok() const { return !failed_; }
    const std::string& error() const {
        ZELMOR_ASSERT(failed_);
        return error_;
    }

  private:
    std::string error_;
    bool failed_ = false;
};

}  // namespace zelmor
