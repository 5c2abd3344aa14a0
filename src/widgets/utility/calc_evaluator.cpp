/*
 * Evaluates an expression in one left-to-right pass without building a syntax tree: each grammar
 * level is a method that returns its value and leaves pos_ at the first character it did not use.
 * Control runs from parse() through sum(), product(), unary() and power() to number(), and the
 * levels later in that chain bind tighter. The operators themselves are carried out by the
 * functions of calc_arithmetic. A failure at any level throws EvalError, which evaluateValue()
 * passes on and evaluate() turns into an empty result.
 */
#include "widgets/utility/calc_evaluator.h"

#include "widgets/utility/calc_arithmetic.h"

#include <charconv>
#include <cmath>

namespace calc {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A recursive-descent parser that computes as it reads; the first failure throws EvalError.
class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text)
    {
    }

    Value parse()
    {
        Value v = sum();
        // The levels stop quietly at a character they cannot use, so leftovers are caught here.
        // Spaces are not skipped: "1 + 2" fails at its first space.
        if (pos_ != text_.size())
            throw EvalError("unexpected character");
        return v;
    }

private:
    // pos_ never passes the end of the text, so substr() cannot throw; at the end it yields an
    // empty view, which matches no token.
    bool at(std::string_view token) const { return text_.substr(pos_, token.size()) == token; }

    bool accept(std::string_view token)
    {
        if (!at(token))
            return false;
        pos_ += token.size();
        return true;
    }

    Value sum()
    {
        Value v = product();
        while (pos_ < text_.size()) {
            // Folding each operand into v at once makes the operators left-associative: 10-4-3 is
            // 6-3, then 3.
            if (accept("+"))
                v = add(v, product());
            else if (accept("-"))
                v = subtract(v, product());
            else
                break;
        }
        return v;
    }

    Value product()
    {
        Value v = unary();
        while (pos_ < text_.size()) {
            // This cannot take half of a "**", because power() has already consumed one that
            // follows a number. "//" must be tried before "/", or 7//2 would be read as a division
            // whose operand starts with "/".
            if (accept("*"))
                v = multiply(v, unary());
            else if (accept("//"))
                v = floorDivide(v, unary());
            else if (accept("/"))
                v = divide(v, unary());
            else
                break;
        }
        return v;
    }

    Value unary()
    {
        // Signs and exponents both recurse through here, so this limit bounds the stack. The count
        // drops again after each operand, so a long flat sum is not restricted; after a throw it
        // stays raised, which is harmless because the parser is discarded.
        if (++depth_ > kMaxDepth)
            throw EvalError("expression nested too deeply");
        Value v;
        if (accept("+"))
            v = unary();
        else if (accept("-"))
            v = negate(unary());
        else
            v = power();
        --depth_;
        return v;
    }

    Value power()
    {
        const Value base = number();
        // The base is a bare number, so a sign before it is applied after the power. The exponent
        // goes through unary(), which reads 2**3**2 as 2**9, or 512. The calc:: prefix is needed
        // because this member hides the function of the same name.
        if (accept("**"))
            return calc::power(base, unary());
        return base;
    }

    Value number()
    {
        const std::size_t start = pos_;
        const std::size_t intStart = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            ++pos_;
        const std::size_t intDigits = pos_ - intStart;
        bool isFloat = false;
        std::size_t fracDigits = 0;
        if (accept(".")) {
            isFloat = true;
            const std::size_t fracStart = pos_;
            while (pos_ < text_.size() && isDigit(text_[pos_]))
                ++pos_;
            fracDigits = pos_ - fracStart;
        }
        // Either side of the point may be empty, but not both: "5." and ".5" are numbers, "." is
        // not.
        if (intDigits == 0 && fracDigits == 0)
            throw EvalError(isFloat ? "lone point" : "number expected");
        long long decimalExponent = 0;
        if (accept("e")) {
            isFloat = true;
            const bool negative = accept("-");
            if (!negative)
                accept("+");
            const std::size_t expStart = pos_;
            while (pos_ < text_.size() && isDigit(text_[pos_])) {
                // Saturate: only the sign of a huge exponent matters.
                if (decimalExponent < 1'000'000'000)
                    decimalExponent = decimalExponent * 10 + (text_[pos_] - '0');
                // Digits are still consumed once the exponent has saturated, so that the literal
                // keeps its full length; the stored value stays below 10^10.
                ++pos_;
            }
            if (pos_ == expStart)
                throw EvalError("exponent without digits");
            if (negative)
                decimalExponent = -decimalExponent;
        }
        // A number runs into another point, exponent or digit only when it is malformed (1.2.3, 1e5e5).
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e'))
            throw EvalError("malformed number");
        const std::string_view literal = text_.substr(start, pos_ - start);
        if (!isFloat)
            return integer(literal);
        return floating(literal, intDigits, decimalExponent);
    }

    static Value integer(std::string_view literal)
    {
        if (literal.size() > 1 && literal[0] == '0' && literal.find_first_not_of('0') != std::string_view::npos)
            throw EvalError("leading zero");
        // Refuse before parsing: a longer literal cannot fit the digit limit whatever its leading zeros.
        if (literal.size() > static_cast<std::size_t>(kMaxDigits))
            throw EvalError("integer too large");
        return checkedDigits(mpz_class(std::string(literal), 10));
    }

    static Value floating(std::string_view literal, std::size_t intDigits, long long decimalExponent)
    {
        double d = 0.0;
        // from_chars does not depend on the locale, so the point is the decimal separator
        // everywhere.
        const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
        if (end != literal.data() + literal.size())
            throw EvalError("malformed number");
        if (ec == std::errc::result_out_of_range) {
            // Too large becomes inf and too small zero, as reading a double literal does. The magnitude's sign
            // is that of the position of the first significant digit.
            const std::size_t firstSignificant = literal.find_first_of("123456789");
            if (firstSignificant == std::string_view::npos)
                return 0.0;
            const long long leading = static_cast<long long>(intDigits) - static_cast<long long>(firstSignificant);
            // For 1e400, leading is 1 - 0 = 1 and 1 + 400 is positive, giving infinity; for 1e-400
            // the sum is -399, giving zero.
            d = leading + decimalExponent > 0 ? HUGE_VAL : 0.0;
        }
        return d;
    }

    // A view, not a copy: the caller's characters must outlive the parser.
    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};
} // namespace

Value evaluateValue(std::string_view expression)
{
    return Parser(expression).parse();
}

std::optional<std::string> evaluate(std::string_view expression)
{
    try {
        const Value v = evaluateValue(expression);
        // Infinity is not an error here and is formatted as "inf" or "-inf".
        if (const auto* d = std::get_if<double>(&v); d && std::isnan(*d))
            return std::nullopt;
        return formatValue(v);
    } catch (const EvalError&) {
        return std::nullopt;
    }
}

} // namespace calc
