/*
 * Checks how a consignment's flags and payout date decide its state and permitted moves, how
 * contract numbers are chosen, and how a stored row is loaded. The state table works on records
 * built in memory, while the other tests insert rows into m_db and read them back. init() and
 * cleanup() surround every test and every table row with a newly made database, so no test sees
 * rows left by another.
 */
#include "Fixtures.h"
#include "secondhand/Consignment.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

using ConsignmentState::State;

// Lets the enum travel through QVariant, which addColumn<State>() and QFETCH need.
Q_DECLARE_METATYPE(ConsignmentState::State)

class TestConsignment : public QObject {
    Q_OBJECT

private:
    // Declared before the database so that it is destroyed after it: the folder is removed only
    // once the Database object is gone.
    QTemporaryDir m_dir;
    Database m_db;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
    }

    // Closes the file before the next init() prepares the same "data" folder again.
    void cleanup() { m_db.close(); }

    // Moves holds one digit per permission, 1 for allowed. "010100" for a sold device means that
    // only paying out and annulling the sale are open.
    void states_data()
    {
        QTest::addColumn<bool>("saled");
        QTest::addColumn<bool>("payed");
        QTest::addColumn<QDate>("paidOn");
        QTest::addColumn<State>("state");
        // sell, pay out, return, annul, change the sale price, change the payout price
        QTest::addColumn<QString>("moves");

        const QDate day(2026, 3, 2);
        QTest::newRow("in the shop") << false << false << QDate() << State::InShop << "111011";
        QTest::newRow("in the shop, paid out") << false << true << day << State::InShopPaidOut << "100010";
        QTest::newRow("sold") << true << false << QDate() << State::Sold << "010100";
        QTest::newRow("sold, paid out") << true << true << day << State::SoldPaidOut << "000100";
        // Differs from the sold and paid out row only in its missing payout date, which is what
        // makes it a return.
        QTest::newRow("returned") << true << true << QDate() << State::Returned << "000100";
    }

    void states()
    {
        QFETCH(bool, saled);
        QFETCH(bool, payed);
        QFETCH(QDate, paidOn);
        QFETCH(State, state);
        QFETCH(QString, moves);
        Consignment record;
        record.saled = saled;
        record.payed = payed;
        record.datePay = paidOn;
        QCOMPARE(ConsignmentState::of(record), state);
        // The digits must be joined in the order named at the moves column. Comparing one string
        // shows all six permissions at once when a row fails.
        const QString allowed = QString::number(ConsignmentState::canSell(record))
            + QString::number(ConsignmentState::canPayOut(record))
            + QString::number(ConsignmentState::canReturn(record))
            + QString::number(ConsignmentState::canAnnulSale(record))
            + QString::number(ConsignmentState::canChangeSalePrice(record))
            + QString::number(ConsignmentState::canChangePayoutPrice(record));
        QCOMPARE(allowed, moves);
    }

    void contractNumbers()
    {
        // With no rows yet, numbering starts at 1.
        QCOMPARE(Consignments::nextContractNumber(m_db), 1);
        QVERIFY(!Consignments::contractNumberTaken(m_db, 1));
        // Lower free numbers are not reused: the next is above the largest.
        for (int no : { 3, 7 })
            m_db.insert(QStringLiteral("SndHand"), { { QStringLiteral("DogNo"), no } });
        QCOMPARE(Consignments::nextContractNumber(m_db), 8);
        QVERIFY(Consignments::contractNumberTaken(m_db, 7));
        // The gap at 5 still counts as free, although nextContractNumber() passes over it to 8.
        QVERIFY(!Consignments::contractNumberTaken(m_db, 5));
    }

    // A row written by an older program may leave flags and dates empty.
    void loadReadsEmptyFlagsAsFalse()
    {
        // The insert returns the row's id, which load() takes; findByContract() searches by DogNo
        // instead. The flags and DateSale are left out so that they stay null.
        const qlonglong id = m_db.insert(QStringLiteral("SndHand"),
            { { QStringLiteral("DogNo"), 12 }, { QStringLiteral("DlvNames"), QStringLiteral("Мария Иванова") },
                { QStringLiteral("SalePrice"), 150.5 }, { QStringLiteral("DateGet"), QDate(2025, 12, 31) } });
        const std::optional<Consignment> record = Consignment::load(m_db, id);
        QVERIFY(record);
        QCOMPARE(record->dogNo, 12);
        QCOMPARE(record->dlvNames, QStringLiteral("Мария Иванова"));
        QCOMPARE(record->salePrice, 150.5);
        QCOMPARE(record->dateGet, QDate(2025, 12, 31));
        QVERIFY(!record->dateSale.isValid());
        QVERIFY(!record->saled && !record->payed);
        QCOMPARE(ConsignmentState::of(*record), State::InShop);
        QCOMPARE(Consignments::findByContract(m_db, 12)->id, id);
        QVERIFY(!Consignments::findByContract(m_db, 13));
        // Only one row exists, so the following id belongs to none and load() returns an empty
        // optional.
        QVERIFY(!Consignment::load(m_db, id + 1));
    }
};

QTEST_GUILESS_MAIN(TestConsignment)
#include "test_consignment.moc"
