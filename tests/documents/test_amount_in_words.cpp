#include "documents/AmountInWords.h"

#include <QTest>

#include <limits>

class TestAmountInWords : public QObject {
    Q_OBJECT

private slots:
    void amountInWords_data();
    void amountInWords();
};

void TestAmountInWords::amountInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    // The documented examples.
    QTest::newRow("0") << 0.0 << "Нула лв. 00 ст.";
    QTest::newRow("0.07") << 0.07 << "Нула лв. 07 ст.";
    QTest::newRow("0.1") << 0.1 << "Нула лв. 10 ст.";
    QTest::newRow("1") << 1.0 << "Един лв. 00 ст.";
    QTest::newRow("12.345 cut, not rounded") << 12.345 << "Дванадесет лв. 34 ст.";
    QTest::newRow("12.999 cut, not rounded") << 12.999 << "Дванадесет лв. 99 ст.";
    QTest::newRow("21") << 21.0 << "Двадесет и един лв. 00 ст.";
    QTest::newRow("99.99") << 99.99 << "Деветдесет и девет лв. 99 ст.";
    QTest::newRow("105") << 105.0 << "Сто и пет лв. 00 ст.";
    QTest::newRow("110") << 110.0 << "Сто и десет лв. 00 ст.";
    QTest::newRow("120") << 120.0 << "Сто и двадесет лв. 00 ст.";
    QTest::newRow("125") << 125.0 << "Сто двадесет и пет лв. 00 ст.";
    QTest::newRow("1000") << 1000.0 << "Хиляда лв. 00 ст.";
    QTest::newRow("1005") << 1005.0 << "Хиляда и пет лв. 00 ст.";
    QTest::newRow("1025") << 1025.0 << "Хиляда и двадесет и пет лв. 00 ст.";
    QTest::newRow("1100") << 1100.0 << "Хиляда сто лв. 00 ст.";
    QTest::newRow("1234.56") << 1234.56 << "Хиляда двеста тридесет и четири лв. 56 ст.";
    QTest::newRow("1234.5") << 1234.5 << "Хиляда двеста тридесет и четири лв. 50 ст.";
    QTest::newRow("2002") << 2002.0 << "Две хиляди и два лв. 00 ст.";
    QTest::newRow("22000") << 22000.0 << "Двадесет и две хиляди лв. 00 ст.";
    QTest::newRow("102000") << 102000.0 << "Сто и две хиляди лв. 00 ст.";
    QTest::newRow("1000001 empty thousands") << 1000001.0 << "Един милион и един лв. 00 ст.";
    QTest::newRow("1002003") << 1002003.0 << "Един милион две хиляди и три лв. 00 ст.";
    QTest::newRow("2000000") << 2000000.0 << "Два милиона лв. 00 ст.";
    QTest::newRow("21500000.75") << 21500000.75 << "Двадесет и един милиона петстотин хиляди лв. 75 ст.";
    QTest::newRow("-5.5") << -5.5 << "Минус пет лв. 50 ст.";
    QTest::newRow("-99.5") << -99.5 << "Минус деветдесет и девет лв. 50 ст.";
    // 16 significant digits: the 15-digit conversion already makes it 20.
    QTest::newRow("19.99999999999999 rounds to whole") << 19.99999999999999 << "Двадесет лв. 00 ст.";
    QTest::newRow("19.9999999999999 stays") << 19.9999999999999 << "Деветнадесет лв. 99 ст.";

    // The stored double lies just below these; a product by 100 would lose a stotinka.
    QTest::newRow("0.29 is 0.28999...") << 0.29 << "Нула лв. 29 ст.";
    QTest::newRow("4.35 is 4.34999...") << 4.35 << "Четири лв. 35 ст.";

    // Mended: thousands agree with the feminine "хиляда".
    QTest::newRow("mended: 21000 една хиляди") << 21000.0 << "Двадесет и една хиляди лв. 00 ст.";
    QTest::newRow("mended: 2000 две хиляди") << 2000.0 << "Две хиляди лв. 00 ст.";
    QTest::newRow("mended: 101000 една хиляди") << 101000.0 << "Сто и една хиляди лв. 00 ст.";
    QTest::newRow("mended: 201001 lev stays masculine") << 201001.0 << "Двеста и една хиляди и един лв. 00 ст.";
    QTest::newRow("mended: 11000 teen unchanged") << 11000.0 << "Единадесет хиляди лв. 00 ст.";
    QTest::newRow("mended: 12000 teen unchanged") << 12000.0 << "Дванадесет хиляди лв. 00 ст.";
    QTest::newRow("mended: 21000000 millions stay masculine") << 21000000.0 << "Двадесет и един милиона лв. 00 ст.";

    // Mended: a billion and more is spelled whole.
    QTest::newRow("mended: 1000000000") << 1e9 << "Един милиард лв. 00 ст.";
    QTest::newRow("mended: 2000000000") << 2e9 << "Два милиарда лв. 00 ст.";
    QTest::newRow("mended: 21000000005") << 21000000005.0 << "Двадесет и един милиарда и пет лв. 00 ст.";
    QTest::newRow("mended: 1234567890.12")
        << 1234567890.12
        << "Един милиард двеста тридесет и четири милиона петстотин шестдесет и седем хиляди осемстотин и "
           "деветдесет лв. 12 ст.";
    QTest::newRow("mended: 1000000000000") << 1e12 << "Един трилион лв. 00 ст.";
    QTest::newRow("mended: 1000002000000 empty billions") << 1000002000000.0 << "Един трилион два милиона лв. 00 ст.";
    QTest::newRow("mended: 999999999999999")
        << 999999999999999.0
        << "Деветстотин деветдесет и девет трилиона деветстотин деветдесет и девет милиарда деветстотин "
           "деветдесет и девет милиона деветстотин деветдесет и девет хиляди деветстотин деветдесет и девет "
           "лв. 00 ст.";

    // Beyond what the callers pass: always a text, never a failure.
    QTest::newRow("-0.5 keeps its sign") << -0.5 << "Минус нула лв. 50 ст.";
    QTest::newRow("-1234.5") << -1234.5 << "Минус хиляда двеста тридесет и четири лв. 50 ст.";
    QTest::newRow("-2000000") << -2e6 << "Минус два милиона лв. 00 ст.";
    QTest::newRow("negative zero") << -0.0 << "Нула лв. 00 ст.";
    QTest::newRow("-1e-9 is no minus") << -1e-9 << "Нула лв. 00 ст.";
    QTest::newRow("1e-6 not in exponent form") << 1e-6 << "Нула лв. 00 ст.";
    QTest::newRow("smallest double") << std::numeric_limits<double>::denorm_min() << "Нула лв. 00 ст.";
    QTest::newRow("1e15 in figures") << 1e15 << "1e+15";
    QTest::newRow("rounds up to 1e15") << 999999999999999.9 << "1e+15";
    QTest::newRow("-1e300 in figures") << -1e300 << "-1e+300";
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.79769313486232e+308";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-inf";
}

void TestAmountInWords::amountInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords::amountInWords(amount), expected);
}

QTEST_GUILESS_MAIN(TestAmountInWords)
#include "test_amount_in_words.moc"
