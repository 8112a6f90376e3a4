/*
 * Compares the Bulgarian wording of amounts from AmountInWords::amountInWords with full expected
 * texts, in one table for the lev and one for the euro. The two currencies follow different rules:
 * the lev form cuts the amount after two decimals, while the euro form rounds it to the cent, and
 * they place "и" differently and give one and two another gender. Both turn to plain figures for
 * NaN and from 1e15 up. Each table is filled by a _data slot and read row by row by the slot of
 * the same name.
 */
#include "documents/AmountInWords.h"

#include "common/Currency.h"

#include <QTest>

#include <limits>

class TestAmountInWords : public QObject {
    Q_OBJECT

private slots:
    void levaForm_data();
    void levaForm();
    void euroForm_data();
    void euroForm();
};

// Documents dated before 2026 keep the form they were always printed in.
void TestAmountInWords::levaForm_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    // The documented examples.
    QTest::newRow("0") << 0.0 << "Нула лв. 00 ст.";
    // The hundredths are printed in figures and padded to two digits: 07 here, and 10 for 0.1 in
    // the next row.
    QTest::newRow("0.07") << 0.07 << "Нула лв. 07 ст.";
    QTest::newRow("0.1") << 0.1 << "Нула лв. 10 ст.";
    QTest::newRow("1") << 1.0 << "Един лв. 00 ст.";
    // The third decimal is ignored, so 12.345 gives 34 stotinki; the same amount in the euro table
    // gives 35 cents.
    QTest::newRow("12.345 cut, not rounded") << 12.345 << "Дванадесет лв. 34 ст.";
    QTest::newRow("12.999 cut, not rounded") << 12.999 << "Дванадесет лв. 99 ст.";
    QTest::newRow("21") << 21.0 << "Двадесет и един лв. 00 ст.";
    QTest::newRow("99.99") << 99.99 << "Деветдесет и девет лв. 99 ст.";
    QTest::newRow("105") << 105.0 << "Сто и пет лв. 00 ст.";
    QTest::newRow("110") << 110.0 << "Сто и десет лв. 00 ст.";
    // "и" stands before the last word of a group only: 120 is "Сто и двадесет", but in 125 it
    // moves on to stand before "пет".
    QTest::newRow("120") << 120.0 << "Сто и двадесет лв. 00 ст.";
    QTest::newRow("125") << 125.0 << "Сто двадесет и пет лв. 00 ст.";
    // A single thousand is "Хиляда" without a count, unlike a million, which is "Един милион".
    QTest::newRow("1000") << 1000.0 << "Хиляда лв. 00 ст.";
    QTest::newRow("1005") << 1005.0 << "Хиляда и пет лв. 00 ст.";
    // In the lev form a remainder below one hundred takes "и" after the thousands even when it has
    // an "и" of its own, so there are two. The euro table expects only one for 1025.
    QTest::newRow("1025") << 1025.0 << "Хиляда и двадесет и пет лв. 00 ст.";
    // A remainder of a hundred or more takes no "и" in the lev form; the euro form has "Хиляда и
    // сто".
    QTest::newRow("1100") << 1100.0 << "Хиляда сто лв. 00 ст.";
    QTest::newRow("1234.56") << 1234.56 << "Хиляда двеста тридесет и четири лв. 56 ст.";
    QTest::newRow("1234.5") << 1234.5 << "Хиляда двеста тридесет и четири лв. 50 ст.";
    QTest::newRow("2002") << 2002.0 << "Две хиляди и два лв. 00 ст.";
    QTest::newRow("22000") << 22000.0 << "Двадесет и две хиляди лв. 00 ст.";
    QTest::newRow("102000") << 102000.0 << "Сто и две хиляди лв. 00 ст.";
    // The thousands are 000 and must leave no word behind, yet the "и" before the last unit stays.
    QTest::newRow("1000001 empty thousands") << 1000001.0 << "Един милион и един лв. 00 ст.";
    QTest::newRow("1002003") << 1002003.0 << "Един милион две хиляди и три лв. 00 ст.";
    QTest::newRow("2000000") << 2000000.0 << "Два милиона лв. 00 ст.";
    QTest::newRow("21500000.75") << 21500000.75 << "Двадесет и един милиона петстотин хиляди лв. 75 ст.";
    // The sign becomes a leading word and the rest reads as for 5.5, with the first number word no
    // longer capitalised.
    QTest::newRow("-5.5") << -5.5 << "Минус пет лв. 50 ст.";
    QTest::newRow("-99.5") << -99.5 << "Минус деветдесет и девет лв. 50 ст.";
    // 16 significant digits: the 15-digit conversion already makes it 20.
    QTest::newRow("19.99999999999999 rounds to whole") << 19.99999999999999 << "Двадесет лв. 00 ст.";
    // This has exactly 15 significant digits, so the conversion keeps it as it is and the cut
    // leaves 99 stotinki. One more nine, as in the row above, and it becomes 20.
    QTest::newRow("19.9999999999999 stays") << 19.9999999999999 << "Деветнадесет лв. 99 ст.";

    // The stored double lies just below these; a product by 100 would lose a stotinka.
    QTest::newRow("0.29 is 0.28999...") << 0.29 << "Нула лв. 29 ст.";
    // In doubles 4.35 * 100 comes out just under 435, and cutting that would give 34 stotinki;
    // 0.29 would give 28 in the same way.
    QTest::newRow("4.35 is 4.34999...") << 4.35 << "Четири лв. 35 ст.";

    // Mended: thousands agree with the feminine "хиляда".
    QTest::newRow("mended: 21000 една хиляди") << 21000.0 << "Двадесет и една хиляди лв. 00 ст.";
    QTest::newRow("mended: 2000 две хиляди") << 2000.0 << "Две хиляди лв. 00 ст.";
    QTest::newRow("mended: 101000 една хиляди") << 101000.0 << "Сто и една хиляди лв. 00 ст.";
    // Both genders in one amount: 201 thousands end in the feminine "една", while the single lev
    // at the end is "един".
    QTest::newRow("mended: 201001 lev stays masculine") << 201001.0 << "Двеста и една хиляди и един лв. 00 ст.";
    // Eleven and twelve are words of their own, so the gender of one and two must not touch them
    // although their last digits are 1 and 2.
    QTest::newRow("mended: 11000 teen unchanged") << 11000.0 << "Единадесет хиляди лв. 00 ст.";
    QTest::newRow("mended: 12000 teen unchanged") << 12000.0 << "Дванадесет хиляди лв. 00 ст.";
    QTest::newRow("mended: 21000000 millions stay masculine") << 21000000.0 << "Двадесет и един милиона лв. 00 ст.";

    // Mended: a billion and more is spelled whole.
    QTest::newRow("mended: 1000000000") << 1e9 << "Един милиард лв. 00 ст.";
    QTest::newRow("mended: 2000000000") << 2e9 << "Два милиарда лв. 00 ст.";
    QTest::newRow("mended: 21000000005") << 21000000005.0 << "Двадесет и един милиарда и пет лв. 00 ст.";
    // The groups are 1, 234, 567 and 890. Each is spelled like a number below a thousand and
    // followed by its own scale word, and 890 takes "и" before its last word.
    QTest::newRow("mended: 1234567890.12")
        << 1234567890.12
        << "Един милиард двеста тридесет и четири милиона петстотин шестдесет и седем хиляди осемстотин и "
           "деветдесет лв. 12 ст.";
    QTest::newRow("mended: 1000000000000") << 1e12 << "Един трилион лв. 00 ст.";
    // Billions, thousands and units are all 000 here; only the trillion and the two millions are
    // spoken.
    QTest::newRow("mended: 1000002000000 empty billions") << 1000002000000.0 << "Един трилион два милиона лв. 00 ст.";
    // Fifteen nines, the largest whole amount still put into words; the next one, 1e15, is printed
    // in figures.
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
    // Nothing is left after the cut to two decimals, and a zero must not carry a minus. The sign
    // therefore depends on the amount as printed, not as passed in.
    QTest::newRow("-1e-9 is no minus") << -1e-9 << "Нула лв. 00 ст.";
    // In general notation this number is written with an exponent, so code that looks for the
    // digits around a decimal point would misread it.
    QTest::newRow("1e-6 not in exponent form") << 1e-6 << "Нула лв. 00 ст.";
    QTest::newRow("smallest double") << std::numeric_limits<double>::denorm_min() << "Нула лв. 00 ст.";
    QTest::newRow("1e15 in figures") << 1e15 << "1e+15";
    // Below 1e15 as passed in, but with 16 significant digits. The conversion to 15 rounds it up
    // to the limit, so the check has to look at the converted value.
    QTest::newRow("rounds up to 1e15") << 999999999999999.9 << "1e+15";
    QTest::newRow("-1e300 in figures") << -1e300 << "-1e+300";
    // The figures also carry 15 significant digits, the same precision the wording is based on.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.79769313486232e+308";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-inf";
}

void TestAmountInWords::levaForm()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords::amountInWords(amount, Currency::lev()), expected);
}

void TestAmountInWords::euroForm_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << 0.0 << "Нула евро и 00 цента";
    QTest::newRow("0.07") << 0.07 << "Нула евро и 07 цента";
    // Only a count of exactly 1 takes the singular "цент". Eleven ends in 1 as well but keeps
    // "цента", as the row two below shows.
    QTest::newRow("one cent") << 0.01 << "Нула евро и 01 цент";
    QTest::newRow("a euro and one cent") << 1.01 << "Едно евро и 01 цент";
    QTest::newRow("eleven cents") << 0.11 << "Нула евро и 11 цента";
    // The euro is neuter: one is "Едно" and two is "Две", where the lev has "Един" and "Два".
    QTest::newRow("1 neuter") << 1.0 << "Едно евро и 00 цента";
    QTest::newRow("2 neuter") << 2.0 << "Две евро и 00 цента";
    QTest::newRow("3") << 3.0 << "Три евро и 00 цента";
    QTest::newRow("10") << 10.0 << "Десет евро и 00 цента";
    QTest::newRow("11") << 11.0 << "Единадесет евро и 00 цента";
    QTest::newRow("12.50") << 12.50 << "Дванадесет евро и 50 цента";
    QTest::newRow("19") << 19.0 << "Деветнадесет евро и 00 цента";
    QTest::newRow("20") << 20.0 << "Двадесет евро и 00 цента";
    QTest::newRow("21") << 21.0 << "Двадесет и едно евро и 00 цента";
    QTest::newRow("22") << 22.0 << "Двадесет и две евро и 00 цента";
    QTest::newRow("99.99") << 99.99 << "Деветдесет и девет евро и 99 цента";
    QTest::newRow("100") << 100.0 << "Сто евро и 00 цента";
    QTest::newRow("101") << 101.0 << "Сто и едно евро и 00 цента";
    QTest::newRow("112") << 112.0 << "Сто и дванадесет евро и 00 цента";
    QTest::newRow("120") << 120.0 << "Сто и двадесет евро и 00 цента";
    QTest::newRow("125") << 125.0 << "Сто двадесет и пет евро и 00 цента";
    QTest::newRow("999") << 999.0 << "Деветстотин деветдесет и девет евро и 00 цента";
    QTest::newRow("1000") << 1000.0 << "Хиляда евро и 00 цента";
    QTest::newRow("1001") << 1001.0 << "Хиляда и едно евро и 00 цента";
    // The remainder 25 already has its own "и", so none is put before it, unlike the lev form.
    QTest::newRow("1025") << 1025.0 << "Хиляда двадесет и пет евро и 00 цента";
    // The remainder is one word, "сто", and so it is joined with "и".
    QTest::newRow("1100") << 1100.0 << "Хиляда и сто евро и 00 цента";
    QTest::newRow("1234.56") << 1234.56 << "Хиляда двеста тридесет и четири евро и 56 цента";
    QTest::newRow("2002") << 2002.0 << "Две хиляди и две евро и 00 цента";
    QTest::newRow("11000") << 11000.0 << "Единадесет хиляди евро и 00 цента";
    // The count of thousands agrees with "хиляда" and not with the currency: "една" here, but
    // "едно" when the 1 counts euro, as in 21.
    QTest::newRow("21000") << 21000.0 << "Двадесет и една хиляди евро и 00 цента";
    QTest::newRow("101000") << 101000.0 << "Сто и една хиляди евро и 00 цента";
    QTest::newRow("999999.99") << 999999.99
                               << "Деветстотин деветдесет и девет хиляди деветстотин деветдесет и девет евро и 99 "
                                  "цента";
    QTest::newRow("1000000") << 1000000.0 << "Един милион евро и 00 цента";
    QTest::newRow("1000001") << 1000001.0 << "Един милион и едно евро и 00 цента";
    // The rule holds between larger groups too: 500 thousand is the last part and its count is one
    // word, so "и" goes before it.
    QTest::newRow("1500000") << 1500000.0 << "Един милион и петстотин хиляди евро и 00 цента";
    QTest::newRow("2000000") << 2000000.0 << "Два милиона евро и 00 цента";
    // The thousands have an "и" inside and are not last; the final 5 is a single word and gets
    // another before it.
    QTest::newRow("2021005") << 2021005.0 << "Два милиона двадесет и една хиляди и пет евро и 00 цента";
    QTest::newRow("21000000 masculine") << 21000000.0 << "Двадесет и един милиона евро и 00 цента";
    QTest::newRow("2000000000") << 2e9 << "Два милиарда евро и 00 цента";

    // "и" before the last component only when it is one word; a group of thousands or
    // millions whose count has its own "и" takes none before it.
    QTest::newRow("1001000 хиляда") << 1001000.0 << "Един милион и хиляда евро и 00 цента";
    QTest::newRow("1002000 две хиляди") << 1002000.0 << "Един милион и две хиляди евро и 00 цента";
    QTest::newRow("1011000 единадесет хиляди") << 1011000.0 << "Един милион и единадесет хиляди евро и 00 цента";
    QTest::newRow("1020000 двадесет хиляди") << 1020000.0 << "Един милион и двадесет хиляди евро и 00 цента";
    QTest::newRow("1100000 сто хиляди") << 1100000.0 << "Един милион и сто хиляди евро и 00 цента";
    // The count 21 is "двадесет и една", with an "и" of its own, so nothing joins it to the
    // million. Compare 1020000 above, where "двадесет" alone takes one.
    QTest::newRow("1021000 compound thousands") << 1021000.0 << "Един милион двадесет и една хиляди евро и 00 цента";
    QTest::newRow("1121000 compound thousands")
        << 1121000.0 << "Един милион сто двадесет и една хиляди евро и 00 цента";
    QTest::newRow("1120000 compound thousands") << 1120000.0 << "Един милион сто и двадесет хиляди евро и 00 цента";
    QTest::newRow("2999000 compound thousands")
        << 2999000.0 << "Два милиона деветстотин деветдесет и девет хиляди евро и 00 цента";
    // The same rule one step higher, with 21 millions after a billion; the next row has a one-word
    // count and takes the "и".
    QTest::newRow("1021000000 compound millions")
        << 1021000000.0 << "Един милиард двадесет и един милиона евро и 00 цента";
    QTest::newRow("1001000000 един милион") << 1001000000.0 << "Един милиард и един милион евро и 00 цента";
    QTest::newRow("1000100") << 1000100.0 << "Един милион и сто евро и 00 цента";
    QTest::newRow("1000125") << 1000125.0 << "Един милион сто двадесет и пет евро и 00 цента";
    // With a unit at the end the thousands are no longer the last part. Their own "и" stays and
    // the joining one goes before "едно".
    QTest::newRow("1021001 units last") << 1021001.0 << "Един милион двадесет и една хиляди и едно евро и 00 цента";
    QTest::newRow("121000 alone") << 121000.0 << "Сто двадесет и една хиляди евро и 00 цента";

    // Figures and words from one amount rounded to the cent.
    QTest::newRow("0.999 rounds up") << 0.999 << "Едно евро и 00 цента";
    QTest::newRow("12.345 is 12.34500...06") << 12.345 << "Дванадесет евро и 35 цента";
    QTest::newRow("0.125 exact half up") << 0.125 << "Нула евро и 13 цента";
    QTest::newRow("2.675 is 2.67499..., a decimal half") << 2.675 << "Две евро и 68 цента";
    // The multiplication is left to doubles, as for an invoice line; the result must count as
    // 0.495 and give 50 cents, not 49.
    QTest::newRow("0.5 × 0.99 is a decimal half") << 0.5 * 0.99 << "Нула евро и 50 цента";
    QTest::newRow("4.35 is 4.34999...") << 4.35 << "Четири евро и 35 цента";
    QTest::newRow("0.29 is 0.28999...") << 0.29 << "Нула евро и 29 цента";
    QTest::newRow("19.999 to 20") << 19.999 << "Двадесет евро и 00 цента";

    QTest::newRow("-5.5") << -5.5 << "Минус пет евро и 50 цента";
    // Rounds to 0.00, and the minus goes with it, as in the lev form.
    QTest::newRow("-0.001 is no minus") << -0.001 << "Нула евро и 00 цента";
    QTest::newRow("1e15 in figures") << 1e15 << "1e+15";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
}

void TestAmountInWords::euroForm()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords::amountInWords(amount, Currency::euro()), expected);
    // The currency is also looked up by date: on the first day of 2026 it must already give the
    // euro wording for every row.
    QCOMPARE(AmountInWords::amountInWords(amount, Currency::ofDate(QDate(2026, 1, 1))), expected);
}

// Only text and numbers are involved, so no GUI application is started.
QTEST_GUILESS_MAIN(TestAmountInWords)
#include "test_amount_in_words.moc"
