/*
 * Checks rounding to a given number of decimals, where the right result depends on the exact
 * binary value of the input. Rows hold an input and the expected double, and the comparison is for
 * exact equality, with both values printed on failure. roundTo is the general form and takes
 * negative decimals for tens and hundreds; round2 must agree with it at 2 decimals. Halves go to
 * the even neighbour, and NaN and infinities come back as they are.
 */
#include "common/Money.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// QCOMPARE on doubles is fuzzy; rounding must give the very double expected.
QByteArray describe(double actual, double expected)
{
    // 17 significant digits are enough to tell any two different doubles apart; fewer could print
    // the same text for both sides of a failed comparison.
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
    void nonFiniteValuesPassThrough_data();
    void nonFiniteValuesPassThrough();
};

void TestMoney::roundTo_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    QTest::newRow("half to even, down") << 2.5 << 0 << 2.0;
    QTest::newRow("half to even, up") << 3.5 << 0 << 4.0;
    QTest::newRow("half to zero") << 0.5 << 0 << 0.0;
    QTest::newRow("half to two") << 1.5 << 0 << 2.0;
    QTest::newRow("negative half, down") << -2.5 << 0 << -2.0;
    QTest::newRow("negative half, up") << -3.5 << 0 << -4.0;
    QTest::newRow("below half") << 2.4999 << 0 << 2.0;
    QTest::newRow("above half") << 2.5001 << 0 << 3.0;
    QTest::newRow("three decimals") << 1234.5678 << 3 << 1234.568;
    // 0.25 is exact in binary, so it is a true half at one decimal and goes to the even digit:
    // 0.2.
    QTest::newRow("one decimal, exact half") << 0.25 << 1 << 0.2;
    // With -2 decimals the unit is 100: 1250 is 12.5 hundreds, a half, and the even neighbour 12
    // gives 1200. In the next row 13.5 goes to 14.
    QTest::newRow("hundreds, half down") << 1250.0 << -2 << 1200.0;
    QTest::newRow("hundreds, half up") << 1350.0 << -2 << 1400.0;
    QTest::newRow("tens") << 1234.0 << -1 << 1230.0;
    // Multiplying by 10^10 would pass the largest double, about 1.8e308, and give infinity; the
    // value has to come back unchanged instead.
    QTest::newRow("too large to scale") << 1e300 << 10 << 1e300;
}

void TestMoney::roundTo()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double actual = Money::roundTo(value, decimals);
    QVERIFY2(actual == expected, describe(actual, expected).constData());
}

void TestMoney::round2_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // Exact binary halves go to the even stotinka.
    QTest::newRow("0.125") << 0.125 << 0.12;
    QTest::newRow("0.375") << 0.375 << 0.38;
    QTest::newRow("-0.125") << -0.125 << -0.12;
    QTest::newRow("-0.375") << -0.375 << -0.38;
    // Decimal halves are not halves in binary: the stored double decides the side,
    // even where a double product would land on .5 exactly.
    QTest::newRow("2.675 is just below") << 2.675 << 2.67;
    // "Above" is meant on the number line: the stored value is a little nearer to zero than
    // -2.675, so it rounds to -2.67, the mirror of the positive row.
    QTest::newRow("-2.675 is just above") << -2.675 << -2.67;
    QTest::newRow("1.115 is just below") << 1.115 << 1.11;
    QTest::newRow("0.015 is just below") << 0.015 << 0.01;
    QTest::newRow("0.005 is just above") << 0.005 << 0.01;
    QTest::newRow("0.025 is just above") << 0.025 << 0.03;
    QTest::newRow("1.005 is just below") << 1.005 << 1.0;
    QTest::newRow("8.345 is just above") << 8.345 << 8.35;
    QTest::newRow("999.995 carries") << 999.995 << 1000.0;
    QTest::newRow("already round") << 19.99 << 19.99;
    QTest::newRow("more digits") << 1234567.891 << 1234567.89;
    // A computed input, not a literal: the product is about 2.468 and carries its own binary
    // error, as real tax amounts do.
    QTest::newRow("vat of 20 %") << 12.34 * 0.2 << 2.47;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestMoney::round2()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double actual = Money::round2(value);
    QVERIFY2(actual == expected, describe(actual, expected).constData());
    // round2 must not drift from the general form; the exact value was checked just above, so the
    // fuzzy compare is enough here.
    QCOMPARE(Money::roundTo(value, 2), actual);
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
    // Positive, zero and negative decimals are all tried, so scaling up or down must not turn an
    // infinity into NaN.
    for (const int decimals : { 2, 0, -2 }) {
        const double actual = Money::roundTo(value, decimals);
        // NaN is not equal to itself, so it needs its own test in place of a comparison.
        if (std::isnan(value))
            QVERIFY(std::isnan(actual));
        else
            QCOMPARE(actual, value);
    }
}

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
