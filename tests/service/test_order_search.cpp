/*
 * Checks when typed search text is ready to run: the data slot pairs a field and a text with the
 * expected verdict, and verdict() asks for it row by row. Text fields need three characters, an
 * order number just one, and nothing typed gives Empty for both kinds.
 */
#include "service/OrderSearch.h"

#include <QTest>

Q_DECLARE_METATYPE(OrderSearch::Verdict)

using OrderSearch::Verdict;

class TestOrderSearch : public QObject {
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
};

void TestOrderSearch::verdict_data()
{
    // Fields travel as int and are cast back to SearchField in verdict().
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Verdict>("expected");

    const int number = int(OrderRegister::SearchField::OrderNumber);
    QTest::newRow("two letters of a name") << int(OrderRegister::SearchField::ClientName) << "Ив" << Verdict::TooShort;
    QTest::newRow("three letters of a name") << int(OrderRegister::SearchField::ClientName) << "Ива" << Verdict::Run;
    QTest::newRow("one character of a device") << int(OrderRegister::SearchField::Device) << "L" << Verdict::TooShort;
    QTest::newRow("two characters of a defect") << int(OrderRegister::SearchField::Defect) << "не" << Verdict::TooShort;
    // Untrimmed, this is three characters; trimming first would leave one and give TooShort.
    QTest::newRow("blanks count as typed") << int(OrderRegister::SearchField::Serial) << "  1" << Verdict::Run;
    QTest::newRow("nothing typed in a text field")
        << int(OrderRegister::SearchField::ClientPhone) << "" << Verdict::Empty;
    QTest::newRow("one digit of an order number") << number << "1" << Verdict::Run;
    QTest::newRow("nothing typed for a number") << number << "" << Verdict::Empty;
    // One character outside the BMP is two units of the text, as the field counts.
    QTest::newRow("a character of two units")
        << int(OrderRegister::SearchField::ClientAddress) << "😀" << Verdict::TooShort;
    // 2 + 1 units reach the minimum of three, though only two characters are seen.
    QTest::newRow("two units and a letter") << int(OrderRegister::SearchField::ClientAddress) << "😀a" << Verdict::Run;
}

void TestOrderSearch::verdict()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(Verdict, expected);
    QCOMPARE(OrderSearch::verdict(OrderRegister::SearchField(field), text), expected);
}

QTEST_GUILESS_MAIN(TestOrderSearch)
#include "test_order_search.moc"
