#pragma once

#include "widgets/utility/calc_value.h"

// The calculator's operators. Integers stay exact under +, -, *, // and ** with a non-negative exponent; a
// double operand, a true division or a negative power gives a double. Every failure throws EvalError.
namespace calc {

// Sums, differences and products of doubles may overflow to inf; an undefined double (inf - inf) is an error.
Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);
// True division: always a double; division by zero and results beyond the double range are errors.
Value divide(const Value& a, const Value& b);
// Floor division, rounding toward minus infinity.
Value floorDivide(const Value& a, const Value& b);
// Exact for integers with a non-negative exponent, refused beforehand when the result would exceed the digit
// limit; otherwise a double. Zero to a negative power and results beyond the double range are errors.
Value power(const Value& base, const Value& exponent);
Value negate(const Value& a);

} // namespace calc
