/*
 * Exercises the rules of intake, sale, currency and the two contracts by calling them directly
 * with hand-made input. init and cleanup give every test row a database of its own, so numbering
 * starts from an empty table and no row depends on another. goodIntake, storedRecord and firm
 * supply valid starting data, from which a test changes only what it is about. Tests of storing go
 * through record or sold, then store, and read the row back; the money and contract tests need
 * only a record in memory. Many expected amounts turn on 1 January 2026, the first euro day, and
 * on the rate of 1.95583.
 */
#include "Fixtures.h"
#include "common/Currency.h"
#include "secondhand/Consignment.h"
#include "secondhand/ConsignmentContract.h"
#include "secondhand/ConsignmentIntake.h"
#include "secondhand/ConsignmentMoney.h"
#include "secondhand/ConsignmentSale.h"
#include "secondhand/SaleContract.h"
#include "secondhand/TypedCurrency.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

using ConsignmentIntake::Field;
using ConsignmentSale::Step;

// Needed for these enums to serve as data columns and be fetched again; the macros must stand at
// global scope, before the first use.
Q_DECLARE_METATYPE(ConsignmentIntake::Field)
Q_DECLARE_METATYPE(ConsignmentSale::Step)

namespace {

// An intake that passes every check.
ConsignmentIntake::Input goodIntake()
{
    // Each value sits inside its limit: the sale price is above the payout, the ЕГН has ten digits
    // and the identity card nine. The names are in lower case so that the stored record shows
    // whether they were normalised.
    ConsignmentIntake::Input in;
    in.dogNo = 1;
    in.brand = QStringLiteral("SAMSUNG");
    in.model = QStringLiteral("Galaxy S3");
    in.serial = QStringLiteral("R58M12345");
    in.note = QStringLiteral("със зарядно");
    in.salePrice = 150;
    in.dlvPrice = 100;
    in.names = QStringLiteral("иван петров");
    in.address = QStringLiteral("гр. Плевен, ул. Вит 3");
    in.egn = QStringLiteral("8001011234");
    in.idCard = QStringLiteral("645123987");
    return in;
}

// A stored record as the contracts read it.
Consignment storedRecord()
{
    // No currency and no leva figures are set, so the amounts are judged by the dates, and both
    // dates fall in the euro period. The record is never stored; its id is only a filler.
    Consignment c;
    c.id = 7;
    c.dogNo = 42;
    c.dlvNames = QStringLiteral("Мария Иванова");
    c.dlvAdres = QStringLiteral("гр. Плевен, ул. Дунав 5");
    c.dlvEGN = QStringLiteral("8501011234");
    c.dlvLK = QStringLiteral("645123987");
    c.art = QStringLiteral("LG K10");
    c.serial = QStringLiteral("SN-0042");
    c.artNote = QStringLiteral("без батерия");
    c.salePrice = 1234.5;
    c.dlvPrice = 1000;
    c.dateGet = QDate(2026, 3, 2);
    c.dateSale = QDate(2026, 4, 15);
    // With the flag set, the sale date decides the currency of a record that keeps none.
    c.saled = true;
    c.clientNames = QStringLiteral("Георги Колев");
    c.clientAdres = QStringLiteral("гр. Ловеч");
    c.clientInfo = QStringLiteral("0888 111 222");
    c.saleInfo = QStringLiteral("гаранция 1 месец");
    return c;
}

CurrentSettings firm()
{
    CurrentSettings s;
    s.eFirm = QStringLiteral("Велмора Техник ЕООД");
    s.eAdres = QStringLiteral("гр. София, бул. Витоша 100");
    s.eMol = QStringLiteral("Петър Петров");
    s.eBul = QStringLiteral("204123456");
    s.eShopName = QStringLiteral("Сервиз Велмора");
    s.eShopAdres = QStringLiteral("гр. Плевен, ул. Вит 12");
    return s;
}

QString valueOf(const DocumentTemplate::Values &values, const QString &placeholder)
{
    // The first pair with the name is returned.
    for (const auto &[name, value] : values) {
        if (name == placeholder)
            return value;
    }
    // Keeps a placeholder that is absent apart from one that is present with an empty value, such
    // as "%ndr" in the contract tests.
    return QStringLiteral("<missing>");
}

QStringList namesOf(const DocumentTemplate::Values &values)
{
    // Keeps the order of the list, so a comparison checks the sequence of the placeholders as well
    // as their names.
    QStringList names;
    for (const auto &pair : values)
        names << pair.first;
    return names;
}

} // namespace

// What "Запис" of the intake and "OK" of the sale check and store, and what
// the two contracts fill in, without their windows.
class TestConsignmentRules : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Kept for the tests that read the file with the command-line tool beside the open connection.
    QString m_path;
    Database m_db;

    int rows() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM SndHand")).toInt(); }

private slots:
    // Qt Test calls init and cleanup around each data row, not once per class. That is why the
    // tests can expect contract number 1 or an exact row count.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_path = Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        m_db.open(m_path, DatabaseKey::builtIn());
    }

    void cleanup() { m_db.close(); }

    // A row names the input to change and its new value. A field with an empty message means that
    // the window only moves the focus there and says nothing.
    void intakeChecks_data()
    {
        QTest::addColumn<QString>("input"); // what is changed from a good intake
        QTest::addColumn<QString>("value");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("message");

        // An empty input name changes nothing, so this row proves that the starting data passes
        // and that the other rows fail for their own reason.
        QTest::newRow("all good") << ""
                                  << "" << Field::None << "";
        QTest::newRow("no contract number") << "dogNo"
                                            << "0" << Field::ContractNumber << "Въведете коректен номер на договора";
        // Blanks count as nothing typed, here and in the serial, names and address rows.
        QTest::newRow("no brand: focus only") << "brand"
                                              << " " << Field::Brand << "";
        QTest::newRow("no model: focus only") << "model"
                                              << "" << Field::Model << "";
        QTest::newRow("no serial: focus only") << "serial"
                                               << "  " << Field::Serial << "";
        QTest::newRow("payout of 0") << "dlvPrice"
                                     << "0" << Field::PayoutPrice << "Въведете коректна изкупна цена";
        // The price has to be strictly greater than the payout of 100: 100 is refused and 100.01
        // passes.
        QTest::newRow("sale price equal to the payout")
            << "salePrice"
            << "100" << Field::SalePrice << "Въведете по-голяма цена от изкупната";
        QTest::newRow("sale price a stotinka above") << "salePrice"
                                                     << "100.01" << Field::None << "";
        QTest::newRow("names of blanks") << "names"
                                         << "   " << Field::Names << "Въведете имената на продавача";
        QTest::newRow("no address") << "address"
                                    << " " << Field::Address << "Въведете адреса на продавача";
        QTest::newRow("ЕГН of 9 digits") << "egn"
                                         << "800101123" << Field::Egn << "Въведете коректен ЕГН на продавача";
        // Ten characters long, so the length alone would let it through; the letter is what must
        // be refused.
        QTest::newRow("ЕГН with a letter") << "egn"
                                           << "80010112a4" << Field::Egn << "Въведете коректен ЕГН на продавача";
        QTest::newRow("identity card of 8 digits")
            << "idCard"
            << "64512398" << Field::IdCard << "Въведете коректен номер на лична карта на продавача";
        // The first failing step wins: the payout before the names.
        QTest::newRow("two faults") << "names+dlvPrice"
                                    << "" << Field::PayoutPrice << "Въведете коректна изкупна цена";
    }

    void intakeChecks()
    {
        QFETCH(QString, input);
        QFETCH(QString, value);
        QFETCH(Field, field);
        QFETCH(QString, message);

        ConsignmentIntake::Input in = goodIntake();
        // Splitting at "+" lets one row spoil several fields with the same value: for
        // "names+dlvPrice" the empty text gives empty names and a payout of 0. Skipping empty
        // parts leaves the good intake untouched for "". An unknown name fails the test, so a
        // mistyped row cannot pass as an unchanged intake.
        for (const QString &name : input.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
            if (name == QLatin1String("dogNo"))
                in.dogNo = value.toLongLong();
            else if (name == QLatin1String("brand"))
                in.brand = value;
            else if (name == QLatin1String("model"))
                in.model = value;
            else if (name == QLatin1String("serial"))
                in.serial = value;
            else if (name == QLatin1String("dlvPrice"))
                in.dlvPrice = value.toDouble();
            else if (name == QLatin1String("salePrice"))
                in.salePrice = value.toDouble();
            else if (name == QLatin1String("names"))
                in.names = value;
            else if (name == QLatin1String("address"))
                in.address = value;
            else if (name == QLatin1String("egn"))
                in.egn = value;
            else if (name == QLatin1String("idCard"))
                in.idCard = value;
            else
                QFAIL(qPrintable(name));
        }
        const ConsignmentIntake::Verdict verdict = ConsignmentIntake::check(in);
        QCOMPARE(verdict.field, field);
        QCOMPARE(verdict.message, message);
    }

    // Only the first letter of each word is raised and the rest stays as typed. Runs of blanks
    // shrink to one and the outer ones go.
    void sellerNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("lower case, two blanks") << "иван  петров"
                                                << "Иван Петров";
        // A hyphen does not begin a new word, so "иванова" keeps its small letter.
        QTest::newRow("a capital inside stays") << "мария ДИМИТРОВА-иванова"
                                                << "Мария ДИМИТРОВА-иванова";
        QTest::newRow("blanks around") << "  георги   колев  "
                                       << "Георги Колев";
        QTest::newRow("blanks only") << "    "
                                     << "";
    }

    void sellerNames()
    {
        QFETCH(QString, typed);
        QTEST(ConsignmentIntake::normaliseNames(typed), "stored");
    }

    // From an empty table: contract 1, every field as the intake gives it, read
    // back by the database's own command-line tool.
    void intakeStoresEveryField()
    {
        ConsignmentIntake::Input in = goodIntake();
        // Paying at once must set both the payed flag and the payout date, which then equals the
        // intake date.
        in.payNow = true;
        Consignment record = ConsignmentIntake::record(in, QDate(2026, 3, 2));
        // store writes the id and the final contract number back into the record, so the record
        // must not be const and the caller reads the number from it afterwards.
        const qlonglong id = ConsignmentIntake::store(m_db, record);
        QCOMPARE(record.dogNo, 1);
        QCOMPARE(record.id, id);

        // m_db is still open here, so the tool sees the row only if store has committed it. The
        // "IS NULL" columns print 1 for a value that is missing, which tells null from an empty
        // text.
        const QString row = Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
            QStringLiteral("SELECT DogNo, DlvNames, DlvAdres, DlvLK, DlvEGN, DlvInfo IS NULL, Art, Serial, ArtNote, "
                           "DlvPrice, SalePrice, DateGet, DatePay, DateSale IS NULL, saled, payed, "
                           "ClientNames IS NULL FROM SndHand WHERE id = %1;")
                .arg(id));
        // Brand and model are joined by a blank into Art. The tail 1|0|1|1 reads: no sale date,
        // not sold, paid out, no buyer. Trimming removes the tool's line end.
        QCOMPARE(row.trimmed(),
            QStringLiteral("1|Иван Петров|гр. Плевен, ул. Вит 3|645123987|8001011234|1|SAMSUNG Galaxy S3|R58M12345|"
                           "със зарядно|100.0|150.0|2026-03-02|2026-03-02|1|0|1|1"));
    }

    void intakeWithoutPayoutAndNote()
    {
        ConsignmentIntake::Input in = goodIntake();
        // A note of blanks only is to be stored as no note at all.
        in.note = QStringLiteral("  ");
        Consignment record = ConsignmentIntake::record(in, QDate(2026, 3, 2));
        const qlonglong id = ConsignmentIntake::store(m_db, record);
        const std::optional<Consignment> stored = Consignment::load(m_db, id);
        QVERIFY(stored);
        QVERIFY(!stored->payed);
        // An intake without payment leaves no payout date, not merely a flag of 0.
        QVERIFY(!stored->datePay.isValid());
        QCOMPARE(ConsignmentState::of(*stored), ConsignmentState::State::InShop);
        // An empty text is kept as a missing value.
        QVERIFY(m_db.scalar(QStringLiteral("SELECT ArtNote IS NULL FROM SndHand WHERE id = ?"), { id }).toBool());
    }

    // Another intake took the number shown in the meantime: the next free one,
    // without a word; lower free numbers are not reused.
    void takenNumberIsReplaced()
    {
        // With 3 and 5 taken, a request for 5 must give 6: one above the highest number, not the
        // gap at 4.
        for (int no : { 3, 5 })
            m_db.insert(QStringLiteral("SndHand"), { { QStringLiteral("DogNo"), no } });
        ConsignmentIntake::Input in = goodIntake();
        in.dogNo = 5;
        Consignment record = ConsignmentIntake::record(in, QDate(2026, 3, 2));
        ConsignmentIntake::store(m_db, record);
        // The new number has to be in the caller's record as well as in the table, or what is
        // shown next would carry the old one.
        QCOMPARE(record.dogNo, 6);
        QCOMPARE(Consignment::load(m_db, record.id)->dogNo, 6);
        QCOMPARE(rows(), 3);
    }

    // Step::None means that the sale may go on. "agreed" stands for the operator having accepted a
    // price below the payout.
    void saleSteps_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<Step>("step");

        const QString n = QStringLiteral("Георги Колев");
        const QString a = QStringLiteral("гр. Ловеч");
        // The payout price is 100.
        QTest::newRow("above the payout") << 150.0 << n << a << false << Step::None;
        QTest::newRow("equal to the payout: no question") << 100.0 << n << a << false << Step::None;
        QTest::newRow("below the payout asks") << 99.99 << n << a << false << Step::BelowPayout;
        QTest::newRow("below, agreed") << 99.99 << n << a << true << Step::None;
        // Zero is treated like any low price, not as an error: once agreed, it goes through.
        QTest::newRow("0 asks, then goes") << 0.0 << n << a << true << Step::None;
        // A negative price is refused outright, before there is anything to agree to.
        QTest::newRow("negative, before the question") << -0.01 << n << a << false << Step::NegativePrice;
        QTest::newRow("names of blanks") << 150.0 << "   " << a << false << Step::ClientNames;
        QTest::newRow("no address") << 150.0 << n << "" << false << Step::ClientAdres;
    }

    void saleSteps()
    {
        QFETCH(double, price);
        QFETCH(QString, names);
        QFETCH(QString, address);
        QFETCH(bool, agreed);
        QFETCH(Step, step);

        Consignment record;
        // The price is measured against the payout, not the asking price: 140 against 100 and 150
        // would raise no question.
        record.dlvPrice = 100;
        record.salePrice = 150;
        ConsignmentSale::Input in;
        in.price = price;
        in.clientNames = names;
        in.clientAdres = address;
        QCOMPARE(ConsignmentSale::firstStop(in, record, agreed), step);
    }

    // The sale writes its own fields and leaves the payout as it was.
    void saleStoresItsFieldsOnly()
    {
        // Paid out at intake, so that the checks at the end can show that the sale did not disturb
        // the payout.
        ConsignmentIntake::Input intake = goodIntake();
        intake.payNow = true;
        Consignment record = ConsignmentIntake::record(intake, QDate(2026, 3, 2));
        const qlonglong id = ConsignmentIntake::store(m_db, record);

        ConsignmentSale::Input in;
        in.price = 140;
        // The blanks around the name and the address must be gone after storing.
        in.clientNames = QStringLiteral("  Георги Колев ");
        in.clientAdres = QStringLiteral("гр. Ловеч ");
        in.clientInfo = QStringLiteral("0888 111 222");
        // sold combines the loaded record with the input and the day of sale, and store then
        // writes it. Loading the record again first gives the sale the row as it stands in the
        // table.
        ConsignmentSale::store(m_db, ConsignmentSale::sold(*Consignment::load(m_db, id), in, QDate(2026, 4, 15)));

        const std::optional<Consignment> stored = Consignment::load(m_db, id);
        QVERIFY(stored);
        // The price of the sale replaces the 150 asked at intake.
        QCOMPARE(stored->salePrice, 140.0);
        QCOMPARE(stored->clientNames, QStringLiteral("Георги Колев"));
        QCOMPARE(stored->clientAdres, QStringLiteral("гр. Ловеч"));
        QCOMPARE(stored->clientInfo, QStringLiteral("0888 111 222"));
        QVERIFY(stored->saleInfo.isEmpty());
        QCOMPARE(stored->dateSale, QDate(2026, 4, 15));
        // The state comes from both flags together: payed from the intake, saled from the sale.
        QCOMPARE(ConsignmentState::of(*stored), ConsignmentState::State::SoldPaidOut);
        QCOMPARE(stored->dlvPrice, 100.0);
        QCOMPARE(stored->datePay, QDate(2026, 3, 2));
        QCOMPARE(stored->dlvNames, QStringLiteral("Иван Петров"));
    }

    // The prices go in the currency of the intake's day, and say so.
    void intakeStoresItsCurrency_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("row");
        // The figures are the same in both rows, because an intake marks its currency and converts
        // nothing. The two empty fields at the end are the leva figures, which stay null.
        QTest::newRow("the last leva day") << QDate(2025, 12, 31) << "0|100.0|150.0||";
        QTest::newRow("the first euro day") << QDate(2026, 1, 1) << "1|100.0|150.0||";
    }

    void intakeStoresItsCurrency()
    {
        QFETCH(QDate, day);
        Consignment record = ConsignmentIntake::record(goodIntake(), day);
        const qlonglong id = ConsignmentIntake::store(m_db, record);
        QTEST(Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
                  QStringLiteral("SELECT currency, DlvPrice, SalePrice, DlvPriceLev, SalePriceLev FROM SndHand "
                                 "WHERE id = %1;")
                      .arg(id))
                  .trimmed(),
            "row");
        // Checks the loaded record against the currency of the day, besides the raw column.
        QCOMPARE(Consignment::load(m_db, id)->amountsCurrency(), Currency::ofDate(day));
    }

    // What a window or a paper of each currency makes of a record's price.
    void figures_data()
    {
        QTest::addColumn<int>("currency"); // kept by the record; -1: none
        QTest::addColumn<QDate>("taken");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("kept"); // its leva figure; 0: none
        QTest::addColumn<bool>("inEuro");
        QTest::addColumn<QString>("text");

        const QDate leva(2025, 12, 31), euro(2026, 1, 2);
        QTest::newRow("leva record, leva window") << 0 << leva << 200.0 << 0.0 << false << "200,00 лв.";
        // 200 / 1.95583 = 102.258…, rounded to 102,26.
        QTest::newRow("leva record, euro window: converted, the leva beside")
            << 0 << leva << 200.0 << 0.0 << true << "102,26 € (200,00 лв.)";
        // The kept 200,00 лв. still converts to the stored 102,26 €, so the price is unchanged
        // since the changeover and the leva figure is shown beside it.
        QTest::newRow("converted record, euro window")
            << 1 << leva << 102.26 << 200.0 << true << "102,26 € (200,00 лв.)";
        QTest::newRow("converted record, leva paper: as signed")
            << 1 << leva << 102.26 << 200.0 << false << "200,00 лв.";
        // 200,00 лв. would be 102,26 €, not 110,00 €, so the kept leva figure no longer belongs to
        // this price and is left out.
        QTest::newRow("a new price in euro since: no leva beside") << 1 << leva << 110.0 << 200.0 << true << "110,00 €";
        // 110 * 1.95583 = 215.141…; the old 200,00 must not be printed for a price it does not
        // match.
        QTest::newRow("a new price in euro since, leva paper: at the rate")
            << 1 << leva << 110.0 << 200.0 << false << "215,14 лв.";
        QTest::newRow("euro from the intake") << 1 << euro << 200.0 << 0.0 << true << "200,00 €";
        // The intake date stands in for the missing currency: 31.12.2025 makes it leva.
        QTest::newRow("no currency kept, taken in leva")
            << -1 << leva << 200.0 << 0.0 << true << "102,26 € (200,00 лв.)";
        QTest::newRow("no currency kept, taken in euro") << -1 << euro << 200.0 << 0.0 << true << "200,00 €";
        // Half a cent and below: 0,01 лв. is 0,00511… €, a cent.
        QTest::newRow("one stotinka") << 0 << leva << 0.01 << 0.0 << true << "0,01 € (0,01 лв.)";
        // 1.95583 лв. is exactly 1 €. The leva figure is rounded on its own, to 1,96.
        QTest::newRow("the rate itself") << 0 << leva << 1.95583 << 0.0 << true << "1,00 € (1,96 лв.)";
    }

    void figures()
    {
        QFETCH(int, currency);
        QFETCH(QDate, taken);
        QFETCH(double, price);
        QFETCH(double, kept);
        QFETCH(bool, inEuro);
        Consignment record;
        record.dateGet = taken;
        record.salePrice = price;
        // Both prices and both leva figures get the same numbers, so a single expected text serves
        // the sale and the payout in the loop below.
        record.dlvPrice = price;
        // -1 leaves the currency unset, which is different from leva, stored as 0.
        if (currency >= 0)
            record.currency = currency == 1 ? Currency::euro() : Currency::lev();
        if (kept > 0) {
            record.salePriceLev = kept;
            record.dlvPriceLev = kept;
        }
        const Currency in = inEuro ? Currency::euro() : Currency::lev();
        for (auto amount : { ConsignmentMoney::Amount::Sale, ConsignmentMoney::Amount::Payout })
            QTEST(ConsignmentMoney::text(ConsignmentMoney::of(record, amount, in), in), "text");
    }

    // A leva record sold in euro is judged at its euro figures: 100,00 лв. is
    // 51,13 €, so 51,12 € is below it and 51,13 € is not.
    void saleAcrossTheChangeover_data()
    {
        QTest::addColumn<bool>("inEuro");
        QTest::addColumn<double>("price");
        QTest::addColumn<Step>("step");
        // The payout is converted and rounded before the comparison: 100 / 1.95583 = 51.129…
        // becomes 51,13.
        QTest::newRow("euro, a cent below the converted payout") << true << 51.12 << Step::BelowPayout;
        QTest::newRow("euro, the converted payout") << true << 51.13 << Step::None;
        // Nothing stops a leva figure typed as euro by mistake, since 100,00 € is above 51,13 €.
        QTest::newRow("euro, the leva figure typed as euro is above it") << true << 100.0 << Step::None;
        QTest::newRow("leva, a stotinka below") << false << 99.99 << Step::BelowPayout;
        // The same number that passes in euro is stopped in leva, so the currency argument really
        // takes part in the comparison.
        QTest::newRow("leva, 51,13 is far below") << false << 51.13 << Step::BelowPayout;
    }

    void saleAcrossTheChangeover()
    {
        QFETCH(bool, inEuro);
        QFETCH(double, price);
        Consignment record;
        // The sale price of 200 plays no part; only the payout sets the limit.
        record.currency = Currency::lev();
        record.dateGet = QDate(2025, 12, 31);
        record.dlvPrice = 100;
        record.salePrice = 200;
        ConsignmentSale::Input in;
        in.price = price;
        in.clientNames = QStringLiteral("Георги Колев");
        in.clientAdres = QStringLiteral("гр. Ловеч");
        QTEST(ConsignmentSale::firstStop(in, record, false, inEuro ? Currency::euro() : Currency::lev()), "step");
    }

    // Figures typed in leva and stored after midnight are carried into euro
    // at the fixed rate; nothing else changes them.
    void typedFiguresCarried_data()
    {
        QTest::addColumn<bool>("typedInEuro");
        QTest::addColumn<bool>("nowInEuro");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("carried");
        QTest::newRow("leva to euro") << false << true << 200.0 << 102.26;
        // 0.03 / 1.95583 = 0.01534, which rounds up to 0.02.
        QTest::newRow("three stotinki: 0,0153… €") << false << true << 0.03 << 0.02;
        // Guards the precision of the conversion at the top of the range, where the cents are the
        // tenth digit and still have to be right.
        QTest::newRow("the largest figure") << false << true << 99999999.99 << 51129188.11;
        QTest::newRow("zero") << false << true << 0.0 << 0.0;
        QTest::newRow("same currency") << true << true << 200.0 << 200.0;
        // The currency counts as changed here too, yet the figure is not converted: only leva to
        // euro is carried.
        QTest::newRow("euro back to leva: as typed") << true << false << 200.0 << 200.0;
    }

    void typedFiguresCarried()
    {
        QFETCH(bool, typedInEuro);
        QFETCH(bool, nowInEuro);
        QFETCH(double, typed);
        const TypedCurrency window(typedInEuro ? Currency::euro() : Currency::lev());
        const Currency now = nowInEuro ? Currency::euro() : Currency::lev();
        // True for a change in either direction, whether or not carried then alters the figure.
        QCOMPARE(window.changedBy(now), typedInEuro != nowInEuro);
        QTEST(window.carried(typed, now), "carried");
    }

    void typedCurrencyMessage()
    {
        // The text names the new currency and repeats the caption of the button to press again. A
        // carriage return separates its two parts.
        QCOMPARE(TypedCurrency::message(Currency::euro(), QStringLiteral("Запис")),
            QStringLiteral("Докато прозорецът беше отворен, валутата се смени на евро.\r"
                           "Въведените суми са преизчислени в евро по фиксирания курс 1,95583 лв. за 1 €. "
                           "Моля, проверете ги и натиснете „Запис“ отново."));
    }

    void consignmentContractValues()
    {
        const DocumentTemplate::Values values = ConsignmentContract::values(storedRecord(), firm());
        // Only the first twenty names are compared; "%currency" is looked up on its own below.
        QCOMPARE(namesOf(values).mid(0, 20),
            QStringList({ "%dogno", "%date", "%firm", "%addr", "%mol", "%ndr", "%bulstat", "%shopname", "%shopaddr",
                "%salorname", "%saloraddr", "%egn", "%idcard", "%unitname", "%unitserial", "%unitinfo", "%saleprice",
                "%sale_word", "%getprice", "%get_word" }));
        QCOMPARE(valueOf(values, QStringLiteral("%dogno")), QStringLiteral("42"));
        QCOMPARE(valueOf(values, QStringLiteral("%date")), QStringLiteral("02.03.2026"));
        QCOMPARE(valueOf(values, QStringLiteral("%ndr")), QString());
        QCOMPARE(valueOf(values, QStringLiteral("%saleprice")), QStringLiteral("1 234,50"));
        // Cents are written as digits after the amount in words, with two places even when there
        // are none: "00 цента" for 1000.
        QCOMPARE(valueOf(values, QStringLiteral("%sale_word")),
            QStringLiteral("Хиляда двеста тридесет и четири евро и 50 цента"));
        QCOMPARE(valueOf(values, QStringLiteral("%getprice")), QStringLiteral("1 000,00"));
        QCOMPARE(valueOf(values, QStringLiteral("%get_word")), QStringLiteral("Хиляда евро и 00 цента"));
        // The record keeps no currency; its dates in 2026 make the contract a euro one.
        QCOMPARE(valueOf(values, QStringLiteral("%currency")), QStringLiteral("€"));
    }

    // Each paper in the money of its own date: a contract signed in leva
    // reprints its leva figures, a sale in euro beside the leva figure agreed.
    void contractCurrency_data()
    {
        // The consignment contract follows the intake date and the sale contract follows the sale
        // date, so one record may need two currencies.
        QTest::addColumn<QDate>("taken");
        QTest::addColumn<QDate>("soldOn");
        QTest::addColumn<int>("currency"); // -1: none kept, as an older program wrote it
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<double>("salePriceLev"); // 0: none kept
        QTest::addColumn<QString>("consignmentWords");
        QTest::addColumn<QString>("saleWords");
        QTest::addColumn<QString>("saleFigures");
        QTest::addColumn<QString>("saleLeva");

        // "%8.2n": at least eight characters, blanks in front.
        QTest::newRow("both in leva") << QDate(2025, 11, 3) << QDate(2025, 12, 31) << 0 << 1234.5 << 0.0
                                      << "Хиляда двеста тридесет и четири лв. 50 ст."
                                      << "Хиляда двеста тридесет и четири лв. 50 ст."
                                      << "1 234,50"
                                      << "";
        // 1234.50 / 1.95583 = 631.19, so the kept leva figure still matches. The consignment
        // contract prints it as signed and the sale contract adds it in brackets. "631,19" has six
        // characters and gets two blanks in front.
        QTest::newRow("taken in leva, sold in euro: converted")
            << QDate(2025, 12, 31) << QDate(2026, 1, 1) << 1 << 631.19 << 1234.5
            << "Хиляда двеста тридесет и четири лв. 50 ст."
            << "Шестстотин тридесет и едно евро и 19 цента"
            << "  631,19"
            << "(1 234,50 лв.)";
        // A price set in euro since was never agreed in leva; the leva paper
        // shows it at the fixed rate.
        QTest::newRow("converted, then a new price in euro") << QDate(2025, 12, 31) << QDate(2026, 1, 5) << 1 << 700.0
                                                             << 1234.5 << "Хиляда триста шестдесет и девет лв. 08 ст."
                                                             << "Седемстотин евро и 00 цента"
                                                             << "  700,00"
                                                             << "";
        QTest::newRow("in euro from the intake") << QDate(2026, 1, 2) << QDate(2026, 1, 5) << 1 << 1234.5 << 0.0
                                                 << "Хиляда двеста тридесет и четири евро и 50 цента"
                                                 << "Хиляда двеста тридесет и четири евро и 50 цента"
                                                 << "1 234,50"
                                                 << "";
        // As the upgrade judged such a row: its prices set by the sale, in euro.
        QTest::newRow("no currency kept, sold in euro") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << -1 << 1234.5
                                                        << 0.0 << "Две хиляди четиристотин и четиринадесет лв. 47 ст."
                                                        << "Хиляда двеста тридесет и четири евро и 50 цента"
                                                        << "1 234,50"
                                                        << "";
    }

    void contractCurrency()
    {
        QFETCH(QDate, taken);
        QFETCH(QDate, soldOn);
        QFETCH(int, currency);
        QFETCH(double, salePrice);
        QFETCH(double, salePriceLev);
        Consignment record = storedRecord();
        record.dateGet = taken;
        record.dateSale = soldOn;
        record.salePrice = salePrice;
        // An unset currency leaves the decision to the dates; storing leva for -1 would hide the
        // last row's case.
        if (currency >= 0)
            record.currency = currency == 1 ? Currency::euro() : Currency::lev();
        if (salePriceLev > 0)
            record.salePriceLev = salePriceLev;
        // Both contracts are built from the same record, so a difference between them comes only
        // from the date each one follows.
        QTEST(valueOf(ConsignmentContract::values(record, firm()), QStringLiteral("%sale_word")), "consignmentWords");
        const DocumentTemplate::Values sale = SaleContract::values(record, firm());
        QTEST(valueOf(sale, QStringLiteral("%textprice")), "saleWords");
        QTEST(valueOf(sale, QStringLiteral("%price")), "saleFigures");
        QTEST(valueOf(sale, QStringLiteral("%price_lev")), "saleLeva");

        record.salePrice = 5;
        // The leva figure belonged to the price just replaced. With none kept, only the padding is
        // under test: "5,00" has four characters and gets four blanks.
        record.salePriceLev.reset();
        QCOMPARE(valueOf(SaleContract::values(record, firm()), QStringLiteral("%price")), QStringLiteral("    5,00"));
    }

    void saleContractValues()
    {
        const DocumentTemplate::Values values = SaleContract::values(storedRecord(), firm());
        // The contract's own date is "%datesale", while "%date" is the intake date, unlike the
        // consignment contract, which has "%date" alone.
        QCOMPARE(namesOf(values).mid(0, 24),
            QStringList({ "%datesale", "%date", "%firmname", "%firmaddress", "%mol", "%ndr", "%bulstat", "%shopname",
                "%shopaddr", "%clientname", "%clientaddress", "%clientinfo", "%unitname", "%unitserial", "%unit_opis",
                "%more", "%price", "%price_lev", "%textprice", "%salorname", "%saloraddress", "%saloregn", "%salor_lk",
                "%dogovor" }));
        // The contract's own date and the intake date it refers to.
        QCOMPARE(valueOf(values, QStringLiteral("%datesale")), QStringLiteral("15.04.2026"));
        QCOMPARE(valueOf(values, QStringLiteral("%date")), QStringLiteral("02.03.2026"));
        // Present but empty: an absent placeholder would come back as "<missing>" and fail.
        QCOMPARE(valueOf(values, QStringLiteral("%ndr")), QString());
        QCOMPARE(valueOf(values, QStringLiteral("%more")), QStringLiteral("гаранция 1 месец"));
        // Refers back to the consignment by its contract number, 42, not by the record id, 7.
        QCOMPARE(valueOf(values, QStringLiteral("%dogovor")), QStringLiteral("42"));
    }
};

// No window is opened, so a run without a GUI is enough. The generated code is included below
// because the test class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestConsignmentRules)
#include "test_consignment_rules.moc"
