#pragma once

#include "widgets/utility/calc_value.h"

#include <optional>
#include <string>
#include <string_view>

// Evaluates a calculator expression as arithmetic (never as program code). The expression holds digits,
// ".", "+", "-", "*", "/" and the "e" of an exponent; "**" is a power and "//" a floor division.
//
//   sum     := product (("+" | "-") product)*
//   product := unary (("*" | "/" | "//") unary)*
//   unary   := ("+" | "-") unary | power
//   power   := number ("**" unary)?            (right-associative; -2**2 is -4, 2**-1 is 0.5)
//   number  := digits ["." digits] | "." digits, each optionally followed by e[+|-]digits
//
// A number without a point or exponent is an exact integer; one starting with 0 must be all zeros (05 is
// refused, 00 and 05.5 are not). Nesting (signs and powers) is limited to kMaxDepth levels.
namespace calc {

constexpr int kMaxDepth = 500;

// The value of the expression; throws EvalError for anything without a value.
Value evaluateValue(std::string_view expression);
// The value's text, or nothing for an error. Undefined doubles (nan) count as errors.
std::optional<std::string> evaluate(std::string_view expression);

} // namespace calc
