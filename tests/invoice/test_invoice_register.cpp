/*
 * Checks the invoice register against a real database file, with the sqlcipher tool as a second
 * opinion. init builds and seeds a new database before a test or data row runs and cleanup closes
 * it, so what one test stores or deletes does not reach the next. The period and number queries
 * are turned into text by ids() and compared with what sql() gets from the tool on the same file.
 * figuresAsPrinted records InvoiceDocument objects and holds the list's rows and totals lines
 * against them, while the later tests mostly compare with fixed values.
 */
#include "Fixtures.h"
#include "InvoiceSample.h"
#include "common/Format.h"
#include "common/Money.h"
#include "grid/GridModel.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/InvoiceRecord.h"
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
    // Members are destroyed in reverse order, so the database goes first and the directory, which
    // deletes its files when destroyed, goes last. Swapping the two would remove the folder
    // beneath a database that might still be open.
    QTemporaryDir m_dir;
    Database m_db;

    // Runs a script on the file m_db has open. trimmed() drops the newline after the last row, so
    // the text lines up with ids(), which puts newlines only between values; with no rows both
    // sides are empty strings.
    QString sql(const QString &script)
    {
        return Fixtures::sqlcipher(m_db.path(), DatabaseKey::builtIn(), script).trimmed();
    }

    // The ids of a list in its order, as the tool prints them.
    static QString ids(const GridRows &rows)
    {
        // The ids are read through the model by key column and joined into one text, so a
        // comparison fails on a wrong order as well as on a missing or extra row.
        GridModel model;
        model.setColumns(InvoiceRegister::columns(true));
        model.setRows(rows);
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.rawValue(r, InvoiceRegister::keyColumn).toString();
        return out.join(QLatin1Char('\n'));
    }

    // Forty documents over the turn of the year 2025/2026, stored out of date
    // order now and then, numbers 1 to 40 and a few far above.
    void seed()
    {
        // One transaction covers all 42 inserts. It has to be committed before sql() is used,
        // because the tool reads the file on its own and would not see uncommitted rows.
        m_db.begin();
        for (int n = 1; n <= 40; ++n) {
            // 7 and 45 share no factor, so the forty dates all differ, from 11 December to 23
            // January. n = 6 gives 42 days, 21 January, but n = 7 gives 49 % 45 = 4, 14 December:
            // a higher number with an earlier date. Only n = 3 (21 days) falls on 31 December.
            const QDate date = QDate(2025, 12, 10).addDays((n * 7) % 45);
            // n % 3 gives the types 1, 2, 0 in turn, and typesAndColumns reads the first three
            // rows in that order.
            InvoiceSample::store(m_db, n, n % 3, date, QStringLiteral("Клиент %1").arg(n), 10.0 * n, 12.0 * n, 0);
        }
        // This number and the next both end in 12345, so a search by ending has two documents to
        // find while the full number must pick out one.
        InvoiceSample::store(m_db, 1012345, 0, QDate(2026, 1, 5), QStringLiteral("Далечен"), 50, 60, 0);
        InvoiceSample::store(m_db, 2212345, 2, QDate(2026, 1, 6), QStringLiteral("Друг"), 5, 6, 0);
        m_db.commit();
    }

private slots:
    // Qt Test calls this before every data row as well, not just once per test function. That is
    // why a test may empty FactData or add documents without restoring anything.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        seed();
    }

    // Runs after a failed test too, so the next init does not open a new file while m_db still
    // holds the previous one.
    void cleanup() { m_db.close(); }

    void period_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("across the changeover") << QDate(2025, 12, 20) << QDate(2026, 1, 10);
        // Both ends belong to the period: with from and to equal, the document of that day, number
        // 3, must still be found.
        QTest::newRow("one day") << QDate(2025, 12, 31) << QDate(2025, 12, 31);
        // An invalid QDate as the start stands for no lower bound.
        QTest::newRow("no start: everything up to the end") << QDate() << QDate(2026, 1, 3);
        QTest::newRow("nothing in it") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }

    void period()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The tool needs a literal where the register takes an invalid date. Dates are compared as
        // yyyy-MM-dd text, whose order is date order, and 0000-00-00 sorts below every seeded
        // date.
        const QString low = from.isValid() ? from.toString(Qt::ISODate) : QStringLiteral("0000-00-00");
        const QString expected = sql(QStringLiteral("SELECT id FROM FactData WHERE data BETWEEN '%1' AND '%2' "
                                                    "ORDER BY rowid;")
                                         .arg(low, to.toString(Qt::ISODate)));
        QCOMPARE(ids(InvoiceRegister::forPeriod(m_db, from, to)), expected);
    }

    // Every result above is the same whichever way the period is read; which
    // way it is read depends on how much of the table it holds.
    void longPeriodsAreReadInOnePass()
    {
        const auto scan = [this](const QDate &from, const QDate &to) {
            return PeriodScan::worthAScan(m_db, QStringLiteral("FactData"), QStringLiteral("data"), from, to);
        };
        // The first two periods take in all 42 seeded documents, one of them through an open
        // start; the last two hold one document and none. The answers hang on these shares, so a
        // change to the dates in seed() can turn them.
        QVERIFY(scan(QDate(2025, 1, 1), QDate(2026, 12, 31)));
        QVERIFY(scan(QDate(), QDate(2026, 12, 31)));
        QVERIFY(!scan(QDate(2025, 12, 31), QDate(2025, 12, 31)));
        QVERIFY(!scan(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    }

    void number_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("like"); // the same criterion for the tool; empty: refused
        // Refusal starts below three digits: 45 is turned away here and 017 is accepted further
        // down. An empty second column is what tells number() to expect a refusal.
        QTest::newRow("two digits are too few") << QStringLiteral("45") << QString();
        QTest::newRow("a star alone with a digit is too few") << QStringLiteral("*5") << QString();
        // Plain digits are the end of a number, as read off a paper.
        QTest::newRow("plain digits end the number") << QStringLiteral("12345") << QStringLiteral("%12345");
        QTest::newRow("three digits are enough") << QStringLiteral("017") << QStringLiteral("%017");
        QTest::newRow("a star counts") << QStringLiteral("*12345") << QStringLiteral("%12345");
        QTest::newRow("a whole number finds that one") << QStringLiteral("0000000017") << QStringLiteral("0000000017");
        // Matches 0000000030 to 0000000039, ten documents.
        QTest::newRow("the start of a number") << QStringLiteral("000000003*") << QStringLiteral("000000003%");
        // Matches 0000000020 to 0000000029 and also 0000000002, where the same five digits stand
        // at the very end.
        QTest::newRow("inside a number") << QStringLiteral("*00002*") << QStringLiteral("%00002%");
        QTest::newRow("no such number") << QStringLiteral("9999999999") << QStringLiteral("9999999999");
        QTest::newRow("a question mark is one character")
            << QStringLiteral("000000001?") << QStringLiteral("000000001_");
        QTest::newRow("question marks in plain digits") << QStringLiteral("??12345") << QStringLiteral("___12345");
        // Nothing but digits, stars and question marks reaches the query.
        QTest::newRow("a letter") << QStringLiteral("00000a0017") << QString();
        // In LIKE a percent sign is a wildcard, so passed on as typed this would find 0000000017.
        // An empty result shows that it was refused.
        QTest::newRow("a percent sign") << QStringLiteral("%0017") << QString();
    }

    void number()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, like);
        const GridRows rows = InvoiceRegister::byNumber(m_db, pattern);
        // searchable() and byNumber() have to agree: a pattern the first turns down must give no
        // rows from the second, and one with a LIKE counterpart must be accepted even if it finds
        // nothing, as 9999999999 does.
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
        // Without its leading zeros a number is still matched as an ending: 1012345 fits
        // 0001012345 but not 0002212345.
        QCOMPARE(InvoiceRegister::byNumber(m_db, QStringLiteral("1012345")).rowCount(), 1);
    }

    // The documents of a period whose recipient's name holds the typed part,
    // whatever its letter case.
    void clientCriterion()
    {
        InvoiceSample::store(m_db, 41, 0, QDate(2026, 1, 8), QStringLiteral("Сервиз Гама ООД"), 5, 6, 0);
        const GridRows rows
            = InvoiceRegister::forPeriod(m_db, QDate(2025, 12, 1), QDate(2026, 1, 31), QStringLiteral("гАМа"));
        // SQLite's own LIKE ignores case for ASCII letters only, so the tool is given the name in
        // its stored case, while the register has to match it from the mixed-case input.
        QCOMPARE(ids(rows),
            sql(QStringLiteral("SELECT id FROM FactData WHERE data BETWEEN '2025-12-01' AND '2026-01-31' "
                               "AND ClientName LIKE '%Гама%' ORDER BY rowid;")));
        QCOMPARE(rows.rowCount(), 1);
        // Eleven names hold the typed part: number 1 and numbers 10 to 19. All of them are dated
        // before the end of the period, and the start is open.
        QCOMPARE(
            InvoiceRegister::forPeriod(m_db, QDate(), QDate(2026, 1, 31), QStringLiteral("клиент 1")).rowCount(), 11);
    }

    // Every figure of the list is the one on the document's paper: base, VAT
    // and total as the editor worked them out, for totals whose third of a
    // cent the stored net loses, in both VAT modes, a credit note negative,
    // the annulled summed apart; the sums against the tool's own over what
    // was paid.
    void figuresAsPrinted()
    {
        // The seeded documents would enter the row count and the sums, so the list starts empty
        // and holds only what issue() records.
        m_db.exec(QStringLiteral("DELETE FROM FactData"));
        const QList<double> totals { 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10, 0.11, 0.12, 12.03,
            1234567.89 };
        // Keeps the document beside its database id, so that the figures computed in memory can
        // later be set against the row read back.
        struct Issued {
            qlonglong id;
            InvoiceDocument doc;
        };
        QList<Issued> issued;
        int n = 0;
        const auto issue = [&](bool vat, int type, double price, const QDate &date) {
            InvoiceDocument doc(vat, date);
            doc.setType(type);
            doc.post({ -1, QStringLiteral("Ремонт"), QStringLiteral("бр."), 1, price }, false);
            doc.recipient = { QStringLiteral("Клиент %1").arg(++n), QStringLiteral("Варна"),
                QStringLiteral("123456789"), QString(), QStringLiteral("BG123456789") };
            // Every second document is paid in two ways, so that the cash and bank sums differ.
            // For the 45.03 one the cash part is 45.03 / 3 = 15.01.
            if (n % 2 == 0) {
                doc.payment().setBankTicked(true);
                doc.payment().setCash(Money::round2(doc.total() / 3));
            }
            if (type != 0) {
                doc.amendedNumber = QStringLiteral("1");
                doc.amendedDate = date;
            }
            // On failure QVERIFY returns from the function it stands in, here the lambda: the test
            // is marked failed, but the loop goes on and issued gets no entry for that document.
            QVERIFY(InvoiceRecord::record(m_db, nullptr, doc));
            // The highest id is taken as that of the document just recorded, so nothing else may
            // be inserted between the two calls.
            issued.append({ m_db.scalar(QStringLiteral("SELECT max(id) FROM FactData")).toLongLong(), doc });
        };
        // The mode without VAT comes first, so issued.at(12) is the 12.03 document without VAT
        // that the last check looks up. Odd positions are dated on the last day in leva, even ones
        // on the first day in euro.
        for (bool vat : { false, true }) {
            for (int i = 0; i < totals.size(); ++i)
                issue(vat, 0, totals.at(i), i % 2 ? QDate(2025, 12, 31) : QDate(2026, 1, 1));
        }
        issue(true, 2, 10.03, QDate(2026, 1, 2));
        issue(false, 2, 0.03, QDate(2025, 12, 30));
        issue(false, 1, 0.09, QDate(2026, 1, 2));
        issue(false, 0, 45.03, QDate(2026, 1, 3));
        QVERIFY(InvoiceRegister::annul(m_db, issued.last().id, QDate(2026, 1, 4)));

        GridModel model;
        model.setColumns(InvoiceRegister::columns(false));
        model.setKeyColumn(InvoiceRegister::keyColumn);
        // Puts the annulled documents into totals lines of their own, under their own label.
        model.setTotalsSplit(InvoiceRegister::totalsColumn, InvoiceRegister::totalsAfter, InvoiceRegister::totalsLabel);
        model.setRows(InvoiceRegister::forPeriod(m_db, QDate(2025, 12, 1), QDate(2026, 1, 31)));
        QCOMPARE(model.dataRowCount(), issued.size());
        for (const Issued &i : issued) {
            const int row = model.rowOfKey(i.id);
            QVERIFY(row >= 0);
            const double sign = i.doc.type() == 2 ? -1 : 1;
            const QString what = QStringLiteral("%1 (%2)").arg(i.doc.total()).arg(i.doc.vatMode());
            // qFuzzyCompare works with a relative tolerance and is of no use when one side is
            // zero, as an amount can be here. Adding 1 to both sides keeps the comparison
            // meaningful for figures of a cent or less.
            QVERIFY2(
                qFuzzyCompare(1 + model.rawValue(row, QStringLiteral("sumDDS")).toDouble(), 1 + sign * i.doc.total()),
                qPrintable(what));
            // Without VAT the net column shows the full total, since there is no separate base to
            // show.
            const double net = i.doc.vatMode() ? i.doc.base() : i.doc.total();
            QVERIFY2(qFuzzyCompare(1 + model.rawValue(row, QStringLiteral("endSum")).toDouble(), 1 + sign * net),
                qPrintable(what));
            QVERIFY2(qFuzzyCompare(1 + model.rawValue(row, QStringLiteral("vat")).toDouble(), 1 + sign * i.doc.vat()),
                qPrintable(what));
        }

        // The valid documents' lines first, leva then euro, then the annulled.
        const QString expected = sql(QStringLiteral(
            "SELECT printf('%.2f|%.2f|%.2f', sum(s * (sumCash + sumBank)), sum(s * sumBank), sum(s * sumCash)) "
            "FROM (SELECT *, CASE idType WHEN 2 THEN -1 ELSE 1 END AS s FROM FactData) "
            "GROUP BY coalesce(Anulated, 0), data >= '2026-01-01' ORDER BY coalesce(Anulated, 0), data >= "
            "'2026-01-01';"));
        QStringList lines;
        const auto column = [&model](const char *key) { return model.columnOf(QLatin1String(key)); };
        for (int line = 0; line < model.totalLineCount(); ++line) {
            lines << QStringLiteral("%1|%2|%3")
                         .arg(model.total(column("sumDDS"), line).toDouble(), 0, 'f', 2)
                         .arg(model.total(column("sumBank"), line).toDouble(), 0, 'f', 2)
                         .arg(model.total(column("sumCash"), line).toDouble(), 0, 'f', 2);
        }
        QCOMPARE(lines.join(QLatin1Char('\n')), expected);
        // Three lines, not four: the one annulled document is dated 3 January 2026, so there is no
        // line for annulled documents in leva.
        QCOMPARE(model.totalLineCount(), 3);
        QCOMPARE(model.totalText(column("ClientName"), 0), QStringLiteral("Общо"));
        QCOMPARE(model.totalText(column("currency"), 0), QStringLiteral("BGN"));
        QCOMPARE(model.totalText(column("currency"), 1), QStringLiteral("EUR"));
        QCOMPARE(model.totalText(column("ClientName"), 2), QStringLiteral("Анулирани"));
        QCOMPARE(model.totalText(column("sumDDS"), 2), Format::formatMoney(45.03) + QStringLiteral(" €"));
        // The one figure the stored net used to lose: 12,03 without VAT.
        const int twelve = model.rowOfKey(issued.at(12).id);
        // Rounding the net to cents would miss this figure: 12.03 / 1.2 = 10.025, and neither
        // 10.02 nor 10.03 times 1.2 rounds back to 12.03 (12.02 and 12.04).
        QCOMPARE(model.displayText(twelve, column("sumDDS")), Format::formatMoney(12.03));
    }

    void derivedValues_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::newRow("net 100,00 is 120,00") << 100.0 << QDate(2026, 3, 15) << 120.0 << 1;
        // 10.44 × 1.2 = 12.528, rounded to 12.53. This row and the next differ only by one day, so
        // the amount must stay the same while the currency changes from 0 to 1.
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
        // The two amounts after the net are zero, so the expected total can only have been derived
        // from the net.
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
        QCOMPARE(model.headerData(type, Qt::Horizontal).toString(), QStringLiteral("Вид документ"));
        QStringList seen;
        // The rows come in the order they were stored, so these are numbers 1, 2 and 3 with types
        // 1, 2 and 0.
        for (int r = 0; r < 3; ++r)
            seen << model.displayText(r, type);
        QCOMPARE(seen,
            QStringList({ QStringLiteral("Дебитно известие"), QStringLiteral("Кредитно известие"),
                QStringLiteral("Фактура") }));
        // A VAT-registered firm does not see the net column; the others see it.
        QVERIFY(!model.column(model.columnOf(QStringLiteral("endSum"))).visible);
        // The position found in the VAT set is used to index the other set, which works only while
        // both keep endSum in the same place.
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
        // idFact holds the document's number, 600, and not the database id that the other queries
        // here use.
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM FactStocks WHERE idFact = 600;")), QStringLiteral("1"));
        // The second call carries another date, so if it did get through, the note would read
        // 16.03.2026 instead of 15.03.2026.
        QVERIFY(!InvoiceRegister::annul(m_db, id, QDate(2026, 3, 16)));
        QCOMPARE(sql(QStringLiteral("SELECT Deleted FROM FactData WHERE id = %1;").arg(id)),
            QStringLiteral("Анулирана на 15.03.2026"));
        QVERIFY(InvoiceRegister::header(m_db, id)->annulled);

        // Still listed and summed, with its note for the preview line.
        GridModel model;
        model.setColumns(InvoiceRegister::columns(true));
        model.setPreviewColumn(InvoiceRegister::previewColumn);
        model.setRows(InvoiceRegister::forPeriod(m_db, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.previewText(0), QStringLiteral("Анулирана на 15.03.2026"));
        QCOMPARE(model.displayText(0, model.columnOf(QStringLiteral("Anulated"))), QStringLiteral("\u2713"));
        // No totals split is set on this model, so the annulled amount lands in the ordinary
        // total. Seeded dates end in January, which leaves this document alone in March.
        QCOMPARE(model.total(model.columnOf(QStringLiteral("sumDDS"))).toDouble(), 120.0);
    }

    void linesOfTheHeader()
    {
        const qlonglong id = InvoiceSample::store(m_db, 700, 0, QDate(2026, 4, 1), QStringLiteral("С редове"), 0, 0, 0,
            { { QStringLiteral("Кабел"), 3, 2.5 }, { QStringLiteral("Труд"), 1, 40 } });
        // A line of the same number but another text number belongs elsewhere.
        m_db.insert(QStringLiteral("FactStocks"),
            { { QStringLiteral("idFact"), 700 }, { QStringLiteral("FactNo"), QStringLiteral("0000000701") },
                { QStringLiteral("Stooka"), QStringLiteral("Чужд") } });
        GridModel model;
        model.setColumns(InvoiceRegister::lineColumns());
        // Lines are looked up from the header, where both the number and its text form must match.
        // The foreign line shares idFact 700 but carries 0000000701, so two rows are expected, not
        // three.
        model.setRows(InvoiceRegister::lines(m_db, *InvoiceRegister::header(m_db, id)));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rawValue(0, QStringLiteral("Stooka")).toString(), QStringLiteral("Кабел"));
        QCOMPARE(model.rawValue(0, QStringLiteral("Suma")).toDouble(), 7.5);
        QCOMPARE(model.total(model.columnOf(QStringLiteral("Suma"))).toDouble(), 47.5);

        // Each line's sum to the cent, as printed: three at 1,183 make 3,55,
        // and so does the base of the paper.
        const qlonglong odd = InvoiceSample::store(m_db, 701, 0, QDate(2026, 4, 1), QStringLiteral("Дробни"), 0, 0, 0,
            { { QStringLiteral("Винт"), 3, 1.183 } });
        model.setRows(InvoiceRegister::lines(m_db, *InvoiceRegister::header(m_db, odd)));
        // 3 × 1.183 = 3.549, which becomes 3.55 in the line itself and not just in its display.
        QCOMPARE(model.rawValue(0, QStringLiteral("Suma")).toDouble(), 3.55);
        QCOMPARE(model.totalText(model.columnOf(QStringLiteral("Suma"))), Format::formatMoney(3.55));
    }
};

// Needs no GUI application, as the models are only asked for values and texts. The moc include
// below is required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestInvoiceRegister)
#include "test_invoice_register.moc"
