/*
 * Checks which currency a document counts in and how its amounts are written: leva up to the end
 * of 2025, euro from 1 January 2026. Lookups with a date have to ignore the clock and undated ones
 * follow it, so some tests move the shared Clock and cleanup() puts it back. The other tests cover
 * the words and signs of both currencies, the conversion from leva, and the number a record stores
 * for its currency.
 */
#include "common/Clock.h"
#include "common/Currency.h"

#include <QTest>

#include <limits>

class TestCurrency : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row as well, so a time set for one row can't leak into
    // the next, even when a failed comparison leaves the test early.
    void cleanup() { Clock::reset(); }
    void ofDate_data();
    void ofDate();
    void undatedRecordCountsAsToday_data();
    void undatedRecordCountsAsToday();
    void texts_data();
    void texts();
    void euroFromLeva_data();
    void euroFromLeva();
    void storedCode();
};

void TestCurrency::ofDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("code");

    QTest::newRow("long before") << QDate(1999, 7, 5) << "BGN";
    QTest::newRow("last day of leva") << QDate(2025, 12, 31) << "BGN";
    QTest::newRow("changeover") << QDate(2026, 1, 1) << "EUR";
    QTest::newRow("day after") << QDate(2026, 1, 2) << "EUR";
    QTest::newRow("later") << QDate(2031, 2, 28) << "EUR";
}

// Looks each date up twice, with the clock on either side of the changeover. A lookup that leaned
// on the clock would give two different codes for the same date.
void TestCurrency::ofDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, code);
    // The clock must not matter for a dated document.
    Clock::set(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    QCOMPARE(Currency::ofDate(date).code(), code);
    Clock::set(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    QCOMPARE(Currency::ofDate(date).code(), code);
}

void TestCurrency::undatedRecordCountsAsToday_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("code");

    QTest::newRow("new year's eve, last minute") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << "BGN";
    QTest::newRow("new year, first minute") << QDateTime(QDate(2026, 1, 1), QTime(0, 0)) << "EUR";
}

// The rows lie one minute apart, so the switch has to come exactly at midnight. A null date must
// give the same answer as today().
void TestCurrency::undatedRecordCountsAsToday()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, code);
    Clock::set(now);
    QCOMPARE(Currency::today().code(), code);
    QCOMPARE(Currency::ofDate(QDate()).code(), code);
}

void TestCurrency::texts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("unitWords");
    QTest::addColumn<QString>("centWords");
    QTest::addColumn<QString>("centSign");
    QTest::addColumn<QString>("amount");

    QTest::newRow("euro") << QDate(2026, 1, 1) << "€"
                          << "евро"
                          << "цента"
                          << "цента"
                          << "1 234,50 €";
    QTest::newRow("leva") << QDate(2025, 12, 31) << "лв."
                          << "лева"
                          << "стотинки"
                          << "ст."
                          << "1 234,50 лв.";
}

void TestCurrency::texts()
{
    QFETCH(QDate, date);
    const Currency currency = Currency::ofDate(date);
    QTEST(currency.sign(), "sign");
    QTEST(currency.unitWords(), "unitWords");
    QTEST(currency.centWords(), "centWords");
    QTEST(currency.centSign(), "centSign");
    QTEST(currency.amount(1234.5), "amount");
    // The figure is the lists' own: rounded to the cent, a negative zero shown as zero.
    QCOMPARE(currency.amount(-0.001), QStringLiteral("0,00") + currency.afterFigure());
    // NaN gives an empty text, without even the currency sign.
    QCOMPARE(currency.amount(std::numeric_limits<double>::quiet_NaN()), QString());
}

// At the fixed rate, half up to the cent, checked against the decimal quotient.
void TestCurrency::euroFromLeva_data()
{
    QTest::addColumn<double>("leva");
    QTest::addColumn<double>("euro");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a stotinka is a cent") << 0.01 << 0.01 << "0,01 € (0,01 лв.)";
    // 0.02 / 1.95583 is about 0.0102, so one cent; 0.03 gives about 0.0153, so two.
    QTest::newRow("two stotinki are a cent") << 0.02 << 0.01 << "0,01 € (0,02 лв.)";
    QTest::newRow("three are two") << 0.03 << 0.02 << "0,02 € (0,03 лв.)";
    // The leva figure is rounded only for display: 1.95583 converts to one whole euro but prints
    // as 1,96.
    QTest::newRow("the rate itself") << 1.95583 << 1.0 << "1,00 € (1,96 лв.)";
    QTest::newRow("a hundred euro give or take") << 195.58 << 100.0 << "100,00 € (195,58 лв.)";
    QTest::newRow("an agreed sale price") << 200.0 << 102.26 << "102,26 € (200,00 лв.)";
    QTest::newRow("the largest amount") << 99999999.99 << 51129188.11 << "51 129 188,11 € (99 999 999,99 лв.)";
    QTest::newRow("nothing") << 0.0 << 0.0 << "0,00 € (0,00 лв.)";
}

void TestCurrency::euroFromLeva()
{
    QFETCH(double, leva);
    QFETCH(double, euro);
    QCOMPARE(Currency::euroFromLeva(leva), euro);
    // Both figures are passed in, so this checks the text alone and not the conversion.
    QTEST(Currency::amountWithLeva(euro, leva), "shown");
}

void TestCurrency::storedCode()
{
    QCOMPARE(Currency::lev().storedCode(), 0);
    QCOMPARE(Currency::euro().storedCode(), 1);
    // A stored code outranks the date: 1 stays euro in May 2025, and 0 stays leva in May 2026.
    QCOMPARE(Currency::fromStoredCode(1, QDate(2025, 5, 5)), Currency::euro());
    QCOMPARE(Currency::fromStoredCode(0, QDate(2026, 5, 5)), Currency::lev());
    // A record that keeps no currency counts in that of its date.
    QCOMPARE(Currency::fromStoredCode(QVariant(), QDate(2025, 12, 31)), Currency::lev());
    QCOMPARE(Currency::fromStoredCode(QVariant(), QDate(2026, 1, 1)), Currency::euro());
}

QTEST_GUILESS_MAIN(TestCurrency)
#include "test_currency.moc"
