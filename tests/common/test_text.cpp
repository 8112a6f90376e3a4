/*
 * Runs table-driven checks on the Text helpers that capitalise, replace and test for digits. Qt
 * Test pairs a test slot with the slot of the same name ending in _data: the data slot fills a
 * table, and the test slot is then called once per row and fetches its columns by name. Column
 * names and types must therefore agree in both halves. The locale check has no table, because it
 * changes the process-wide default locale and must put it back before it compares anything.
 */
#include "common/Text.h"

#include <QLocale>
#include <QTest>

class TestText : public QObject {
    Q_OBJECT

private slots:
    void capitalizeFirst_data();
    void capitalizeFirst();
    void capitalizeFirstFollowsLocale();
    void capitalizeWords_data();
    void capitalizeWords();
    void replaceAll_data();
    void replaceAll();
    void isDigits_data();
    void isDigits();
};

void TestText::capitalizeFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("latin") << "ivan"
                           << "Ivan";
    QTest::newRow("cyrillic") << "иван"
                              << "Иван";
    QTest::newRow("rest kept as typed") << "eBAY store"
                                        << "EBAY store";
    QTest::newRow("already capital") << "Иван"
                                     << "Иван";
    // Blanks at both ends go, tab and line break included, so the first letter to capitalise is
    // the "s".
    QTest::newRow("surrounding blanks") << "  \tsamsung \n"
                                        << "Samsung";
    // The blank in front goes but the two between the words stay: this helper trims without
    // collapsing, unlike capitalizeWords.
    QTest::newRow("inner blanks kept") << " иван  петров"
                                       << "Иван  петров";
    // A digit has no capital, and the search does not move on to the next letter: "1st" must not
    // become "1St".
    QTest::newRow("digit first") << "1st floor"
                                 << "1st floor";
    QTest::newRow("one letter") << "я"
                                << "Я";
    QTest::newRow("empty") << ""
                           << "";
    // Trimming leaves nothing here, so there is no first character to change and the result is
    // empty.
    QTest::newRow("blanks only") << "   "
                                 << "";
    // A letter outside the basic plane is two UTF-16 units; both must change together.
    QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x90\x90\xA8"
                                                         "ab")
                                    << QString::fromUtf8("\xF0\x90\x90\x80"
                                                         "ab");
}

void TestText::capitalizeFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Text::capitalizeFirst(text), expected);
}

void TestText::capitalizeFirstFollowsLocale()
{
    // A default-constructed QLocale is the current default, so it has to be taken before
    // setDefault for the restore below to work.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The result is only stored here and compared after the restore. A failing QCOMPARE returns
    // from the slot at once, which would leave the Turkish locale set for the slots that follow.
    const QString turkish = Text::capitalizeFirst(QStringLiteral("istanbul"));
    QLocale::setDefault(saved);

    // Turkish pairs the dotted small i with the dotted capital İ (U+0130), so the plain "I" would
    // be wrong here.
    QCOMPARE(turkish, QStringLiteral("İstanbul"));
    // The same input under the restored locale gives the plain capital, so the locale must be read
    // on each call and not kept from the first. This expects a default locale without the Turkish
    // rule.
    QCOMPARE(Text::capitalizeFirst(QStringLiteral("istanbul")), QStringLiteral("Istanbul"));
}

void TestText::capitalizeWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Three blanks between the words become one.
    QTest::newRow("latin") << "ivan   petrov"
                           << "Ivan Petrov";
    QTest::newRow("cyrillic with outer blanks") << "  иван  петров "
                                                << "Иван Петров";
    QTest::newRow("tabs and new lines are blanks") << "ivan\tpetrov\nivanov"
                                                   << "Ivan Petrov Ivanov";
    // Only the first letter of a word may change: "mcDonald" gives "McDonald", and "IVAN" is not
    // lowered to "Ivan".
    QTest::newRow("rest kept as typed") << "IVAN mcDonald"
                                        << "IVAN McDonald";
    QTest::newRow("address") << "гр. софия, ул. витоша 12"
                             << "Гр. София, Ул. Витоша 12";
    // A full stop does not end a word, so the "с" after it stays small; in the row above, the
    // blank after "гр." makes "софия" a word of its own.
    QTest::newRow("only blanks separate words") << "гр.софия"
                                                << "Гр.софия";
    QTest::newRow("one word") << "петров"
                              << "Петров";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << " \t "
                                 << "";
}

void TestText::capitalizeWords()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Text::capitalizeWords(text), expected);
}

void TestText::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("expected");

    // Two matches give two letters each, four in all. The search must go on behind the inserted
    // text; starting again inside it would find "a" for ever.
    QTest::newRow("inserted text not searched again") << "aa"
                                                      << "a"
                                                      << "aa"
                                                      << "aaaa";
    QTest::newRow("replacement contains the pattern") << "%n%"
                                                      << "%n%"
                                                      << "%n%%n%"
                                                      << "%n%%n%";
    // The matches at 0 and 1 overlap. The first one wins and uses up two letters, and the "a" left
    // over stays, giving "ba" and not "ab".
    QTest::newRow("overlapping, left to right") << "aaa"
                                                << "aa"
                                                << "b"
                                                << "ba";
    QTest::newRow("every occurrence") << "%name%, %name%!"
                                      << "%name%"
                                      << "Иван"
                                      << "Иван, Иван!";
    QTest::newRow("case-sensitive") << "Abc abc ABC"
                                    << "abc"
                                    << "x"
                                    << "Abc x ABC";
    QTest::newRow("delete") << "1 234,50"
                            << " "
                            << ""
                            << "1234,50";
    QTest::newRow("not found") << "abc"
                               << "x"
                               << "y"
                               << "abc";
    // QString::replace with an empty pattern inserts the new text around each character, so this
    // case needs an answer of its own: the text comes back unchanged.
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x"
                                   << "abc";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "";
}

void TestText::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, expected);
    QCOMPARE(Text::replaceAll(text, what, with), expected);
}

void TestText::isDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("all ten digits") << "0123456789" << true;
    QTest::newRow("leading zeros") << "007" << true;
    // A bare loop looking for a wrong character would find none in an empty text and say true; the
    // expected answer is false.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading blank") << " 12" << false;
    QTest::newRow("trailing blank") << "12 " << false;
    QTest::newRow("minus") << "-1" << false;
    QTest::newRow("plus") << "+1" << false;
    QTest::newRow("decimal comma") << "1,5" << false;
    QTest::newRow("decimal point") << "1.5" << false;
    QTest::newRow("letter") << "12a" << false;
    // These are U+0661 and U+0662, which QChar::isDigit accepts. The expected false limits the
    // helper to the characters 0 to 9.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\xD9\xA1\xD9\xA2") << false;
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92") << false;
}

void TestText::isDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(Text::isDigits(text), expected);
}

// Strings and locales need no windows, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
