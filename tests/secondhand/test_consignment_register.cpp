/*
 * Runs the consignment register's filters, searches, titles, commands and information texts
 * against one database filled once in initTestCase. That step also reads the whole table back into
 * m_all as plain records. The filter and search tests apply a condition written in C++ to m_all,
 * expect the same ids from the register, and then compare the cells row by row. The other tests
 * use fixed sample contracts and literal texts. The tests store nothing themselves, so m_all stays
 * true to the table and their order does not matter.
 */
#include "ConsignmentSample.h"
#include "Fixtures.h"
#include "grid/GridRows.h"
#include "secondhand/ConsignmentRegister.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using ConsignmentRegister::Filter;
using ConsignmentRegister::SearchField;

namespace {

// A record as the plain reader sees it: every field through Statement::value.
struct Plain {
    qlonglong id = 0;
    QVariantMap fields;
    // A null flag reads as 0, so a row whose flags were left empty counts as neither sold nor paid
    // out.
    bool flag(const char *name) const { return fields.value(QString::fromLatin1(name)).toLongLong() != 0; }
    // Null or unreadable text gives an invalid QDate, which is why the period conditions ask
    // isValid() before they compare.
    QDate date(const char *name) const
    {
        return QDate::fromString(fields.value(QString::fromLatin1(name)).toString(), Qt::ISODate);
    }
    QString text(const char *name) const { return fields.value(QString::fromLatin1(name)).toString(); }
};

// The currency kept, else that of the date that set the prices: the sale's
// for a device that left the shop, the intake's for one still there.
qlonglong currencyOf(const Plain &p)
{
    // A kept currency wins over the dates: a device of 2024 that keeps 1 gives 1. With none kept,
    // a device taken in on 31.12.2025 and sold on 01.01.2026 gives 1, and the same device still
    // unsold gives 0.
    const QVariant kept = p.fields.value(QStringLiteral("currency"));
    if (!kept.isNull())
        return kept.toLongLong();
    // The sold flag alone does not decide: without a valid sale date the intake date is used.
    const QDate set = p.flag("saled") && p.date("DateSale").isValid() ? p.date("DateSale") : p.date("DateGet");
    return set >= QDate(2026, 1, 1) ? 1 : 0;
}

// The operator's pattern as a regular expression of its own: "*" any run, "?"
// one character, everything else literal, letter case ignored.
bool patternMatches(const QString &pattern, const QString &value)
{
    QString re;
    // Characters are escaped one at a time so that the two wildcards can be picked out first.
    // Escaping the whole pattern would turn "*" and "?" into literals.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole value, so "иван*" matches "Иван Петров" but not
    // "Мария Иванова". The dot must also match line breaks, or a value of several lines would be
    // missed.
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(value)
        .hasMatch();
}

} // namespace

// Lets a test row carry its condition through addColumn and QFETCH. The macro has to stand at
// global scope, outside the namespace that holds Plain.
Q_DECLARE_METATYPE(std::function<bool(const Plain &)>)

// The register's lists against the conditions evaluated here, record by record,
// on a plain reading of the table: every filter and search on records in each
// state (and on rows whose flags an older program left empty).
class TestConsignmentRegister : public QObject {
    Q_OBJECT

private:
    // Declared before m_db, so it is destroyed after it and the folder outlives the database
    // object.
    QTemporaryDir m_dir;
    Database m_db;
    // In ascending id order, and unchanged once initTestCase has filled it.
    QList<Plain> m_all;

    QList<qlonglong> idsOf(const GridRows &rows) const
    {
        // The last column of the register holds the record's id.
        const int key = int(ConsignmentRegister::columns().size()) - 1;
        QList<qlonglong> ids;
        for (int r = 0; r < rows.rowCount(); ++r)
            ids << rows.at(r, key).toLongLong();
        // The register has a row order of its own; sorting leaves only the question of which
        // records are listed.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QList<qlonglong> expected(const std::function<bool(const Plain &)> &keep) const
    {
        QList<qlonglong> ids;
        for (const Plain &p : m_all) {
            if (keep(p))
                ids << p.id;
        }
        // Already ascending, because m_all was read by id, so it compares directly with the sorted
        // result of idsOf.
        return ids;
    }

    // Every cell of the list is the record's value: texts and numbers as
    // stored, dates as dates, the flags as 0 or 1.
    void compareCells(const GridRows &rows) const
    {
        const QList<GridColumn> columns = ConsignmentRegister::columns();
        // Points into m_all, which is safe to do only while that list is not changed.
        QHash<qlonglong, const Plain *> byId;
        for (const Plain &p : m_all)
            byId.insert(p.id, &p);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const Plain *p = byId.value(rows.at(r, int(columns.size()) - 1).toLongLong());
            // A listed id that the plain reading does not know fails here, before the pointer is
            // used. A failure leaves this helper only, not the calling test, so the tests call it
            // last.
            QVERIFY(p);
            // Stops before the last column, the id, which was just used to find the record.
            for (int c = 0; c < columns.size() - 1; ++c) {
                const QString key = columns.at(c).key;
                const QVariant stored = p->fields.value(key);
                const QVariant cell = rows.at(r, c);
                const QByteArray where = key.toUtf8() + " of " + QByteArray::number(p->id);
                // The currency is compared with the worked-out value, since the stored one may be
                // null. A null date must stay an empty cell, while a null flag must show as a
                // valid 0. Everything else must equal the stored value as it is.
                if (key == ConsignmentRegister::currencyColumn)
                    QVERIFY2(cell == QVariant(currencyOf(*p)), where);
                else if (columns.at(c).kind == GridKind::Date)
                    QVERIFY2(
                        cell == (stored.isNull() ? QVariant() : QVariant(p->date(key.toLatin1().constData()))), where);
                else if (columns.at(c).kind == GridKind::YesNo)
                    QVERIFY2(cell.toLongLong() == stored.toLongLong() && cell.isValid(), where);
                else
                    QVERIFY2(cell == stored, where);
            }
        }
    }

private slots:
    void initTestCase()
    {
        m_db.open(Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn()), DatabaseKey::builtIn());
        // The sample goes in first and takes ids 1 to 7, which the tests later count with "id <=
        // 7".
        ConsignmentSample::insertAll(m_db);
        // Enough ordinary records for a wide period to be read past the date
        // indexes, and a narrow one through them.
        m_db.begin();
        // Contracts 1000 to 1299, taken in every second day from 01.01.2024 to 21.08.2025.
        for (int i = 0; i < 300; ++i) {
            ConsignmentSample::Record r { 1000 + i, "Клиент", "Уред", "S", 10.0 + i, 20.0 + i,
                QDate(2024, 1, 1).addDays(i * 2), i % 3 == 0, i % 4 == 0 };
            // Every third record is sold ten days after intake and every fourth paid out twenty
            // days after it, so i = 12 is both and i = 1 is neither.
            if (i % 3 == 0)
                r.dateSale = r.dateGet.addDays(10);
            if (i % 4 == 0)
                r.datePay = r.dateGet.addDays(20);
            ConsignmentSample::insert(m_db, r);
            // Some kept their leva currency, some were converted by a step since.
            if (i % 5 < 2)
                m_db.update(QStringLiteral("SndHand"), { { QStringLiteral("currency"), i % 5 } },
                    QStringLiteral("DogNo = ?"), { r.dogNo });
        }
        // One transaction around all 300 records; it is closed before the table is read back.
        m_db.commit();
        // The order by id is what lets expected() return its list unsorted.
        Statement st = m_db.prepare(QStringLiteral("SELECT * FROM SndHand ORDER BY id"));
        while (st.step()) {
            Plain p;
            // Fields are stored under their column names, the same names that the register's
            // column keys use.
            for (int c = 0; c < st.columnCount(); ++c)
                p.fields.insert(st.columnName(c), st.value(c));
            p.id = p.fields.value(QStringLiteral("id")).toLongLong();
            m_all << p;
        }
    }

    void cleanupTestCase() { m_db.close(); }

    // Each row pairs a filter with the condition that should select the same records, and with the
    // number of sample records it must find.
    void filters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<std::function<bool(const Plain &)>>("keep");
        QTest::addColumn<int>("sampleCount"); // of the seven sample records

        const QDate wideFrom(2006, 1, 1), today = ConsignmentSample::today();
        // The generated intakes, sales and payouts all end in 2025, so a period from this day can
        // hold sample records only.
        const QDate monthFrom(2026, 12, 1);
        const auto within
            = [](const QDate &d, const QDate &from, const QDate &to) { return d.isValid() && d >= from && d <= to; };
        QTest::newRow("in the shop, empty flags too")
            << int(Filter::InShop) << QDate() << QDate()
            << std::function<bool(const Plain &)>([](const Plain &p) { return !p.flag("saled"); }) << 4;
        // The conditions capture by value because they run later, in filters(), when these local
        // variables are gone. Contract 4, sold on 30.11.2026, shows the difference between the
        // periods: it counts as sold in the wide one and not in the narrow one.
        for (const auto &[name, from] : { std::pair { "wide", wideFrom }, std::pair { "this month", monthFrom } }) {
            QTest::addRow("taken in, %s", name) << int(Filter::TakenInForPeriod) << from << today
                                                << std::function<bool(const Plain &)>([=](const Plain &p) {
                                                       return within(p.date("DateGet"), from, today);
                                                   })
                                                << (from == wideFrom ? 7 : 2);
            QTest::addRow("sold, %s", name) << int(Filter::SoldForPeriod) << from << today
                                            << std::function<bool(const Plain &)>([=](const Plain &p) {
                                                   return p.flag("saled") && within(p.date("DateSale"), from, today);
                                               })
                                            << (from == wideFrom ? 3 : 2);
            QTest::addRow("paid out, %s", name) << int(Filter::PaidOutForPeriod) << from << today
                                                << std::function<bool(const Plain &)>([=](const Plain &p) {
                                                       return p.flag("payed") && within(p.date("DatePay"), from, today);
                                                   })
                                                << 2;
        }
        QTest::newRow("sold, not paid out: never a return")
            << int(Filter::SoldNotPaidOut) << QDate() << QDate()
            << std::function<bool(const Plain &)>([](const Plain &p) { return p.flag("saled") && !p.flag("payed"); })
            << 1;
        QTest::newRow("not paid out, empty flags too")
            << int(Filter::NotPaidOut) << QDate() << QDate()
            << std::function<bool(const Plain &)>([](const Plain &p) { return !p.flag("payed"); }) << 4;
    }

    void filters()
    {
        QFETCH(int, filter);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(std::function<bool(const Plain &)>, keep);
        QFETCH(int, sampleCount);
        const GridRows rows = ConsignmentRegister::byFilter(m_db, Filter(filter), from, to);
        const QList<qlonglong> ids = expected(keep);
        QCOMPARE(idsOf(rows), ids);
        // The two lists could agree and both be wrong; this count is written by hand and does not
        // depend on the condition.
        QCOMPARE(int(std::count_if(ids.begin(), ids.end(), [](qlonglong id) { return id <= 7; })), sampleCount);
        compareCells(rows);
    }

    // Without "contains" the text is matched from the start of the value, so a "*" is added only
    // at its end.
    void searches_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column"); // empty: the contract number
        QTest::addColumn<int>("count");

        QTest::newRow("seller contains, other case") << int(SearchField::SellerName) << true << "ИВАН"
                                                     << "DlvNames" << 3;
        QTest::newRow("seller starts with") << int(SearchField::SellerName) << false << "иван"
                                            << "DlvNames" << 2;
        // An apostrophe would end a text literal in SQL, so this row fails if the text is pasted
        // into the statement as it stands.
        QTest::newRow("seller with an apostrophe") << int(SearchField::SellerName) << true << "о'н"
                                                   << "DlvNames" << 1;
        // Becomes "тел*sam*": the value starts with "тел" and has "sam" somewhere after it.
        QTest::newRow("asterisk stands for any run") << int(SearchField::Device) << false << "тел*sam"
                                                     << "Art" << 2;
        QTest::newRow("question mark stands for one") << int(SearchField::SellerName) << false << "?ван"
                                                      << "DlvNames" << 2;
        // Both characters are wildcards of SQL's LIKE. Passed on unescaped they would match every
        // value that is not empty.
        QTest::newRow("percent and underscore are plain") << int(SearchField::Device) << true << "%_"
                                                          << "Art" << 0;
        QTest::newRow("serial") << int(SearchField::Serial) << false << "sn-00"
                                << "Serial" << 5;
        QTest::newRow("personal number") << int(SearchField::SellerEgn) << false << "80010000"
                                         << "DlvEGN" << 6;
        QTest::newRow("buyer") << int(SearchField::BuyerName) << true << "иванова"
                               << "ClientNames" << 1;
        QTest::newRow("buyer's other data") << int(SearchField::BuyerInfo) << true << "0888"
                                            << "ClientInfo" << 1;
        // The number must match whole: contracts 1200 to 1299 also begin with 12 and must not be
        // listed.
        QTest::newRow("contract number") << int(SearchField::ContractNumber) << false << "12"
                                         << "" << 1;
        QTest::newRow("contract number, none") << int(SearchField::ContractNumber) << false << "99999"
                                               << "" << 0;
        // Twenty-four digits do not fit a 64-bit integer; the search must find nothing rather than
        // wrap round to some real number.
        QTest::newRow("contract number beyond any")
            << int(SearchField::ContractNumber) << false << "123456789012345678901234"
            << "" << 0;
    }

    void searches()
    {
        QFETCH(int, field);
        QFETCH(bool, contains);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(int, count);
        const GridRows rows = ConsignmentRegister::search(m_db, SearchField(field), contains, text);
        const QList<qlonglong> ids = expected([&](const Plain &p) {
            if (column.isEmpty())
                return p.text("DogNo") == text;
            // A null never matches. Read as an empty text it would satisfy a pattern made only of
            // "*".
            const QVariant value = p.fields.value(column);
            if (value.isNull())
                return false;
            return patternMatches(
                contains ? QLatin1Char('*') + text + QLatin1Char('*') : text + QLatin1Char('*'), value.toString());
        });
        QCOMPARE(idsOf(rows), ids);
        QCOMPARE(int(std::count_if(ids.begin(), ids.end(), [](qlonglong id) { return id <= 7; })), count);
        compareCells(rows);
    }

    void titles()
    {
        const QString shop = QStringLiteral("Техномаг");
        // The dates are passed to every title but appear only where the filter is for a period.
        const QDate from(2026, 3, 7), to(2026, 12, 15);
        QCOMPARE(ConsignmentRegister::filterTitle(shop, Filter::InShop, from, to),
            QStringLiteral("Техномаг - Само наличните уреди в магазина"));
        QCOMPARE(ConsignmentRegister::filterTitle(shop, Filter::SoldNotPaidOut, from, to),
            QStringLiteral("Техномаг - Само продадените,  но неизплатени уреди"));
        QCOMPARE(ConsignmentRegister::filterTitle(shop, Filter::PaidOutForPeriod, from, to),
            QStringLiteral("Техномаг - Само изплатените уреди за период за периода 07.03.2026 - 15.12.2026"));
        QCOMPARE(ConsignmentRegister::searchTitle(shop, SearchField::SellerName, true, QStringLiteral("о'н")),
            QStringLiteral("Техномаг - Име на продавач съдържа \"о'н\""));
        // The contract number has no "contains" form: with true passed, the title still reads
        // "започва с".
        QCOMPARE(ConsignmentRegister::searchTitle(shop, SearchField::ContractNumber, true, QStringLiteral("12")),
            QStringLiteral("Техномаг - Номер на договор започва с \"12\""));
        QCOMPARE(ConsignmentRegister::filterTexts().size(), 6);
        QCOMPARE(ConsignmentRegister::searchFieldTexts().size(), 7);
    }

    void commandsFollowTheStateTable_data()
    {
        QTest::addColumn<int>("dogNo");
        // sell, change prices, annul, pay out, return, reprint the sale contract
        QTest::addColumn<QString>("commands");
        // Read by position: sell, change prices, pay out and return are on; annul and reprint of
        // the sale are off.
        QTest::newRow("in the shop") << 1 << "110110";
        QTest::newRow("in the shop, paid out") << 2 << "110000";
        QTest::newRow("sold") << 3 << "001101";
        QTest::newRow("sold, paid out") << 4 << "001001";
        QTest::newRow("returned") << 5 << "001001";
        // Empty flags give the same commands as a device in the shop.
        QTest::newRow("flags left empty") << 12 << "110110";
    }

    void commandsFollowTheStateTable()
    {
        QFETCH(int, dogNo);
        QFETCH(QString, commands);
        const ConsignmentRegister::Commands c
            = ConsignmentRegister::commandsFor(Consignments::findByContract(m_db, dogNo));
        // Built in the order of the "commands" column; changing one order means changing the
        // other.
        QString actual;
        for (bool on : { c.sell, c.changePrices, c.annulSale, c.payOut, c.returnToOwner, c.reprintSale })
            actual += on ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(actual, commands);
        // Kept out of the string because it is on in every state that has a record.
        QVERIFY(c.reprintConsignment);

        const ConsignmentRegister::Commands none = ConsignmentRegister::commandsFor(std::nullopt);
        for (bool on : { none.sell, none.changePrices, none.annulSale, none.payOut, none.returnToOwner,
                 none.reprintSale, none.reprintConsignment })
            QVERIFY(!on);
    }

    void informationEscapesEveryValue()
    {
        Consignment record = *Consignments::findByContract(m_db, 4);
        // Changes the copy in memory only. "%date_get" looks like a placeholder and must come
        // through as typed, while the tags must be escaped.
        record.clientNames = QStringLiteral("%date_get <i>Ани</i>");
        QCOMPARE(ConsignmentRegister::informationHtml(record),
            QStringLiteral("<b>Данни за продавача</b><br><a href=\"salor\">Стоян &lt;b&gt;Ивков&lt;/b&gt;</a><br>"
                           "Приет на: 01.09.2026<br>Изплатен на: 15.12.2026<hr><br><b>Данни за купувача</b><br>"
                           "<a href=\"client\">%date_get &lt;i&gt;Ани&lt;/i&gt;</a><br>Продаден на: 30.11.2026"));
        // Contract 1 has no buyer, so the link and the sale date stay in place but empty.
        const Consignment inShop = *Consignments::findByContract(m_db, 1);
        QVERIFY(ConsignmentRegister::informationHtml(inShop).endsWith(
            QStringLiteral("<a href=\"client\"></a><br>Продаден на: ")));
        // The details are plain text, so the same name keeps its tags unescaped here. The second
        // argument is the href of the link in the information text.
        QCOMPARE(ConsignmentRegister::linkDetails(record, QStringLiteral("salor")),
            QStringLiteral("Продавач: Стоян <b>Ивков</b>\nадрес: гр. Русе, ул. Борисова 4\nЕГН: 8001000004;  Лична "
                           "карта: 645000004"));
        QCOMPARE(ConsignmentRegister::linkDetails(record, QStringLiteral("client")),
            QStringLiteral("Купувач: %date_get <i>Ани</i>\nадрес: гр. Варна\nЛК 123456789"));
    }
};

// Runs the tests without a GUI. The include after it is needed because a class with Q_OBJECT is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestConsignmentRegister)
#include "test_consignment_register.moc"
