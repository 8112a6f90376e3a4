/*
 * Feeds tables of amounts to Money::roundTo and Money::round2 and demands the exact double a
 * person rounding on paper would write down. Each slot whose name ends in _data fills a table, and
 * Qt Test then runs the slot of the same name once per row, fetching the columns by name. The
 * tables pin down halves away from zero, decimal halves that binary storage puts slightly off,
 * products of quantity and price, and values that cannot be scaled. Most verdicts use == and
 * report both numbers through describe().
 */
#include "common/Money.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// QCOMPARE on doubles is fuzzy; rounding must give the very double expected.
QByteArray describe(double actual, double expected)
{
    // Seventeen significant digits tell any two different doubles apart, so a result one step off
    // the expected value shows up as different text in the message.
    return "got " + QByteArray::number(actual, 'g', 17) + ", expected " + QByteArray::number(expected, 'g', 17);
}

} // namespace

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void roundTo_data();
    void roundTo();
    void round2_data();
    void round2();
    void decimalHalves_data();
    void decimalHalves();
    void lineProducts_data();
    void lineProducts();
    void nonFiniteValuesPassThrough_data();
    void nonFiniteValuesPassThrough();
};

void TestMoney::roundTo_data()
{
    // The column names and types must match the QFETCH lines in roundTo(); a mismatch shows only
    // when the test runs, not when it is compiled.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    // Halves go away from zero, whatever the neighbour's parity.
    QTest::newRow("half up from even") << 2.5 << 0 << 3.0;
    QTest::newRow("half up from odd") << 3.5 << 0 << 4.0;
    QTest::newRow("half of one") << 0.5 << 0 << 1.0;
    QTest::newRow("one and a half") << 1.5 << 0 << 2.0;
    QTest::newRow("negative half from even") << -2.5 << 0 << -3.0;
    QTest::newRow("negative half from odd") << -3.5 << 0 << -4.0;
    QTest::newRow("below half") << 2.4999 << 0 << 2.0;
    QTest::newRow("above half") << 2.5001 << 0 << 3.0;
    QTest::newRow("three decimals") << 1234.5678 << 3 << 1234.568;
    QTest::newRow("three decimals, decimal half") << 1.0005 << 3 << 1.001;
    QTest::newRow("one decimal, exact half") << 0.25 << 1 << 0.3;
    // Scaled by 10^4 this is 125249.5 on paper, which goes up to 125250 and back to 12.525.
    QTest::newRow("four decimals, decimal half") << 12.52495 << 4 << 12.525;
    QTest::newRow("six decimals") << 10 / 1.2 << 6 << 8.333333;
    // Negative decimals round to the left of the point: with -2 the unit is 100, so 1250 is 12.5
    // units, goes to 13 and comes back as 1300.
    QTest::newRow("hundreds, half from even") << 1250.0 << -2 << 1300.0;
    QTest::newRow("hundreds, half from odd") << 1350.0 << -2 << 1400.0;
    QTest::newRow("tens") << 1234.0 << -1 << 1230.0;
    // Less than half of the unit gives zero, while 50, exactly half of it, gives a whole 100 in
    // the next row.
    QTest::newRow("hundreds of a small value") << 49.0 << -2 << 0.0;
    QTest::newRow("hundreds, half of a small value") << 50.0 << -2 << 100.0;
    QTest::newRow("far below the last decimal") << 0.0004 << 2 << 0.0;
    QTest::newRow("just a half of the last decimal") << 0.005 << 2 << 0.01;
    // 1e300 times 10^10 is past the largest double, about 1.8e308, and would turn into infinity.
    // The value must come back unchanged instead.
    QTest::newRow("too large to scale") << 1e300 << 10 << 1e300;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << 2 << std::numeric_limits<double>::max();
    QTest::newRow("smallest double") << std::numeric_limits<double>::denorm_min() << 2 << 0.0;
    // Past 15 significant digits a double holds no decimal to keep.
    QTest::newRow("decimals beyond 15 digits") << 1234567890123.4561 << 2 << 1234567890123.46;
}

void TestMoney::roundTo()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double actual = Money::roundTo(value, decimals);
    // Exact equality on purpose: a neighbouring double counts as a failure. It cannot tell -0.0
    // from 0.0, though, which is why round2() checks the sign separately.
    QVERIFY2(actual == expected, describe(actual, expected).constData());
}

void TestMoney::round2_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // Exact binary halves go away from zero.
    QTest::newRow("0.125") << 0.125 << 0.13;
    QTest::newRow("0.375") << 0.375 << 0.38;
    QTest::newRow("-0.125") << -0.125 << -0.13;
    QTest::newRow("-0.375") << -0.375 << -0.38;
    // A decimal half is a half whichever side of it the stored double lies.
    QTest::newRow("2.675 is just below") << 2.675 << 2.68;
    QTest::newRow("-2.675 is just above") << -2.675 << -2.68;
    QTest::newRow("1.115 is just below") << 1.115 << 1.12;
    QTest::newRow("0.015 is just below") << 0.015 << 0.02;
    QTest::newRow("0.005 is just above") << 0.005 << 0.01;
    QTest::newRow("8.345 is just above") << 8.345 << 8.35;
    // The carry runs through all the digits: 99999.5 hundredths become 100000, so the whole part
    // changes too.
    QTest::newRow("999.995 carries") << 999.995 << 1000.0;
    QTest::newRow("-999.995 carries") << -999.995 << -1000.0;
    // Clearly off a half, each goes its own way.
    QTest::newRow("0.4949") << 0.4949 << 0.49;
    // This row and the next lie only 0.00000001 either side of 0.495. Any slack for decimal halves
    // must be narrower than that, or 0.49499999 would be pulled up to 0.5.
    QTest::newRow("0.49500001") << 0.49500001 << 0.5;
    QTest::newRow("0.49499999") << 0.49499999 << 0.49;
    QTest::newRow("-0.49499999") << -0.49499999 << -0.49;
    QTest::newRow("already round") << 19.99 << 19.99;
    QTest::newRow("more digits") << 1234567.891 << 1234567.89;
    QTest::newRow("vat of 20 %") << 12.34 * 0.2 << 2.47;
    // The product is 12.525 on paper, a half that appears only after the multiplication.
    QTest::newRow("vat of 20 %, a decimal half") << 10.4375 * 1.2 << 12.53;
    QTest::newRow("leva to euro") << 100.0 / 1.95583 << 51.13;
    QTest::newRow("zero") << 0.0 << 0.0;
    // The expected 0.0 would also equal -0.0, so this row relies on the signbit check in round2()
    // to prove that the minus is gone.
    QTest::newRow("negative that rounds to zero is plain zero") << -0.004 << 0.0;
}

void TestMoney::round2()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double actual = Money::round2(value);
    QVERIFY2(actual == expected, describe(actual, expected).constData());
    // Negative zero has its sign bit set but is not below zero, so it fails here; a true negative
    // such as -0.13 passes.
    QVERIFY(!std::signbit(actual) || actual < 0);
    // The shortcut and the general function must agree on two decimals. QCOMPARE is enough here,
    // as the exact value has been checked above.
    QCOMPARE(Money::roundTo(value, 2), actual);
    // Rounding a rounded amount changes nothing.
    QCOMPARE(Money::round2(actual), actual);
}

void TestMoney::decimalHalves_data()
{
    QTest::addColumn<double>("half");
    QTest::addColumn<double>("expected");

    QTest::newRow("0,495") << 0.495 << 0.5;
    QTest::newRow("0,015") << 0.015 << 0.02;
    QTest::newRow("2,475") << 2.475 << 2.48;
    QTest::newRow("0,025") << 0.025 << 0.03;
    QTest::newRow("1,005") << 1.005 << 1.01;
    QTest::newRow("-0,005") << -0.005 << -0.01;
    QTest::newRow("0,125") << 0.125 << 0.13;
    QTest::newRow("2,675") << 2.675 << 2.68;
    // Doubles near this amount lie about 2.3e-10 apart, against about 8.7e-19 near 0.005, so the
    // table tries the halves at very different spacings.
    QTest::newRow("1 234 567,885") << 1234567.885 << 1234567.89;
}

// The typed half and the doubles on either side of it stand for the same decimal:
// a product or a sum that lands a bit off the half is still the half on paper.
void TestMoney::decimalHalves()
{
    QFETCH(double, half);
    QFETCH(double, expected);
    // nextafter gives the closest double in the given direction. For 0.125, which is stored
    // exactly, this value is truly under the half and must still round up to 0.13. For -0.005 it
    // is the one farther from zero.
    const double below = std::nextafter(half, -std::numeric_limits<double>::infinity());
    const double above = std::nextafter(half, std::numeric_limits<double>::infinity());
    for (const double value : { half, below, above }) {
        const double actual = Money::round2(value);
        // The row name tells only the half, so the message starts with the value that failed, in
        // enough digits to tell it from its neighbours.
        QVERIFY2(
            actual == expected, (QByteArray::number(value, 'g', 17) + ": " + describe(actual, expected)).constData());
    }
}

void TestMoney::lineProducts_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("expected");

    // On paper 0.5 × 0.99 is 0.495, a half that must give 0.5; the rows down to 8.505 are halves
    // of the same kind.
    QTest::newRow("0,5 × 0,99") << 0.5 << 0.99 << 0.5;
    QTest::newRow("1,5 × 0,01") << 1.5 << 0.01 << 0.02;
    QTest::newRow("3 × 0,825") << 3.0 << 0.825 << 2.48;
    QTest::newRow("0,5 × 0,05") << 0.5 << 0.05 << 0.03;
    QTest::newRow("2,5 × 0,17") << 2.5 << 0.17 << 0.43;
    QTest::newRow("7 × 1,215") << 7.0 << 1.215 << 8.51;
    // The product is 0.999, which is no half at all and simply rounds up to the whole 1.0.
    QTest::newRow("0,333 × 3 below half") << 0.333 << 3.0 << 1.0;
}

// Quantity × unit price as an invoice line multiplies them.
void TestMoney::lineProducts()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, expected);
    // The product is made in doubles before rounding, so the error of the multiplication reaches
    // round2 just as it would from a calling program.
    const double actual = Money::round2(quantity * price);
    QVERIFY2(actual == expected, describe(actual, expected).constData());
}

void TestMoney::nonFiniteValuesPassThrough_data()
{
    QTest::addColumn<double>("value");

    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
}

void TestMoney::nonFiniteValuesPassThrough()
{
    QFETCH(double, value);
    // Two decimals, whole units and hundreds, so that scaling in either direction and no scaling
    // at all are tried on the same value.
    for (const int decimals : { 2, 0, -2 }) {
        const double actual = Money::roundTo(value, decimals);
        // NaN compares unequal even to itself, so it is recognised with isnan; the infinities can
        // be compared directly, sign included.
        if (std::isnan(value))
            QVERIFY(std::isnan(actual));
        else
            QCOMPARE(actual, value);
    }
}

// Rounding needs no windows, so the test runs on a plain QCoreApplication. The .moc include has to
// follow the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
