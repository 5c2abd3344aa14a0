#pragma once

#include <gmpxx.h>

#include <stdexcept>
#include <string>
#include <variant>

// Values of the calculator's arithmetic: exact integers of any size (within a digit limit) and doubles.
namespace calc {

using Value = std::variant<mpz_class, double>;

// An expression without a value (bad syntax, division by zero, a result out of range); shown as "Error".
class EvalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most digits an integer may have, typed or computed. Larger results would take long to compute and
// could exhaust memory (GMP aborts the program when an allocation fails), so they are refused beforehand.
constexpr int kMaxDigits = 4300;

// True when |n| has more than kMaxDigits decimal digits.
bool tooManyDigits(const mpz_class& n);
// Throws EvalError when |n| has more than kMaxDigits digits; returns n otherwise.
const mpz_class& checkedDigits(const mpz_class& n);

// n rounded to the nearest double (ties to even); EvalError when it lies beyond the double range.
double toDouble(const mpz_class& n);
// a / b rounded once to the nearest double (ties to even), however large a and b are; EvalError when b is
// zero or the quotient lies beyond the double range.
double divideToDouble(const mpz_class& a, const mpz_class& b);
double asDouble(const Value& v);

// The shortest decimal that reads back as d, always with a point or an exponent: "2.0",
// "0.30000000000000004", "1e+16", "1.5e-05", "-0.0", "inf", "-inf". The exponent form is used when the
// decimal exponent is below -4 or at least 16.
std::string formatDouble(double d);
// An integer as its decimal digits, a double as formatDouble.
std::string formatValue(const Value& v);

} // namespace calc
