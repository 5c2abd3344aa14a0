/*
 * Pins down the calculator's arithmetic: an expression goes in as text, and a result text or a
 * failure comes out. Integers stay exact up to a digit limit, while true division, a decimal point
 * or an exponent leads to doubles, whose text keeps a point or an exponent. The value and error
 * tables go through one helper that turns a failure into the word "Error", so both compare plain
 * strings. The digit limit and the nesting limit are taken from the evaluator's own constants
 * where a check sits right at the edge, and the number formatting is also checked on its own.
 */
#include "widgets/utility/calc_evaluator.h"

#include <QTest>

namespace {
// An empty result becomes "Error". A successful result is passed through unchanged, including
// "inf" and "-0.0".
QString evaluated(const QString& expression)
{
    const auto value = calc::evaluate(expression.toStdString());
    return value ? QString::fromStdString(*value) : QStringLiteral("Error");
}
} // namespace

class TestCalcEvaluator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void digitLimit();
    void doubleText_data();
    void doubleText();
};

void TestCalcEvaluator::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("true division") << "7/2"
                                   << "3.5";
    QTest::newRow("whole quotient keeps its point") << "6/3"
                                                    << "2.0";
    QTest::newRow("integer product") << "2*3"
                                     << "6";
    QTest::newRow("floor division") << "7//2"
                                    << "3";
    // -7/2 is -3.5 and the floor is -4. C++ integer division would cut toward zero and give -3.
    QTest::newRow("floor division rounds toward minus infinity") << "-7//2"
                                                                 << "-4";
    QTest::newRow("double floor division") << "-7.5//2"
                                           << "-4.0";
    QTest::newRow("power") << "2**10"
                           << "1024";
    // 2**2 is worked out first and the sign applied afterwards. Taking the sign first would give
    // 4.
    QTest::newRow("power binds tighter than a sign on its left") << "-2**2"
                                                                 << "-4";
    QTest::newRow("negative power is a double") << "2**-1"
                                                << "0.5";
    // The right pair goes first: 3**2 = 9 and 2**9 = 512. Grouping from the left would give 8**2 =
    // 64.
    QTest::newRow("power is right-associative") << "2**3**2"
                                                << "512";
    // The exponent is -(3**2) = -9, so the value is 1/512.
    QTest::newRow("signed exponent of a power chain") << "2**-3**2"
                                                      << "0.001953125";
    // 4/2 yields the double 2.0, which turns the whole sum into a double: 1 + 6 - 2.0 = 5.0.
    QTest::newRow("precedence of product over sum") << "1+2*3-4/2"
                                                    << "5.0";
    QTest::newRow("difference groups from the left") << "10-4-3"
                                                     << "3";
    QTest::newRow("repeated signs") << "5--3"
                                    << "8";
    QTest::newRow("sign after an operator") << "5*-+3"
                                            << "-15";
    QTest::newRow("sum of doubles") << "0.1+0.2"
                                    << "0.30000000000000004";
    // The plus sign belongs to the number here and is not an addition. This lets a result shown in
    // exponent form be used as input again.
    QTest::newRow("exponent form in the input") << "1e+16*10"
                                                << "1e+17";
    // The product is 10**22 - 2 * 10**11 + 1, too large for 64 bits and too long for a double to
    // hold exactly.
    QTest::newRow("exact 22-digit product") << "99999999999*99999999999"
                                            << "9999999999800000000001";
    QTest::newRow("leading point") << ".5"
                                   << "0.5";
    QTest::newRow("trailing point") << "5."
                                    << "5.0";
    QTest::newRow("all zeros") << "00"
                               << "0";
    QTest::newRow("leading zero before a point") << "05.5"
                                                 << "5.5";
    QTest::newRow("leading zero with an exponent") << "05e1"
                                                   << "50.0";
    QTest::newRow("zero to the zero") << "0**0"
                                      << "1";
    // The exponent does not fit in 64 bits, yet the result is a single digit, so the size of the
    // exponent alone must not cause a refusal.
    QTest::newRow("one to an enormous power") << "1**99999999999999999999"
                                              << "1";
    // Products and sums that overflow give an infinity, whereas an overflowing power or division
    // is an error, as the rows in errors_data show.
    QTest::newRow("overflowing product") << "1e308*10"
                                         << "inf";
    QTest::newRow("overflowing negative sum") << "-1e308-1e308"
                                              << "-inf";
    // Both operands exceed the double range of about 1.8e308, so converting them before dividing
    // would lose a quotient that is just 10.
    QTest::newRow("huge integers divide exactly") << "10**400/10**399"
                                                  << "10.0";
    // 2**53 + 1 lies midway between the doubles ending in 992 and 994. The tie goes to the even
    // mantissa, which is the lower one here.
    QTest::newRow("integer to double rounds half to even") << "9007199254740993*1.0"
                                                           << "9007199254740992.0";
    // This one lies midway between 994 and 996, and the even mantissa is now the upper one.
    // Together the two rows rule out always rounding ties down or always up.
    QTest::newRow("integer to double rounds up past half") << "9007199254740995*1.0"
                                                           << "9007199254740996.0";
    QTest::newRow("smallest subnormal quotient") << "1/2**1074"
                                                 << "5e-324";
    // 2**-1075 is exactly halfway between 0 and the smallest subnormal, 2**-1074, and zero is the
    // even neighbour.
    QTest::newRow("half the smallest subnormal rounds to even zero") << "1/2**1075"
                                                                     << "0.0";
    // 3/2**1076 is 0.75 of the smallest subnormal, so it rounds up to it.
    QTest::newRow("just over half the smallest subnormal") << "3/2**1076"
                                                           << "5e-324";
    QTest::newRow("double power underflows to zero") << "10**-400"
                                                     << "0.0";
    QTest::newRow("zero divided by a negative") << "0/-5"
                                                << "-0.0";
    // The 400 signs cancel in pairs, leaving 7 positive.
    QTest::newRow("long sign run within the nesting limit") << QString(400, QLatin1Char('-')) + QLatin1Char('7') << "7";
}

void TestCalcEvaluator::values()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(evaluated(expression), expected);
}

void TestCalcEvaluator::errors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("leading zero of an integer") << "05";
    QTest::newRow("division by zero") << "1/0";
    QTest::newRow("double division by zero") << "1/0.0";
    QTest::newRow("floor division by zero") << "7//0";
    QTest::newRow("zero to a negative power") << "0**-1";
    QTest::newRow("trailing operator") << "5+";
    QTest::newRow("operator first") << "*5";
    QTest::newRow("empty") << "";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("lone point") << ".";
    QTest::newRow("exponent without digits") << "1e+";
    QTest::newRow("letters") << "abc";
    QTest::newRow("capital exponent") << "1E5";
    QTest::newRow("space") << "1 + 2";
    QTest::newRow("parentheses") << "(1+2)";
    QTest::newRow("three stars") << "2***3";
    QTest::newRow("three slashes") << "8///2";
    // An overflowing product can leave "inf" on the display, but that text is not accepted as an
    // operand.
    QTest::newRow("a stored inf") << "inf+1";
    QTest::newRow("power beyond the double range") << "2.0**1024";
    QTest::newRow("division beyond the double range") << "1e308/0.1";
    // About 3.3e399 has no double, unlike 10**400/10**399, whose quotient is small.
    QTest::newRow("integer quotient beyond the double range") << "10**400/3";
    QTest::newRow("integer too large for a double") << "10**400*1.5";
    // Both products overflow to infinity, and infinity minus infinity is not a number.
    QTest::newRow("undefined double") << "1e308*10-1e308*10";
    // The exponent 9**9 is 387420489, so the result would have about 370 million digits.
    QTest::newRow("enormous power") << "9**9**9";
    // The result would have 95424 digits, so this row relies on kMaxDigits being smaller than
    // that.
    QTest::newRow("large power") << "9**99999";
    QTest::newRow("sign run beyond the nesting limit") << QString(5000, QLatin1Char('-')) + QLatin1Char('5');
    // The value would be 1 at any length, so nothing but the depth of the chain can make this
    // fail.
    QTest::newRow("power chain beyond the nesting limit")
        << QStringLiteral("1**").repeated(calc::kMaxDepth + 1) + QLatin1Char('1');
}

void TestCalcEvaluator::errors()
{
    QFETCH(QString, expression);
    QCOMPARE(evaluated(expression), QStringLiteral("Error"));
}

void TestCalcEvaluator::digitLimit()
{
    // Integers up to the limit are exact; one digit more, typed or computed, is refused.
    const QString widest = QLatin1Char('1') + QString(calc::kMaxDigits - 1, QLatin1Char('0'));
    // 10**n has n + 1 digits, so the exponent kMaxDigits - 1 gives exactly the permitted length.
    QCOMPARE(evaluated(QStringLiteral("10**%1").arg(calc::kMaxDigits - 1)), widest);
    QCOMPARE(evaluated(QStringLiteral("10**%1").arg(calc::kMaxDigits)), QStringLiteral("Error"));
    QCOMPARE(evaluated(widest + QStringLiteral("0")), QStringLiteral("Error"));
    QCOMPARE(evaluated(QStringLiteral("%1*10").arg(widest)), QStringLiteral("Error"));
    // One digit times kMaxDigits - 1 nines fills the limit exactly and must still pass. With a
    // limit of 4 it would be 999 * 9 = 8991: an 8, two nines and a 1.
    QCOMPARE(evaluated(QStringLiteral("%1*9").arg(QString(calc::kMaxDigits - 1, QLatin1Char('9')))),
             QString(calc::kMaxDigits - 2, QLatin1Char('9')).prepend(QLatin1Char('8')) + QLatin1Char('1'));
    // Two equal factors of nines give a product twice as long, here at least 19 digits over the
    // limit, though each factor is only about half of it.
    const QString half(calc::kMaxDigits / 2 + 10, QLatin1Char('9'));
    QCOMPARE(evaluated(half + QLatin1Char('*') + half), QStringLiteral("Error"));
}

void TestCalcEvaluator::doubleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // These rows mark where the notation changes: fixed from 0.0001 up to below 1e16, exponent
    // form outside. The exponent carries a sign and at least two digits, as in 1e-05.
    QTest::newRow("largest fixed") << 1e15 << "1000000000000000.0";
    QTest::newRow("smallest exponent form upward") << 1e16 << "1e+16";
    QTest::newRow("mantissa with digits") << 1.5e300 << "1.5e+300";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    QTest::newRow("largest exponent form downward") << 0.00001 << "1e-05";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("zero") << 0.0 << "0.0";
}

void TestCalcEvaluator::doubleText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(calc::formatDouble(value)), text);
}

// Needs no GUI application, so these checks run without a display.
QTEST_GUILESS_MAIN(TestCalcEvaluator)
#include "tst_calc_evaluator.moc"
