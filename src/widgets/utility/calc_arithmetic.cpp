/*
 * Applies the calculator's operators to values that hold either a big integer or a double. Each
 * binary operator looks at both operands with asInteger(): two integers take the GMP path, any
 * other pair is converted by asDouble(), which throws for an integer beyond the double range.
 * Integer results that can grow pass through checkedDigits(), and multiply() and power() also
 * estimate the size first. On the double path finiteOrInf() lets an overflowed sum, difference or
 * product stay infinite, while finiteOnly() refuses infinity for divisions and powers.
 */
#include "widgets/utility/calc_arithmetic.h"

#include <cmath>

namespace calc {

namespace {
const mpz_class* asInteger(const Value& v)
{
    return std::get_if<mpz_class>(&v);
}

double finiteOrInf(double d)
{
    if (std::isnan(d))
        throw EvalError("undefined result");
    return d;
}

double finiteOnly(double d)
{
    if (!std::isfinite(d))
        throw EvalError("result beyond the double range");
    return d;
}

// Floor division of doubles through the exact remainder (fmod), so that 7.5 // 2 is 3.0 and -7.5 // 2 is -4.0
// even where a / b itself would round.
double floorDivideDoubles(double a, double b)
{
    if (b == 0.0)
        throw EvalError("division by zero");
    double mod = std::fmod(a, b);
    double div = (a - mod) / b;
    // fmod gives the remainder the sign of the dividend, so div is the quotient cut toward zero;
    // when remainder and divisor differ in sign, the floor is one less. For -7.5 and 2 the
    // remainder is -1.5, div is -3 and becomes -4.
    if (mod != 0.0 && ((b < 0) != (mod < 0)))
        div -= 1.0;
    double result;
    if (div != 0.0) {
        // In exact arithmetic div is whole, but the division may have rounded it: a value just
        // under 4 floors to 3 and is raised back.
        result = std::floor(div);
        if (div - result > 0.5)
            result += 1.0;
    } else {
        result = std::copysign(0.0, a / b);
    }
    return finiteOnly(result);
}

double powerDoubles(double base, double exponent)
{
    // Tested before the zero base, so that 0.0 to the power 0 is 1.0, matching the integer case.
    if (exponent == 0.0)
        return 1.0;
    if (base == 0.0 && exponent < 0.0)
        throw EvalError("zero to a negative power");
    if (base < 0.0 && exponent != std::floor(exponent))
        throw EvalError("no real result");
    return finiteOnly(std::pow(base, exponent));
}

Value powerIntegers(const mpz_class& base, const mpz_class& exponent)
{
    if (sgn(exponent) < 0) {
        if (sgn(base) == 0)
            throw EvalError("zero to a negative power");
        return powerDoubles(toDouble(base), toDouble(exponent));
    }
    // 0, 1 and -1 keep their size whatever the exponent.
    if (mpz_cmpabs_ui(base.get_mpz_t(), 1) <= 0) {
        if (sgn(base) >= 0)
            return sgn(exponent) == 0 ? mpz_class(1) : base;
        return mpz_class(mpz_even_p(exponent.get_mpz_t()) ? 1 : -1);
    }
    // Estimate the result's size from the operands before computing anything: digits = exponent * log10|base|.
    constexpr double kSlack = 2.0;
    // get_ui() keeps only the low bits, so an exponent that does not fit must be refused before it
    // is read.
    if (!mpz_fits_ulong_p(exponent.get_mpz_t()))
        throw EvalError("integer too large");
    const unsigned long e = exponent.get_ui();
    long baseExp2 = 0;
    const double mantissa = mpz_get_d_2exp(&baseExp2, base.get_mpz_t());
    // Splitting the base into a mantissa from 0.5 up to 1 and a power of two gives a logarithm
    // even for a base beyond the double range. 10 is 0.625 × 2^4, so this is (-0.678 + 4) × 0.301,
    // or 1.
    const double log10Base = (std::log2(std::fabs(mantissa)) + static_cast<double>(baseExp2)) * std::log10(2.0);
    // The slack absorbs rounding in the estimate; checkedDigits() below decides borderline results
    // exactly.
    if (static_cast<double>(e) * log10Base > kMaxDigits + kSlack)
        throw EvalError("integer too large");
    mpz_class result;
    mpz_pow_ui(result.get_mpz_t(), base.get_mpz_t(), e);
    return checkedDigits(result);
}
} // namespace

Value add(const Value& a, const Value& b)
{
    const mpz_class* x = asInteger(a);
    const mpz_class* y = asInteger(b);
    if (x && y)
        return checkedDigits(*x + *y);
    return finiteOrInf(asDouble(a) + asDouble(b));
}

Value subtract(const Value& a, const Value& b)
{
    const mpz_class* x = asInteger(a);
    const mpz_class* y = asInteger(b);
    if (x && y)
        return checkedDigits(*x - *y);
    return finiteOrInf(asDouble(a) - asDouble(b));
}

Value multiply(const Value& a, const Value& b)
{
    const mpz_class* x = asInteger(a);
    const mpz_class* y = asInteger(b);
    if (x && y) {
        // The bit bound below holds only for nonzero factors, since GMP reports one bit for zero.
        if (sgn(*x) == 0 || sgn(*y) == 0)
            return mpz_class(0);
        // The product has at least (bits(x) - 1) + (bits(y) - 1) + 1 bits: refuse it before multiplying.
        const double minBits =
            static_cast<double>(mpz_sizeinbase(x->get_mpz_t(), 2) + mpz_sizeinbase(y->get_mpz_t(), 2) - 1);
        if ((minBits - 1.0) * std::log10(2.0) >= kMaxDigits)
            throw EvalError("integer too large");
        return checkedDigits(*x * *y);
    }
    return finiteOrInf(asDouble(a) * asDouble(b));
}

Value divide(const Value& a, const Value& b)
{
    const mpz_class* x = asInteger(a);
    const mpz_class* y = asInteger(b);
    // Dividing the integers directly rounds once and still works when an operand is beyond the
    // double range but the quotient is not.
    if (x && y)
        return divideToDouble(*x, *y);
    const double divisor = asDouble(b);
    const double dividend = asDouble(a);
    if (divisor == 0.0)
        throw EvalError("division by zero");
    return finiteOnly(dividend / divisor);
}

Value floorDivide(const Value& a, const Value& b)
{
    const mpz_class* x = asInteger(a);
    const mpz_class* y = asInteger(b);
    if (x && y) {
        if (sgn(*y) == 0)
            throw EvalError("division by zero");
        mpz_class q;
        // Rounds down for negative results too: -7 // 2 is -4. The quotient is never larger in
        // magnitude than the dividend, so no digit check is needed.
        mpz_fdiv_q(q.get_mpz_t(), x->get_mpz_t(), y->get_mpz_t());
        return q;
    }
    return floorDivideDoubles(asDouble(a), asDouble(b));
}

Value power(const Value& base, const Value& exponent)
{
    const mpz_class* x = asInteger(base);
    const mpz_class* y = asInteger(exponent);
    if (x && y)
        return powerIntegers(*x, *y);
    return powerDoubles(asDouble(base), asDouble(exponent));
}

Value negate(const Value& a)
{
    if (const mpz_class* x = asInteger(a))
        return mpz_class(-*x);
    return -std::get<double>(a);
}

} // namespace calc
