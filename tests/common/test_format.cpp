/*
 * Pins down the texts that Format produces for money, plain numbers and dates, and its step back
 * to the first of a month. Each test reads a table of inputs and exact expected results, so a
 * changed separator, rounding rule or treatment of empty values shows up as a failed row.
 */
#include "common/Format.h"

#include <QTest>

#include <limits>

class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void formatMoney_data();
    void formatMoney();
    void formatNumber_data();
    void formatNumber();
    void formatDate_data();
    void formatDate();
    void firstDayOfMonth_data();
    void firstDayOfMonth();
};

void TestFormat::formatMoney_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("below a thousand") << 999.0 << "999,00";
    QTest::newRow("a thousand") << 1000.0 << "1 000,00";
    QTest::newRow("thousands") << 1234.5 << "1 234,50";
    QTest::newRow("millions, rounded") << 1234567.891 << "1 234 567,89";
    QTest::newRow("hundred millions") << 123456789.0 << "123 456 789,00";
    QTest::newRow("negative") << -1234.5 << "-1 234,50";
    QTest::newRow("negative below one") << -0.5 << "-0,50";
    QTest::newRow("half a stotinka, just above") << 0.005 << "0,01";
    // 0.125 has an exact binary form, so this is a true tie. Rounding halves to the even digit
    // would give 0,12.
    QTest::newRow("exact half up") << 0.125 << "0,13";
    // The nearest double to 2.675 is slightly smaller, so rounding the binary value would give
    // 2,67. The half has to be judged on the decimal figure.
    QTest::newRow("decimal half just below") << 2.675 << "2,68";
    QTest::newRow("line sum 0,5 × 0,99") << 0.5 * 0.99 << "0,50";
    // Halves round away from zero, so a negative amount mirrors the positive one.
    QTest::newRow("negative decimal half") << -1.005 << "-1,01";
    // Grouping has to follow rounding: 999.995 gains its fourth whole digit only once it has
    // become 1000.00.
    QTest::newRow("rounding carries into thousands") << 999.995 << "1 000,00";
    // The sign is decided after rounding too, or this would read -0,00.
    QTest::newRow("negative that rounds to zero") << -0.001 << "0,00";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
}

void TestFormat::formatMoney()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(Format::formatMoney(amount), expected);
}

void TestFormat::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quantity") << 1234.5 << 3 << "1 234,500";
    QTest::newRow("unit price") << 8.333333 << 5 << "8,33333";
    QTest::newRow("exact half up at the last decimal") << 0.0625 << 3 << "0,063";
    // With no decimals the comma goes as well.
    QTest::newRow("whole, a half up") << 1234.5 << 0 << "1 235";
    QTest::newRow("negative") << -12.34 << 3 << "-12,340";
    QTest::newRow("two decimals as money") << 2.675 << 2 << "2,68";
}

void TestFormat::formatNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Format::formatNumber(value, decimals), expected);
}

void TestFormat::formatDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("leading zeros") << QDate(2024, 3, 5) << "05.03.2024";
    QTest::newRow("end of year") << QDate(1999, 12, 31) << "31.12.1999";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "29.02.2024";
    QTest::newRow("null") << QDate() << "";
    // 2023 had no 29 February, so this QDate is invalid and must give an empty text like the null
    // one.
    QTest::newRow("invalid") << QDate(2023, 2, 29) << "";
}

void TestFormat::formatDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(Format::formatDate(date), expected);
}

void TestFormat::firstDayOfMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("first already") << QDate(2024, 1, 1) << QDate(2024, 1, 1);
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 2, 1);
    QTest::newRow("last of year") << QDate(2023, 12, 31) << QDate(2023, 12, 1);
    // A null date stays null and doesn't turn into some real first of a month.
    QTest::newRow("null") << QDate() << QDate();
}

void TestFormat::firstDayOfMonth()
{
    QFETCH(QDate, date);
    QFETCH(QDate, expected);
    QCOMPARE(Format::firstDayOfMonth(date), expected);
}

QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
