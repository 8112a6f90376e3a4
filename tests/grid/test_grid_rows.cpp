/*
 * Runs GridRows through each of its writers and checks what the readers give back, with Qt Test
 * and no GUI. Table slots supply variants, byte strings or list sizes; the slot paired with each
 * one fetches a table row, stores the value and reads it again. compareCells judges the QVariant
 * that at() returns, while compareReaders holds the typed readers against that same value. The
 * last two slots need no table: they follow a list through copy, move and rows filled in through a
 * pointer. Each test builds its own lists, so the tests may run in any order.
 */
#include "grid/GridColumn.h"
#include "grid/GridRows.h"

#include <QDateTime>
#include <QTest>

#include <cmath>

// The rows keep their cells in a compact form of their own; every way of putting
// a value in must give back the QVariant that went in.
class TestGridRows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds a table by the _data suffix and calls it before the slot of the same name,
    // which then runs once per table row. Renaming one of the pair means renaming the other.
    void cellsReadBackAsGiven_data();
    void cellsReadBackAsGiven();
    void utf8ReadsAsQStringDoes_data();
    void utf8ReadsAsQStringDoes();
    void largeListsKeepEveryText_data();
    void largeListsKeepEveryText();
    void copiesAndMovesKeepTheCells();
    void stagedRowIsPartOfTheList();
};

namespace {

// The same type, the same null-ness and the same value (NaN included).
void compareCells(const QVariant &actual, const QVariant &expected)
{
    QCOMPARE(actual.isValid(), expected.isValid());
    // QVariant's == converts between number types, so an int that came back as a qlonglong of the
    // same value would pass the last comparison. The type has to be compared on its own.
    QCOMPARE(actual.typeId(), expected.typeId());
    QCOMPARE(actual.isNull(), expected.isNull());
    // In Qt 6 a QVariant that holds a null QString is not itself null, and a null QString equals
    // an empty one. Neither isNull() above nor the comparison below would notice one turning into
    // the other.
    if (expected.typeId() == QMetaType::QString)
        QCOMPARE(actual.toString().isNull(), expected.toString().isNull());
    // NaN is unequal to itself, so the plain comparison at the end would fail even for a correct
    // cell.
    if (expected.typeId() == QMetaType::Double && std::isnan(expected.toDouble())) {
        QVERIFY(std::isnan(actual.toDouble()));
        return;
    }
    QCOMPARE(actual, expected);
}

// What the rows answer without a QVariant must be what the QVariant says.
void compareReaders(const GridRows &rows, int row, int column, const QVariant &expected)
{
    QCOMPARE(rows.typeId(row, column), expected.typeId());
    // GridValue is the reference here: the list's shortcuts must agree with what it says of the
    // full QVariant.
    QCOMPARE(rows.isEmpty(row, column), GridValue::isEmpty(expected));
    QCOMPARE(rows.date(row, column), GridValue::toDate(expected));
    if (expected.typeId() == QMetaType::QString) {
        const QString text = expected.toString();
        QCOMPARE(rows.text(row, column).toString(), text);
        QCOMPARE(rows.text(row, column).isNull(), text.isNull());
    } else {
        // A cell that holds no text must answer with a null text, not with its value written out:
        // -17 gives a null view, not "-17".
        QVERIFY(rows.text(row, column).isNull());
    }
    switch (expected.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        QCOMPARE(rows.integer(row, column), expected.toLongLong());
        break;
    case QMetaType::Double:
        // NaN is left to compareCells, which the caller runs on the same cell.
        if (!std::isnan(expected.toDouble()))
            QCOMPARE(rows.real(row, column), expected.toDouble());
        break;
    default:
        break;
    }
}

} // namespace

void TestGridRows::cellsReadBackAsGiven_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("nothing") << QVariant();
    // Here the variant itself is null but still has a type; in the next row the variant is not
    // null and the QString inside it is. The two must stay apart.
    QTest::newRow("null of a type") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("text") << QVariant(QStringLiteral("Телевизор Samsung UE55"));
    QTest::newRow("text of spaces") << QVariant(QStringLiteral("   "));
    QTest::newRow("text outside the BMP") << QVariant(QStringLiteral("ремонт \U0001F527 готов"));
    QTest::newRow("ISO date as text") << QVariant(QStringLiteral("2026-02-28"));
    QTest::newRow("ISO date and time as text") << QVariant(QStringLiteral("2026-02-28T10:15:00"));
    QTest::newRow("impossible date as text") << QVariant(QStringLiteral("2023-02-29"));
    // 65535 is the largest 16-bit number. The 70000 characters of the next row go beyond it, so
    // the pair covers both sides of that size.
    QTest::newRow("longest text kept in the blocks") << QVariant(QString(65535, QChar(u'ж')));
    QTest::newRow("longer text") << QVariant(QString(70000, QChar(u'ж')));
    QTest::newRow("int") << QVariant(-17);
    QTest::newRow("int zero") << QVariant(0);
    // This is 2^53 + 1, the first positive whole number a double cannot hold. A detour through
    // double would bring back ...992.
    QTest::newRow("qlonglong") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("negative qlonglong") << QVariant(qlonglong(-5));
    QTest::newRow("double") << QVariant(1234.56);
    QTest::newRow("negative zero") << QVariant(-0.0);
    QTest::newRow("not a number") << QVariant(std::nan(""));
    QTest::newRow("infinity") << QVariant(-HUGE_VAL);
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("date") << QVariant(QDate(2026, 12, 31));
    QTest::newRow("first day of the calendar") << QVariant(QDate(-4713, 1, 2));
    // The variant is valid and not null, only the QDate in it is; the next row is a null variant
    // of the type QDate.
    QTest::newRow("invalid date") << QVariant(QDate());
    QTest::newRow("null date of a type") << QVariant(QMetaType::fromType<QDate>());
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    QTest::newRow("time") << QVariant(QTime(14, 5));
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2));
    QTest::newRow("unsigned") << QVariant(7u);
    QTest::newRow("list of texts") << QVariant(QStringList { QStringLiteral("а"), QStringLiteral("б") });
}

void TestGridRows::cellsReadBackAsGiven()
{
    QFETCH(QVariant, value);

    // Every way in, in a row among others, and in a large list past its first
    // block and its first blocks of texts.
    GridRows rows(3);
    for (int i = 0; i < 5000; ++i)
        rows.append({ i, QStringLiteral("ред %1").arg(i), QVariant() });
    // rowCount() before an append is the index the new row will get. The same trick names the
    // other rows below.
    const int appended = rows.rowCount();
    rows.append({ 1, value, 2 });
    const int listed = rows.rowCount();
    // One value short for three columns: the cell left over must read as an invalid QVariant,
    // which is checked below.
    rows.append(QVariantList { 1, value });
    const int filledInPlace = rows.rowCount();
    QVariant *cells = rows.appendRow();
    cells[1] = value;
    // Adding a row here ends the filling in place of the one before, whose value must be kept. The
    // old pointer is not used again until appendRow() gives a new one.
    const int replaced = rows.addRow();
    // A text goes in first, so the second set() has to replace a filled cell, also when the new
    // value is null or of another type.
    rows.set(replaced, 1, QStringLiteral("замества се"));
    rows.set(replaced, 1, value);
    const int stillInPlace = rows.rowCount();
    // Nothing is added after this row, so it is read while it is still the one being filled in,
    // unlike the earlier row filled the same way.
    cells = rows.appendRow();
    cells[1] = value;

    QCOMPARE(rows.rowCount(), appended + 5);
    for (const int row : { appended, listed, filledInPlace, replaced, stillInPlace }) {
        compareCells(rows.at(row, 1), value);
        compareReaders(rows, row, 1, value);
    }
    // The neighbours on both sides and the row before must not have been disturbed by the value.
    compareCells(rows.at(appended, 0), QVariant(1));
    compareCells(rows.at(appended, 2), QVariant(2));
    compareCells(rows.at(listed, 2), QVariant());
    compareCells(rows.at(appended - 1, 1), QVariant(QStringLiteral("ред 4999")));
}

void TestGridRows::utf8ReadsAsQStringDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ASCII") << QByteArray("SN-4471 0888 123 456");
    QTest::newRow("Cyrillic") << QByteArray("Иван Петров Иванов");
    QTest::newRow("mixed") << QByteArray("Пералня Bosch WAN28 ж.к. \"Люлин\" бл.5");
    QTest::newRow("three-byte character") << QByteArray("Цена 10 \xe2\x82\xac");
    QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x94\xa7 ключ");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfИван");
    QTest::newRow("NUL inside") << QByteArray("а\0б", 4);
    QTest::newRow("lone continuation byte") << QByteArray("а\x80б");
    QTest::newRow("overlong two bytes") << QByteArray("\xc0\x80 \xc1\xbf");
    QTest::newRow("lead byte without its continuation") << QByteArray("а\xd0 б");
    QTest::newRow("cut at the end") << QByteArray("Иван\xd0");
    QTest::newRow("cut three bytes at the end") << QByteArray("x\xe2\x82");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("beyond the last character") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("invalid bytes") << QByteArray("\xfe\xff\xf8");
    QTest::newRow("Latin-1 bytes") << QByteArray("caf\xe9 na\xefve");
}

void TestGridRows::utf8ReadsAsQStringDoes()
{
    QFETCH(QByteArray, bytes);

    // QString::fromUtf8 sets the standard, also for malformed bytes: which replacement characters
    // appear does not matter, only that the list produces the same ones.
    const QString expected = QString::fromUtf8(bytes.constData(), bytes.size());
    GridRows rows(2);
    // Repeated, so the second and later ones may be found among the texts seen.
    for (int i = 0; i < 3; ++i) {
        const int row = rows.addRow();
        rows.setUtf8(row, 0, bytes.constData(), bytes.size());
        // A short text right behind the tested one; it is compared below, so a wrong length for
        // column 0 that spills into its neighbour shows up.
        rows.setUtf8(row, 1, "x", 1);
    }
    for (int row = 0; row < rows.rowCount(); ++row) {
        compareCells(rows.at(row, 0), QVariant(expected));
        QCOMPARE(rows.text(row, 0).toString(), expected);
        compareCells(rows.at(row, 1), QVariant(QStringLiteral("x")));
    }
}

void TestGridRows::largeListsKeepEveryText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("distinct"); // texts in the repeating column

    QTest::newRow("a few rows") << 3 << 2;
    QTest::newRow("one block") << 4096 << 12;
    QTest::newRow("past the first block") << 4097 << 12;
    // 40000 rows make nine full blocks of 4096 and part of a tenth. With 195 texts each one comes
    // back about 205 times; with 30000, only the last 10000 rows repeat an earlier text.
    QTest::newRow("many blocks, few texts") << 40000 << 195;
    QTest::newRow("many blocks, texts stop repeating") << 40000 << 30000;
}

void TestGridRows::largeListsKeepEveryText()
{
    QFETCH(int, count);
    QFETCH(int, distinct);

    // With 12 distinct texts, row 13 gets number 13 % 12 = 1, the same text as row 1.
    const auto repeating = [distinct](int i) { return QStringLiteral("Сервиз %1").arg(i % distinct); };
    const auto unique = [](int i) { return QStringLiteral("%1 Клиент с дълго име номер %2").arg(i).arg(i * 7); };
    GridRows rows(5);
    for (int i = 0; i < count; ++i) {
        const int row = rows.addRow();
        rows.setInteger(row, 0, i);
        rows.setText(row, 1, repeating(i));
        // Kept in a variable because the pointer passed on the next line is valid only as long as
        // this array lives.
        const QByteArray name = unique(i).toUtf8();
        rows.setUtf8(row, 2, name.constData(), name.size());
        rows.setDate(row, 3, QDate(2021, 1, 1).addDays(i % 2000));
        rows.setReal(row, 4, i / 4.0);
    }
    QCOMPARE(rows.rowCount(), count);
    for (int i = 0; i < count; ++i) {
        // setInteger() takes the int i, but the cell reads back as a qlonglong.
        QCOMPARE(rows.at(i, 0), QVariant(qlonglong(i)));
        // The temporary QString lives until the whole comparison is done, so the view on it stays
        // valid.
        QCOMPARE(rows.text(i, 1), QStringView(repeating(i)));
        QCOMPARE(rows.at(i, 2).toString(), unique(i));
        QCOMPARE(rows.at(i, 3), QVariant(QDate(2021, 1, 1).addDays(i % 2000)));
        QCOMPARE(rows.real(i, 4), i / 4.0);
    }
}

void TestGridRows::copiesAndMovesKeepTheCells()
{
    GridRows rows(2);
    for (int i = 0; i < 9000; ++i)
        rows.append({ i, QStringLiteral("Уред %1").arg(i % 40) });
    // Makes a row 9000 that is left unfilled, so the copy below is taken while a row is still
    // open.
    const QVariant *staged = rows.appendRow();
    Q_UNUSED(staged);

    GridRows copy = rows;
    // The copy goes on growing on its own, the original stays as it was.
    for (int i = 0; i < 5000; ++i)
        copy.append({ -i, QStringLiteral("Уред %1").arg(i % 40) });
    // Row 0 was there before the copy, so this write must not reach the original; both sides are
    // compared below.
    copy.set(0, 1, QStringLiteral("променен"));
    QCOMPARE(rows.rowCount(), 9001);
    QCOMPARE(copy.rowCount(), 14001);
    QCOMPARE(rows.at(0, 1), QVariant(QStringLiteral("Уред 0")));
    QCOMPARE(copy.at(0, 1), QVariant(QStringLiteral("променен")));
    // Starts at 1 because row 0 now differs on purpose.
    for (int i = 1; i < 9000; ++i) {
        QCOMPARE(copy.at(i, 0), rows.at(i, 0));
        QCOMPARE(copy.at(i, 1), rows.at(i, 1));
    }
    QCOMPARE(copy.at(9000, 0), QVariant());
    // The copy's own rows begin at 9001, so its last is 14000, holding number 4999 % 40 = 39.
    QCOMPARE(copy.at(9001 + 4999, 1), QVariant(QStringLiteral("Уред %1").arg(4999 % 40)));

    GridRows moved = std::move(copy);
    QCOMPARE(moved.rowCount(), 14001);
    QCOMPARE(moved.at(9001 + 7, 1), QVariant(QStringLiteral("Уред 7")));
    QCOMPARE(copy.rowCount(), 0); // a list moved from is left empty
    // Assigning to the list that was moved from must make it fully usable again, including for
    // further appends.
    copy = moved;
    copy.append({ 1, QStringLiteral("Уред 3") });
    QCOMPARE(copy.rowCount(), 14002);
    QCOMPARE(copy.at(14001, 1), QVariant(QStringLiteral("Уред 3")));
    // Emptying one list must leave the other, assigned from it earlier, with its rows.
    moved = GridRows(2);
    QCOMPARE(moved.rowCount(), 0);
    QCOMPARE(copy.at(12, 1), QVariant(QStringLiteral("Уред 12")));
}

void TestGridRows::stagedRowIsPartOfTheList()
{
    GridRows rows(2);
    QVariant *cells = rows.appendRow();
    QCOMPARE(rows.rowCount(), 1);
    cells[0] = 5;
    cells[1] = QStringLiteral("текст");
    // Read back while the row is still open: values written through the pointer count at once,
    // with no closing call.
    QCOMPARE(rows.at(0, 0), QVariant(5));
    QCOMPARE(rows.text(0, 1), QStringView(u"текст"));
    cells = rows.appendRow();
    cells[0] = 6;
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.at(0, 1), QVariant(QStringLiteral("текст")));
    QCOMPARE(rows.at(1, 0), QVariant(6));
    // The second row's other cell was never written. It must be empty rather than show the text
    // left from the row before.
    QCOMPARE(rows.at(1, 1), QVariant());

    GridRows none(0);
    // Without columns there is no cell to point to, so no row is made, and append() drops its
    // values as well.
    QVERIFY(none.appendRow() == nullptr);
    none.append({ 1, 2 });
    QCOMPARE(none.rowCount(), 0);
    QVERIFY(none.isEmpty());
}

// Creates a QCoreApplication only, so nothing in this test may need widgets or a display. The moc
// file below is included because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestGridRows)
#include "test_grid_rows.moc"
