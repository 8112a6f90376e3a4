/*
 * Checks register queries, annulment and line lookup end to end on an encrypted database in a
 * temporary folder. Before a test function or data row runs, init() makes the database and seed()
 * commits a known set of documents; cleanup() closes it again. Results pass through a GridModel,
 * so column definitions, raw values, display texts and totals are tested along with the queries.
 * Expected values come either from sql(), which reads the same file through the external tool, or
 * from figures worked out from the seed, so changing the seed can break several tests.
 */
#include "Fixtures.h"
#include "InvoiceSample.h"
#include "grid/GridModel.h"
#include "invoice/InvoiceRegister.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/PeriodScan.h"

#include <QTemporaryDir>
#include <QTest>

// The register's queries against the real database, each compared with what the
// sqlcipher tool finds for the same criteria written another way.
class TestInvoiceRegister : public QObject {
    Q_OBJECT

private:
    // Declared before the database so that it is destroyed after it: members go in reverse order,
    // and the folder is deleted with this object.
    QTemporaryDir m_dir;
    Database m_db;

    // Runs a script in the external tool on the test's own file. The tool sees committed rows
    // only. Trimming drops the final newline, so a query without hits gives an empty string, which
    // is also what ids() returns for an empty list.
    QString sql(const QString &script)
    {
        return Fixtures::sqlcipher(m_db.path(), DatabaseKey::builtIn(), script).trimmed();
    }

    // The ids of a list in its order, as the tool prints them.
    static QString ids(const GridRows &rows)
    {
        GridModel model;
        model.setColumns(InvoiceRegister::columns(true));
        model.setRows(rows);
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.rawValue(r, InvoiceRegister::keyColumn).toString();
        // One id per line is the tool's layout for a single-column query, so the two texts can be
        // compared directly, order included.
        return out.join(QLatin1Char('\n'));
    }

    // Forty documents over the turn of the year 2025/2026, stored out of date
    // order now and then, numbers 1 to 40 and a few far above.
    void seed()
    {
        m_db.begin();
        for (int n = 1; n <= 40; ++n) {
            // Steps of 7 modulo 45 give forty different dates from 2025-12-11 to 2026-01-23. They
            // wrap now and then: number 6 falls on 2026-01-21, number 7 on 2025-12-14. Number 3 is
            // the one document on 2025-12-31.
            const QDate date = QDate(2025, 12, 10).addDays((n * 7) % 45);
            InvoiceSample::store(m_db, n, n % 3, date, QStringLiteral("Клиент %1").arg(n), 10.0 * n, 12.0 * n, 0);
        }
        // This number and the next both end in 12345, so a search for that ending has two hits
        // while the whole number has one.
        InvoiceSample::store(m_db, 1012345, 0, QDate(2026, 1, 5), QStringLiteral("Далечен"), 50, 60, 0);
        InvoiceSample::store(m_db, 2212345, 2, QDate(2026, 1, 6), QStringLiteral("Друг"), 5, 6, 0);
        m_db.commit();
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so documents
    // stored by one test do not show up in the counts of the next.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        seed();
    }

    // Runs after a failed check too, so the file is closed before init() opens another one.
    void cleanup() { m_db.close(); }

    void period_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("across the changeover") << QDate(2025, 12, 20) << QDate(2026, 1, 10);
        QTest::newRow("one day") << QDate(2025, 12, 31) << QDate(2025, 12, 31);
        QTest::newRow("no start: everything up to the end") << QDate() << QDate(2026, 1, 3);
        QTest::newRow("nothing in it") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }

    void period()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // ISO dates sort correctly as text, and this lower bound lies before any real date, so a
        // missing start becomes an open one. BETWEEN includes both end days.
        const QString low = from.isValid() ? from.toString(Qt::ISODate) : QStringLiteral("0000-00-00");
        const QString expected = sql(QStringLiteral("SELECT id FROM FactData WHERE data BETWEEN '%1' AND '%2' "
                                                    "ORDER BY rowid;")
                                         .arg(low, to.toString(Qt::ISODate)));
        // The order is part of the check: rows must come in rowid order, the order of storing,
        // which differs from date order in the seed.
        QCOMPARE(ids(InvoiceRegister::forPeriod(m_db, from, to)), expected);
    }

    // Every result above is the same whichever way the period is read; which
    // way it is read depends on how much of the table it holds.
    void longPeriodsAreReadInOnePass()
    {
        const auto scan = [this](const QDate &from, const QDate &to) {
            return PeriodScan::worthAScan(m_db, QStringLiteral("FactData"), QStringLiteral("data"), from, to);
        };
        // Of the 42 seeded documents the first two periods hold all, the third holds one and the
        // last none; the first two must choose the scan and the others must not.
        QVERIFY(scan(QDate(2025, 1, 1), QDate(2026, 12, 31)));
        QVERIFY(scan(QDate(), QDate(2026, 12, 31)));
        QVERIFY(!scan(QDate(2025, 12, 31), QDate(2025, 12, 31)));
        QVERIFY(!scan(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    }

    void number_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("like"); // the same criterion for the tool; empty: refused
        QTest::newRow("five characters are too few") << QStringLiteral("12345") << QString();
        QTest::newRow("a star counts") << QStringLiteral("*12345") << QStringLiteral("%12345");
        QTest::newRow("a whole number finds that one") << QStringLiteral("0000000017") << QStringLiteral("0000000017");
        // Matches 30 to 39 but not 3, whose ten-digit form has a zero in the ninth place.
        QTest::newRow("the start of a number") << QStringLiteral("000000003*") << QStringLiteral("000000003%");
        // Matches 2 and 20 to 29, since the digits may stand anywhere in the padded number.
        QTest::newRow("inside a number") << QStringLiteral("*00002*") << QStringLiteral("%00002%");
        QTest::newRow("no such number") << QStringLiteral("9999999999") << QStringLiteral("9999999999");
        // Nothing but digits and stars reaches the query.
        QTest::newRow("a letter") << QStringLiteral("00000a0017") << QString();
        QTest::newRow("a question mark") << QStringLiteral("000000001?") << QString();
    }

    void number()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, like);
        const GridRows rows = InvoiceRegister::byNumber(m_db, pattern);
        // A refused pattern and a valid one without hits both give no rows; searchable() tells
        // them apart. 9999999999 is searchable and finds nothing.
        QCOMPARE(InvoiceRegister::searchable(pattern), !like.isEmpty());
        if (like.isEmpty()) {
            QCOMPARE(rows.rowCount(), 0);
            return;
        }
        QCOMPARE(
            ids(rows), sql(QStringLiteral("SELECT id FROM FactData WHERE FactNo LIKE '%1' ORDER BY rowid;").arg(like)));
    }

    void wholeNumberFindsOne()
    {
        QCOMPARE(InvoiceRegister::byNumber(m_db, QStringLiteral("0001012345")).rowCount(), 1);
        QCOMPARE(InvoiceRegister::byNumber(m_db, QStringLiteral("*12345")).rowCount(), 2);
    }

    void derivedValues_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::newRow("net 100,00 is 120,00") << 100.0 << QDate(2026, 3, 15) << 120.0 << 1;
        // 10.44 plus 20 % is 12.528, so the expected 12.53 also checks rounding to two places.
        // This row and the next differ by one day, which switches the unit from 0 to 1.
        QTest::newRow("the last day in leva") << 10.44 << QDate(2025, 12, 31) << 12.53 << 0;
        QTest::newRow("the first day in euro") << 10.44 << QDate(2026, 1, 1) << 12.53 << 1;
        // A total of 15,03 stored without VAT as 12,525: back to 15,03.
        QTest::newRow("stored without VAT registration") << 12.525 << QDate(2026, 2, 2) << 15.03 << 1;
    }

    void derivedValues()
    {
        QFETCH(double, net);
        QFETCH(QDate, date);
        QFETCH(double, value);
        QFETCH(int, unit);
        // The amount after the net is stored as 0, so the expected sumDDS has to be worked out
        // from the net. Number 500 is not used by the seed.
        const qlonglong id = InvoiceSample::store(m_db, 500, 0, date, QStringLiteral("Х"), net, 0, 0);
        GridModel model;
        model.setColumns(InvoiceRegister::columns(false));
        model.setRows(InvoiceRegister::byId(m_db, id));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rawValue(0, QStringLiteral("sumDDS")).toDouble(), value);
        QCOMPARE(model.rawValue(0, InvoiceRegister::currencyColumn).toInt(), unit);
        QCOMPARE(model.displayText(0, model.columnOf(InvoiceRegister::currencyColumn)),
            unit == 1 ? QStringLiteral("EUR") : QStringLiteral("BGN"));
    }

    void typesAndColumns()
    {
        GridModel model;
        model.setColumns(InvoiceRegister::columns(true));
        model.setRows(InvoiceRegister::forPeriod(m_db, QDate(2025, 1, 1), QDate(2026, 12, 31)));
        const int type = model.columnOf(QStringLiteral("idType"));
        QCOMPARE(model.headerData(type, Qt::Horizontal).toString(), QStringLiteral("idType"));
        QStringList seen;
        // Rows come in storing order, so these are numbers 1, 2 and 3 with types 1, 2 and 0.
        for (int r = 0; r < 3; ++r)
            seen << model.displayText(r, type);
        QCOMPARE(seen,
            QStringList({ QStringLiteral("Дебитно известие"), QStringLiteral("Кредитно известие"),
                QStringLiteral("Фактура") }));
        // A VAT-registered firm does not see the net column; the others see it.
        QVERIFY(!model.column(model.columnOf(QStringLiteral("endSum"))).visible);
        // The index comes from the list built with true, so both lists must keep this column in
        // the same place.
        QVERIFY(InvoiceRegister::columns(false).at(model.columnOf(QStringLiteral("endSum"))).visible);
    }

    void annulment()
    {
        const qlonglong id = InvoiceSample::store(m_db, 600, 0, QDate(2026, 3, 2), QStringLiteral("Анулиран"), 100, 120,
            0, { { QStringLiteral("Ремонт"), 1, 100 } });
        const QString before
            = sql(QStringLiteral("SELECT FactNo, endSum, sumCash FROM FactData WHERE id = %1;").arg(id));
        QVERIFY(InvoiceRegister::annul(m_db, id, QDate(2026, 3, 15)));
        QCOMPARE(sql(QStringLiteral("SELECT Anulated, Deleted FROM FactData WHERE id = %1;").arg(id)),
            QStringLiteral("1|Анулирана на 15.03.2026"));
        // Number, amounts and lines stay; there is no second annulment.
        QCOMPARE(sql(QStringLiteral("SELECT FactNo, endSum, sumCash FROM FactData WHERE id = %1;").arg(id)), before);
        // Lines refer to their document by its number, 600, not by the row id that store()
        // returned.
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM FactStocks WHERE idFact = 600;")), QStringLiteral("1"));
        // The second attempt carries a later date, so an overwritten note would show in the next
        // check.
        QVERIFY(!InvoiceRegister::annul(m_db, id, QDate(2026, 3, 16)));
        QCOMPARE(sql(QStringLiteral("SELECT Deleted FROM FactData WHERE id = %1;").arg(id)),
            QStringLiteral("Анулирана на 15.03.2026"));
        QVERIFY(InvoiceRegister::header(m_db, id)->annulled);

        // Still listed and summed, with its note for the preview line.
        GridModel model;
        model.setColumns(InvoiceRegister::columns(true));
        model.setPreviewColumn(InvoiceRegister::previewColumn);
        model.setRows(InvoiceRegister::forPeriod(m_db, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        // The seed ends in January 2026, so March holds this document alone and the total below is
        // its own 120.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.previewText(0), QStringLiteral("Анулирана на 15.03.2026"));
        QCOMPARE(model.displayText(0, model.columnOf(QStringLiteral("Anulated"))), QStringLiteral("\u2713"));
        QCOMPARE(model.total(model.columnOf(QStringLiteral("sumDDS"))).toDouble(), 120.0);
    }

    void linesOfTheHeader()
    {
        // The lines give 3 × 2.5 = 7.5 and 1 × 40 = 40, hence the total of 47.5 below, although
        // the document's own amounts are stored as 0.
        const qlonglong id = InvoiceSample::store(m_db, 700, 0, QDate(2026, 4, 1), QStringLiteral("С редове"), 0, 0, 0,
            { { QStringLiteral("Кабел"), 3, 2.5 }, { QStringLiteral("Труд"), 1, 40 } });
        // A line of the same number but another text number belongs elsewhere.
        m_db.insert(QStringLiteral("FactStocks"),
            { { QStringLiteral("idFact"), 700 }, { QStringLiteral("FactNo"), QStringLiteral("0000000701") },
                { QStringLiteral("Stooka"), QStringLiteral("Чужд") } });
        GridModel model;
        model.setColumns(InvoiceRegister::lineColumns());
        // The header supplies what the lines are matched on. Matching idFact alone would return
        // three rows here, the extra one included.
        model.setRows(InvoiceRegister::lines(m_db, *InvoiceRegister::header(m_db, id)));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rawValue(0, QStringLiteral("Stooka")).toString(), QStringLiteral("Кабел"));
        QCOMPARE(model.rawValue(0, QStringLiteral("Suma")).toDouble(), 7.5);
        QCOMPARE(model.total(model.columnOf(QStringLiteral("Suma"))).toDouble(), 47.5);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestInvoiceRegister)
#include "test_invoice_register.moc"
