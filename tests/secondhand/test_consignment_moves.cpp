/*
 * Applies payouts, price changes, returns, annulments and sales to stored consignments and
 * compares the resulting rows field by field. Each test starts from a new database filled with the
 * sample records, under a clock fixed by init(). The tables name a move by number, run() turns it
 * into the matching call, and stored() or amounts() reads the row back through a separate program.
 * The tests about leva add two records of their own and then move the clock to the day in
 * question. The last tests check the rules for amounts and prices, partly without any stored
 * record.
 */
#include "ConsignmentSample.h"
#include "Fixtures.h"
#include "common/Clock.h"
#include "secondhand/ConsignmentMoves.h"
#include "secondhand/ConsignmentSale.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

using ConsignmentMoves::PriceVerdict;
using ConsignmentState::State;

// The tables below hold this enum and the next in columns, and QFETCH gets them back by their
// registered type.
Q_DECLARE_METATYPE(ConsignmentMoves::PriceVerdict)
Q_DECLARE_METATYPE(ConsignmentState::State)

// The corrections of a consigned device: what each one stores, read back from
// the file by the sqlcipher tool, and the rules of the two price windows.
class TestConsignmentMoves : public QObject {
    Q_OBJECT

private:
    // Declared before the database so that it is destroyed after it: the folder is removed once
    // the connection is gone.
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;

    // Left unscoped so that a table can keep a move as int and run() can get it back by a plain
    // cast.
    enum Move { PayOut, ChangePrices, Return, Annul, Sell };

    // Reads over a connection of its own, so it sees only what has been committed. Empty fields
    // between the bars are NULL or empty text. The flags come as saled, then payed, the reverse of
    // amounts().
    QString stored(int dogNo)
    {
        return Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
            QStringLiteral("SELECT DlvPrice, SalePrice, DateSale, DatePay, saled, payed, ClientNames, ClientAdres, "
                           "ClientInfo, SaleInfo FROM SndHand WHERE DogNo = %1;")
                .arg(dogNo))
            .trimmed();
    }

    // A device consigned on 31.12.2025 at 200,00 лв. / 100,00 лв. (contract 300,
    // in the shop) and one sold that day at 200,00 лв. (301), both kept in leva.
    void insertLevaRecords()
    {
        ConsignmentSample::insert(
            m_db, { 300, "Ани Маринова", "Телефон", "SN-300", 100, 200, QDate(2025, 12, 31), false, false });
        ConsignmentSample::insert(m_db,
            { 301, "Ани Маринова", "Телефон", "SN-301", 100, 200, QDate(2025, 12, 20), true, false, QDate(2025, 12, 31),
                {}, "Георги Стоянов" });
        // Marks both rows as leva whatever the insert wrote. The clock stands in December 2026 at
        // this point, well into the euro.
        m_db.update(QStringLiteral("SndHand"), { { QStringLiteral("currency"), 0 } },
            QStringLiteral("DogNo IN (300, 301)"), {});
    }

    // Here the flags end the row as payed, then saled, the other way round from stored():
    // "1|51.13|102.26|100.0|200.0|0|1" is a device sold but not paid out.
    QString amounts(int dogNo)
    {
        return Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
            QStringLiteral("SELECT currency, DlvPrice, SalePrice, DlvPriceLev, SalePriceLev, payed, saled FROM SndHand "
                           "WHERE DogNo = %1;")
                .arg(dogNo))
            .trimmed();
    }

    // What the two amounts mean depends on the move: a payout takes only dlvPrice, a sale only
    // salePrice, a price change both, and a return or an annulment neither.
    void run(Move move, const Consignment &record, double dlvPrice, double salePrice)
    {
        switch (move) {
        case PayOut:
            ConsignmentMoves::payOut(m_db, record, dlvPrice);
            break;
        case ChangePrices:
            ConsignmentMoves::changePrices(m_db, record, dlvPrice, salePrice);
            break;
        case Return:
            ConsignmentMoves::returnToOwner(m_db, record);
            break;
        case Annul:
            ConsignmentMoves::annulSale(m_db, record);
            break;
        // A sale takes two steps: sold() builds the changed record from the input and the day, and
        // only store() writes it.
        case Sell: {
            ConsignmentSale::Input in;
            in.price = salePrice;
            in.clientNames = QStringLiteral("Георги Колев");
            in.clientAdres = QStringLiteral("гр. Ловеч");
            ConsignmentSale::store(m_db, ConsignmentSale::sold(record, in, Clock::today()));
            break;
        }
        }
    }

private slots:
    void init()
    {
        // Set before the samples go in, and the source of the dates expected below: the moves made
        // on this day are stored as 2026-12-15.
        Clock::set(QDateTime(ConsignmentSample::today(), QTime(11, 30)));
        QVERIFY(m_dir.isValid());
        m_path = Fixtures::makeDatabase(
            Fixtures::freshFolder(m_dir.path(), QStringLiteral("data")), DatabaseKey::builtIn());
        m_db.open(m_path, DatabaseKey::builtIn());
        ConsignmentSample::insertAll(m_db);
    }

    // Closes the database before init() makes the next one, and runs even when the test failed.
    void cleanup()
    {
        m_db.close();
        Clock::reset();
    }

    void storedFields_data()
    {
        QTest::addColumn<int>("dogNo");
        QTest::addColumn<int>("move");
        QTest::addColumn<double>("dlvPrice"); // the amount of a payout, the new prices of a change
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<QString>("row");
        QTest::addColumn<State>("state");

        // The last four fields of a row: name, address, client information and sale information.
        // Moves that clear the buyer leave them empty, hence the bare bars at the end of other
        // rows.
        const QString buyer = QStringLiteral("Георги Стоянов|гр. Варна|тел. 0888 123 456|Гаранция 1 месец");
        // The device was sold at 90, so a payout of 120 is cut to 90.0, and that amount replaces
        // the payout price in the record.
        QTest::newRow("payout of a sold device above its sale price")
            << 3 << int(PayOut) << 120.0 << 0.0 << "90.0|90.0|2026-12-10|2026-12-15|1|1|" + buyer << State::SoldPaidOut;
        // Not sold yet, so nothing limits the amount: 1000 is stored although the sale price is
        // 150.
        QTest::newRow("payout of a device in the shop, any amount")
            << 1 << int(PayOut) << 1000.0 << 0.0 << "1000.0|150.0||2026-12-15|0|1||||" << State::InShopPaidOut;
        QTest::newRow("payout rounded to the stotinka")
            << 1 << int(PayOut) << 99.999 << 0.0 << "100.0|150.0||2026-12-15|0|1||||" << State::InShopPaidOut;
        QTest::newRow("price change") << 1 << int(ChangePrices) << 110.0 << 180.5 << "110.0|180.5|||0|0||||"
                                      << State::InShop;
        // A return is kept as a sale at the payout price: both prices are 100.0, both flags are 1
        // and the client name holds a fixed text. The payout date stays empty, and the state must
        // be Returned, not a paid out sale.
        QTest::newRow("return to the owner")
            << 1 << int(Return) << 0.0 << 0.0 << "100.0|100.0|2026-12-15||1|1|Върнат на собственика|||"
            << State::Returned;
        QTest::newRow("annulment of a sale") << 3 << int(Annul) << 0.0 << 0.0 << "50.0|90.0|||0|0||||" << State::InShop;
        // The sale date and the buyer go, but the payout date and flag remain, so the device is
        // back in the shop already paid for.
        QTest::newRow("annulment of a sale paid out: the payout stays")
            << 4 << int(Annul) << 0.0 << 0.0 << "200.0|260.0||2026-12-15|0|1||||" << State::InShopPaidOut;
        // Here the paid flag is cleared too, unlike after a real payout. The sale price stays at
        // 70.0, equal to the payout price.
        QTest::newRow("annulment of a return: the seller is owed again")
            << 5 << int(Annul) << 0.0 << 0.0 << "70.0|70.0|||0|0||||" << State::InShop;
    }

    void storedFields()
    {
        QFETCH(int, dogNo);
        QFETCH(int, move);
        QFETCH(double, dlvPrice);
        QFETCH(double, salePrice);
        QFETCH(QString, row);
        QFETCH(State, state);
        const Consignment record = *Consignments::findByContract(m_db, dogNo);
        // Contracts 2 and 120 are not moved by any row of the table, so a write that hit more than
        // its own record would show here.
        const QString others = stored(2) + stored(120);
        run(Move(move), record, dlvPrice, salePrice);
        QCOMPARE(stored(dogNo), row);
        // The state is worked out from a record loaded again by id, since the copy passed to run()
        // dates from before the move.
        QCOMPARE(ConsignmentState::of(*Consignment::load(m_db, record.id)), state);
        QCOMPARE(stored(2) + stored(120), others); // no other record touched
    }

    // Every step on a leva record from 01.01.2026 on converts the record first
    // (amounts at the fixed rate, the leva ones kept, the record marked euro)
    // and writes its own amounts in euro beside them; on 31.12.2025 nothing
    // is converted.
    void stepsConvertALevaRecord_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("dogNo");
        QTest::addColumn<int>("move");
        QTest::addColumn<double>("dlvPrice"); // the amount of a payout, the new payout price
        QTest::addColumn<double>("salePrice"); // the new sale price, the price of a sale
        QTest::addColumn<QString>("row"); // currency, the amounts, the kept leva ones, payed, saled

        const QDate euroDay(2026, 1, 1), levaDay(2025, 12, 31);
        // Selling at exactly the converted price still rewrites the whole record: 200 leva become
        // 102.26 and 100 become 51.13, with the leva amounts kept beside them.
        QTest::newRow("sale at the converted price")
            << euroDay << 300 << int(Sell) << 0.0 << 102.26 << "1|51.13|102.26|100.0|200.0|0|1";
        QTest::newRow("payout at the converted price")
            << euroDay << 300 << int(PayOut) << 51.13 << 0.0 << "1|51.13|102.26|100.0|200.0|1|0";
        // 150 is below 200 leva but above 102.26 euro, so it is cut only if the conversion comes
        // before the bound. The kept leva payout stays 100.0 although the euro one is now 102.26.
        QTest::newRow("payout of a sold device: clamped to the converted sale price")
            << euroDay << 301 << int(PayOut) << 150.0 << 0.0 << "1|102.26|102.26|100.0|200.0|1|1";
        QTest::newRow("price change in euro")
            << euroDay << 300 << int(ChangePrices) << 55.0 << 110.0 << "1|55.0|110.0|100.0|200.0|0|0";
        // The sale price takes the converted payout, 51.13, while the kept leva sale price still
        // says 200.0.
        QTest::newRow("return: sold at the converted payout price")
            << euroDay << 300 << int(Return) << 0.0 << 0.0 << "1|51.13|51.13|100.0|200.0|1|1";
        QTest::newRow("annulment") << euroDay << 301 << int(Annul) << 0.0 << 0.0 << "1|51.13|102.26|100.0|200.0|0|0";
        // The same payout of 150 as on the euro day, but against a sale price of 200 leva it
        // stands uncut, and the columns for kept leva amounts stay empty.
        QTest::newRow("payout on the last leva day")
            << levaDay << 301 << int(PayOut) << 150.0 << 0.0 << "0|150.0|200.0|||1|1";
        QTest::newRow("sale on the last leva day")
            << levaDay << 300 << int(Sell) << 0.0 << 190.0 << "0|100.0|190.0|||0|1";
    }

    void stepsConvertALevaRecord()
    {
        QFETCH(QDate, day);
        QFETCH(int, dogNo);
        QFETCH(int, move);
        QFETCH(double, dlvPrice);
        QFETCH(double, salePrice);
        QFETCH(QString, row);
        insertLevaRecords();
        // Moved only after the records are in. One minute past midnight is enough: the day alone
        // decides whether the record is converted.
        Clock::set(QDateTime(day, QTime(0, 1)));
        // The second leva record serves as the control: converting one must leave the other in
        // leva.
        const QString other = amounts(dogNo == 300 ? 301 : 300);
        run(Move(move), *Consignments::findByContract(m_db, dogNo), dlvPrice, salePrice);
        QCOMPARE(amounts(dogNo), row);
        QCOMPARE(amounts(dogNo == 300 ? 301 : 300), other);
    }

    // The conversion and the step are one: a step that fails leaves the
    // record in leva as it was.
    void aFailedStepLeavesTheRecordInLeva_data()
    {
        QTest::addColumn<int>("dogNo");
        QTest::addColumn<int>("move");
        QTest::newRow("sale") << 300 << int(Sell);
        QTest::newRow("payout") << 300 << int(PayOut);
        // Uses contract 301 because there has to be a sale to annul; the two other steps start
        // from the unsold 300.
        QTest::newRow("annulment") << 301 << int(Annul);
    }

    void aFailedStepLeavesTheRecordInLeva()
    {
        QFETCH(int, dogNo);
        QFETCH(int, move);
        insertLevaRecords();
        Clock::set(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        // The trigger fires on any update that names saled or payed, whatever the values, while
        // one that sets only currency and amounts gets past it. ABORT undoes just the failing
        // statement, so a conversion written before it in the same transaction would remain unless
        // the whole transaction is rolled back.
        const QString before = amounts(dogNo);
        // What a full disk or a lost file would do to the step's own write.
        m_db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF saled, payed ON SndHand "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // One pair of amounts serves all three moves: the payout uses 51.13, the sale 102.26 and
        // the annulment neither.
        QVERIFY_THROWS_EXCEPTION(
            std::exception, run(Move(move), *Consignments::findByContract(m_db, dogNo), 51.13, 102.26));
        QCOMPARE(amounts(dogNo), before);
        // Makes sure the comparison above meant something: the record really began in leva, with
        // no kept amounts.
        QVERIFY(before.startsWith(QStringLiteral("0|100.0|200.0||")));
    }

    void payoutBound_data()
    {
        QTest::addColumn<bool>("saled");
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("clamped");
        QTest::newRow("sold, above the sale price") << true << 90.0 << 120.0 << 90.0;
        QTest::newRow("sold, at the sale price") << true << 90.0 << 90.0 << 90.0;
        QTest::newRow("sold, below") << true << 90.0 << 40.0 << 40.0;
        // The lower bound is zero: -5 becomes 0, not an error.
        QTest::newRow("negative") << true << 90.0 << -5.0 << 0.0;
        QTest::newRow("in the shop, no upper bound") << false << 90.0 << 5000.0 << 5000.0;
    }

    void payoutBound()
    {
        QFETCH(bool, saled);
        QFETCH(double, salePrice);
        QFETCH(double, amount);
        QFETCH(double, clamped);
        // Built by hand without a database, with only the two fields set that this table varies.
        Consignment record;
        record.saled = saled;
        record.salePrice = salePrice;
        QCOMPARE(ConsignmentMoves::clampPayout(record, amount), clamped);
        // The upper bound exists only for a sold device; for one in the shop there is none, not a
        // zero or a very large number.
        QCOMPARE(ConsignmentMoves::payoutBound(record).has_value(), saled);
    }

    void priceVerdict_data()
    {
        QTest::addColumn<double>("dlvPrice");
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<PriceVerdict>("verdict");
        QTest::newRow("sale above payout") << 100.0 << 150.0 << false << PriceVerdict::Accept;
        QTest::newRow("payout zero") << 0.0 << 150.0 << false << PriceVerdict::NotPositive;
        // A payout price of zero is refused before the lock is looked at; otherwise this row would
        // be accepted, since 150 is above 0.
        QTest::newRow("payout zero, even when locked") << 0.0 << 150.0 << true << PriceVerdict::NotPositive;
        QTest::newRow("equal, not paid out") << 100.0 << 100.0 << false << PriceVerdict::SaleNotAbove;
        // The same prices as in the row above: once the payout is locked, a sale price that is not
        // higher leads to a question instead of a refusal.
        QTest::newRow("equal, paid out: asked") << 100.0 << 100.0 << true << PriceVerdict::AskBelow;
        QTest::newRow("below, paid out: asked") << 100.0 << 80.0 << true << PriceVerdict::AskBelow;
        QTest::newRow("one stotinka above") << 100.0 << 100.01 << false << PriceVerdict::Accept;
        // As doubles the sum is slightly more than 0.3, yet to the stotinka both are 0.30, so the
        // verdict has to be the one for equal prices.
        QTest::newRow("0.1 + 0.2 against 0.3") << 0.1 + 0.2 << 0.3 << false << PriceVerdict::SaleNotAbove;
    }

    void priceVerdict()
    {
        QFETCH(double, dlvPrice);
        QFETCH(double, salePrice);
        QFETCH(bool, locked);
        QFETCH(PriceVerdict, verdict);
        QCOMPARE(ConsignmentMoves::priceVerdict(dlvPrice, salePrice, locked), verdict);
    }

    void payoutPriceLockedOncePaid()
    {
        // Contract 1 is in the shop and not paid out, as its price change row above shows with
        // 0|0; of the three contracts checked here only 2 is locked.
        QVERIFY(!ConsignmentMoves::payoutPriceLocked(*Consignments::findByContract(m_db, 1)));
        QVERIFY(ConsignmentMoves::payoutPriceLocked(*Consignments::findByContract(m_db, 2)));
        QVERIFY(!ConsignmentMoves::payoutPriceLocked(*Consignments::findByContract(m_db, 12)));
    }
};

// No window is opened here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestConsignmentMoves)
#include "test_consignment_moves.moc"
