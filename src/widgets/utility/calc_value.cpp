#include "widgets/utility/calc_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace calc {

namespace {
long bitLength(const mpz_class& n)
{
    return static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2));
}

// The double nearest to (m + t) * 2^exp2 (ties to even), for m > 0, where t is a positive amount below one
// unit of m's last bit when `sticky` is set (callers then give m at least 55 bits, so t never decides a tie
// on its own). Values beyond the double range are refused; tiny ones become subnormal or zero.
double roundScaled(const mpz_class& m, long exp2, bool sticky)
{
    const long bits = bitLength(m);
    const long top = bits - 1 + exp2; // binary exponent of the leading bit
    if (top > 1023)
        throw EvalError("result beyond the double range");
    // Bits a double keeps at this magnitude: 53, fewer for subnormal values.
    const long keep = top >= -1022 ? 53 : top + 1075;
    if (keep < 0)
        return 0.0; // below half the smallest subnormal
    const long drop = bits - keep;
    if (drop <= 0)
        return std::ldexp(m.get_d(), static_cast<int>(exp2)); // exact
    mpz_class q;
    mpz_class rem;
    mpz_fdiv_q_2exp(q.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(drop));
    mpz_fdiv_r_2exp(rem.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(drop));
    mpz_class half;
    mpz_setbit(half.get_mpz_t(), static_cast<mp_bitcnt_t>(drop - 1));
    const int vsHalf = cmp(rem, half);
    if (vsHalf > 0 || (vsHalf == 0 && (sticky || mpz_odd_p(q.get_mpz_t()))))
        ++q;
    const double result = std::ldexp(q.get_d(), static_cast<int>(exp2 + drop));
    if (std::isinf(result))
        throw EvalError("result beyond the double range");
    return result;
}
} // namespace

bool tooManyDigits(const mpz_class& n)
{
    static const mpz_class limit = [] {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, kMaxDigits);
        return p;
    }();
    return mpz_cmpabs(n.get_mpz_t(), limit.get_mpz_t()) >= 0;
}

const mpz_class& checkedDigits(const mpz_class& n)
{
    if (tooManyDigits(n))
        throw EvalError("integer too large");
    return n;
}

double toDouble(const mpz_class& n)
{
    const int s = sgn(n);
    if (s == 0)
        return 0.0;
    const double magnitude = roundScaled(abs(n), 0, false);
    return s < 0 ? -magnitude : magnitude;
}

double divideToDouble(const mpz_class& a, const mpz_class& b)
{
    if (sgn(b) == 0)
        throw EvalError("division by zero");
    const bool negative = (sgn(a) < 0) != (sgn(b) < 0);
    if (sgn(a) == 0)
        return negative ? -0.0 : 0.0;
    const mpz_class num = abs(a);
    const mpz_class den = abs(b);
    // Scale the numerator so the integer quotient has at least 55 bits; the remainder only says whether
    // something was left over.
    const long shift = std::max(0L, 55 + bitLength(den) - bitLength(num));
    mpz_class scaled;
    mpz_mul_2exp(scaled.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    mpz_class q;
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), scaled.get_mpz_t(), den.get_mpz_t());
    const double magnitude = roundScaled(q, -shift, sgn(r) != 0);
    return negative ? -magnitude : magnitude;
}

double asDouble(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    return toDouble(std::get<mpz_class>(v));
}

std::string formatDouble(double d)
{
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    if (std::isnan(d))
        return "nan";
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+16", then laid out as the calculator shows.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string sci(buf, end);
    std::string text;
    std::size_t i = 0;
    if (sci[0] == '-') {
        text = "-";
        i = 1;
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t j = i; j < e; ++j) {
        if (sci[j] != '.')
            digits += sci[j];
    }
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int point = exponent + 1; // digits before the decimal point
    if (exponent < -4 || exponent >= 16) {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        const int absExp = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        if (absExp < 10)
            text += "0";
        text += std::to_string(absExp);
    } else if (point <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        text += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        text +=
            digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

std::string formatValue(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return formatDouble(*d);
    return std::get<mpz_class>(v).get_str();
}

} // namespace calc
