/*
 * Holds GridCollation to the order QCollator gives for Bulgarian, first pair by pair and then on a
 * shuffled list sorted by both. QTest runs the _data slot first and then its partner once per row,
 * so a wrong pair fails under its own name. The last test leaves QCollator out and checks
 * GridCollation against itself: the order of the prefixes must fit the full comparison. The list
 * sort and the prefix test draw on the same set of texts.
 */
#include "grid/GridCollation.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

// The grid's own Bulgarian collation is held against QCollator (ICU, bg_BG), the
// order the operator would get from the system.
class TestGridCollation : public QObject {
    Q_OBJECT

private slots:
    void pairsCompareLikeQCollator_data();
    void pairsCompareLikeQCollator();
    void realisticListSortsLikeQCollator();
    void prefixesAgreeWithComparison();

private:
    static QStringList realisticTexts();
};

namespace {

// Only the sign of a comparison has a meaning, so results are cut down to -1, 0 or 1 before they
// are compared: 7 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The locale is named outright, so the reference order does not follow the machine's default
// locale. Numeric mode stays off, as is QCollator's default, and digits are therefore compared one
// at a time.
QCollator bulgarian()
{
    return QCollator(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
}

} // namespace

void TestGridCollation::pairsCompareLikeQCollator_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    // Pairs a code point comparison gets wrong.
    QTest::newRow("lower case before a later capital") << "ангел"
                                                       << "Борис";
    QTest::newRow("щ before ю") << "Щерю"
                                << "Юлия";
    QTest::newRow("ъ before ь") << "Ъгъл"
                                << "Ьо";
    QTest::newRow("Cyrillic before Latin") << "Ямбол"
                                           << "Acer";
    // й can be decomposed into и and a breve, yet it ranks as a letter of its own, unlike ѝ in the
    // next row.
    QTest::newRow("й after и") << "Йордан"
                               << "Иван";
    // The accent counts only when the letters tie, so б before в decides here. Were ѝ a separate
    // letter after и, the pair would turn around.
    QTest::newRow("ѝ is и with an accent") << "ѝб"
                                           << "ив";
    QTest::newRow("ё is е with an accent") << "Ёж"
                                           << "Еж";
    QTest::newRow("é is e with an accent") << "Café"
                                           << "Cafe";
    // Reverses code point order, where the capital И (U+0418) precedes the small и (U+0438).
    QTest::newRow("same letters, lower case first") << "иван"
                                                    << "Иван";
    // With equal letters the case is compared from the left, so the first position, a against A,
    // settles it and the B is not reached.
    QTest::newRow("case decides late") << "aB"
                                       << "Ab";
    QTest::newRow("prefix first") << "Иван"
                                  << "Ивана";
    // A missing letter weighs more than case: иван comes first for being shorter, although its
    // first character has the higher code point.
    QTest::newRow("prefix of another case") << "Ивана"
                                            << "иван";
    QTest::newRow("digits before letters") << "9 бр."
                                           << "А";
    // 1 is less than 9, so 10 comes first; a numeric comparison would give the opposite.
    QTest::newRow("digit by digit") << "10"
                                    << "9";
    QTest::newRow("blank before letters") << "Ана Б"
                                          << "АнаБ";
    // If the hyphen were skipped, ac would follow ab. Since it has a weight below the letters, it
    // meets the b at the second place and a-c comes first.
    QTest::newRow("hyphen counts") << "a-c"
                                   << "ab";
    QTest::newRow("quotes among punctuation") << "„Техно“ ООД"
                                              << "Техно ООД";
    QTest::newRow("tab before blank") << "a\tb"
                                      << "a b";
    QTest::newRow("equal") << "Телевизор LG"
                           << "Телевизор LG";
    QTest::newRow("empty first") << ""
                                 << "а";
    // The texts part only at the third character from the end, 1 against 0, far beyond what a
    // short prefix could tell apart.
    QTest::newRow("long common start") << "Телевизор SAMSUNG UE43TU7172"
                                       << "Телевизор SAMSUNG UE43TU7092";
}

void TestGridCollation::pairsCompareLikeQCollator()
{
    QFETCH(QString, a);
    QFETCH(QString, b);

    const int expected = sign(bulgarian().compare(a, b));
    QCOMPARE(sign(GridCollation::compare(a, b)), expected);
    // Swapping the arguments must flip the sign, or the comparison would be no valid order for a
    // sort. An equal pair passes too, as -0 is 0.
    QCOMPARE(sign(GridCollation::compare(b, a)), -expected);
    // The comparison made on the fly and the stored keys must agree: sorting
    // uses one, tests and ranks the other.
    QCOMPARE(sign(GridCollation::key(a).compare(GridCollation::key(b))), expected);
}

// Holds near neighbours on purpose: texts that differ in case alone, in one punctuation mark or in
// a late digit, besides an empty text. No text occurs twice.
QStringList TestGridCollation::realisticTexts()
{
    return {
        QStringLiteral("Иван Петров"),
        QStringLiteral("иван петров"),
        QStringLiteral("Иван Петров Иванов"),
        QStringLiteral("Иванка Петрова"),
        QStringLiteral("Йордан Йорданов"),
        QStringLiteral("Ивайло Ангелов"),
        QStringLiteral("Ангел Ангелов"),
        QStringLiteral("ангел ангелов"),
        QStringLiteral("Щерьо Щерев"),
        QStringLiteral("Юлиан Юлиев"),
        QStringLiteral("Явор Ямболиев"),
        QStringLiteral("Ърнест Ърнев"),
        QStringLiteral("Цветан Цанков"),
        QStringLiteral("Чавдар Чочев"),
        QStringLiteral("Шишман Шопов"),
        QStringLiteral("Жана Жекова"),
        QStringLiteral("Зорница Зайкова"),
        QStringLiteral("Ѝва"),
        QStringLiteral("Телевизор SAMSUNG UE43TU7172"),
        QStringLiteral("Телевизор SAMSUNG UE43TU7092"),
        QStringLiteral("Телевизор LG 43UN7100"),
        QStringLiteral("телевизор lg"),
        QStringLiteral("Пералня BOSCH WAN24260BY"),
        QStringLiteral("Пералня Bosch"),
        QStringLiteral("Лаптоп LENOVO T480"),
        QStringLiteral("Лаптоп Lenovo T14 Gen 2"),
        QStringLiteral("Acer Aspire 5"),
        QStringLiteral("apple iPhone 12"),
        QStringLiteral("Apple iPhone 12 Pro"),
        QStringLiteral("GSM Xiaomi Redmi Note 10"),
        QStringLiteral("Xiaomi"),
        QStringLiteral("ТехноСервиз ООД"),
        QStringLiteral("\"ТехноСервиз\" ООД"),
        QStringLiteral("„Сервиз Тракия“ ЕООД"),
        QStringLiteral("ЕТ Стоян Колев - Стоко"),
        QStringLiteral("Собствен сервиз"),
        QStringLiteral("C02XL0GHJGH5"),
        QStringLiteral("358240051111110"),
        QStringLiteral("86 0123 4567"),
        QStringLiteral("0888 123 456"),
        QStringLiteral("0888 123 456, 032 62 12 34"),
        QStringLiteral("12AB345678"),
        QStringLiteral("12ab345678"),
        QStringLiteral("ABC-123"),
        QStringLiteral("ABC_123"),
        QStringLiteral("ABC.123"),
        QStringLiteral("ABC 123"),
        QStringLiteral("9"),
        QStringLiteral("10"),
        QStringLiteral("100"),
        QStringLiteral("гр. Пловдив, ул. Шипка 12"),
        QStringLiteral("с. Белащица"),
        QStringLiteral("гр. Асеновград"),
        QStringLiteral("Не работи"),
        QStringLiteral("не работи!"),
        QStringLiteral("Не се включва"),
        QStringLiteral(""),
        QStringLiteral("Анулирана на 01.03.2026"),
        QStringLiteral("Анулирана на 10.02.2026"),
    };
}

void TestGridCollation::realisticListSortsLikeQCollator()
{
    QStringList texts = realisticTexts();
    // A fixed shuffle, so a sort that merely keeps the input order cannot pass.
    QRandomGenerator random(42);
    std::shuffle(texts.begin(), texts.end(), random);

    // Both sorts start from the same shuffled list and both are stable, so texts that compare
    // equal end up alike on the two sides and cannot cause a false difference.
    QStringList expected = texts;
    const QCollator collator = bulgarian();
    // One collator is built and captured by reference, as building it anew for each comparison
    // would be costly.
    std::stable_sort(expected.begin(), expected.end(),
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QStringList actual = texts;
    std::stable_sort(actual.begin(), actual.end(),
        [](const QString &a, const QString &b) { return GridCollation::compare(a, b) < 0; });
    QCOMPARE(actual, expected);
}

void TestGridCollation::prefixesAgreeWithComparison()
{
    // The sorter settles most comparisons on the prefix alone; a prefix order that
    // contradicts the full comparison would misplace rows without any error.
    const QStringList texts = realisticTexts();
    // Each text meets each other in both directions, and itself as well. A pair with pa greater
    // than pb needs no check of its own, because it returns with the two swapped.
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            const GridCollation::Prefix pa = GridCollation::prefix(a);
            const GridCollation::Prefix pb = GridCollation::prefix(b);
            // Only a smaller prefix is binding. Equal prefixes of different texts are allowed and
            // leave the decision to the full comparison.
            if (pa < pb && GridCollation::compare(a, b) >= 0)
                QFAIL(qPrintable(QStringLiteral("prefix puts \"%1\" before \"%2\"").arg(a, b)));
            if (GridCollation::compare(a, b) == 0 && pa != pb)
                QFAIL(qPrintable(QStringLiteral("equal \"%1\" and \"%2\" differ in prefix").arg(a, b)));
        }
    }
}

// Text comparison needs no window system, so a QCoreApplication is enough. The .moc include below
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGridCollation)
#include "test_grid_collation.moc"
