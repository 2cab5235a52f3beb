#pragma once
// The runtime's errors. Each is a small type whose what() is the fixed message the user sees
// (UTF-8); the error guard (ErrorGuard.h) is the one place that shows them. A part that can do
// without a value (a spoken sentence, a line of the graph's description) goes on without it
// through ValueOr.

#include <exception>
#include <utility>

class ERuntimeError : public std::exception {};

// A value outside the range of its integer target.
class ERangeError final : public ERuntimeError {
public:
    const char *what() const noexcept override { return "範囲チェックエラー"; }
};

// A sum or difference of 32-bit integers outside their range.
class EIntOverflow final : public ERuntimeError {
public:
    const char *what() const noexcept override { return "整数のオーバーフロー"; }
};

// A result beyond the double range.
class EOverflow final : public ERuntimeError {
public:
    const char *what() const noexcept override { return "浮動小数点数のオーバーフロー"; }
};

// A finite non-zero value divided by zero.
class EZeroDivide final : public ERuntimeError {
public:
    const char *what() const noexcept override { return "0 による浮動小数点数除算"; }
};

// 0/0, or a value too large even for a 64-bit integer.
class EInvalidOp final : public ERuntimeError {
public:
    const char *what() const noexcept override { return "不正な浮動小数点数演算命令"; }
};

// What `compute` gives, or `otherwise` where it raises one of the runtime's errors: for what is only
// told (said, described), never drawn or stored, so that the error is the walk's to show.
template <class Compute, class Otherwise>
auto ValueOr(Compute &&compute, Otherwise &&otherwise) -> decltype(compute())
{
    try {
        return std::forward<Compute>(compute)();
    } catch (const ERuntimeError &) {
        return std::forward<Otherwise>(otherwise);
    }
}
