/*
 * Runs SchemaUpgrade::run() against real keyed database files and checks what it leaves behind.
 * Before each case init() opens a new file at one fixed path; the case then fills it with tables
 * of an old layout or puts a ready-made file with the program's schema in its place, runs the
 * upgrade and reads the result back through the same Database object. Cases that must prove
 * nothing was written close the database and compare hashes of the file from before and after. One
 * case also opens the file with the separate sqlcipher tool, which lacks the functions the program
 * adds to its own connections.
 */
#include "Fixtures.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SchemaUpgrade.h"
#include "store/StoreError.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A database as an early version of the program left it: invoices numbered
// only by text, no payment split, no VAT fields, no bank accounts table.
void makeOldDatabase(Database &db, bool withSumBank)
{
    db.exec(
        QStringLiteral("CREATE TABLE serv_orders (idPor INTEGER PRIMARY KEY, ClientNames VARCHAR(40), Suma DOUBLE)"));
    db.exec(QStringLiteral("CREATE TABLE Services (id INTEGER PRIMARY KEY, Name VARCHAR(35))"));
    db.exec(QStringLiteral("CREATE TABLE Shop (id INTEGER, Shop VARCHAR(30), Firm VARCHAR(35))"));
    db.exec(QStringLiteral("CREATE TABLE Clients (id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(30) NOT NULL)"));
    // The two forms differ only in sumBank. The field decides how the cash part of an invoice is
    // worked out: with it, EndSum less sumBank; without it, the whole EndSum.
    db.exec(withSumBank ? QStringLiteral(
                "CREATE TABLE FactData (id INTEGER PRIMARY KEY AUTOINCREMENT, FactNo VARCHAR(10) NOT NULL, "
                "EndSum DOUBLE, sumBank DOUBLE, Deleted VARCHAR(25))")
                        : QStringLiteral(
                            "CREATE TABLE FactData (id INTEGER PRIMARY KEY AUTOINCREMENT, FactNo VARCHAR(10) NOT NULL, "
                            "EndSum DOUBLE, Deleted VARCHAR(25))"));
    db.exec(QStringLiteral(
        "CREATE TABLE FactStocks (id INTEGER PRIMARY KEY AUTOINCREMENT, FactNo VARCHAR(10), Stooka VARCHAR(50))"));
    // Allows one row per text number in FactStocks. The upgrade has to drop this index, which
    // oldDatabaseBroughtUpToDate() checks.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX FactNo ON FactStocks (FactNo)"));
    db.exec(QStringLiteral("INSERT INTO Services VALUES (0, 'Собствен сервиз')"));
}

// Collects the first field of each row in the order the query yields them, so a query with several
// rows needs an ORDER BY to be compared with a fixed list. A NULL stays in the list as a null
// QVariant.
QVariantList column(Database &db, const QString &sql)
{
    QVariantList values;
    Statement st = db.prepare(sql);
    while (st.step())
        values << st.value(0);
    return values;
}

// One text for the whole schema, to be compared before and after. SQLite keeps no SQL for the
// indexes it makes itself, so coalesce() puts their name there; without it they would show only as
// blank lines. Sorting by name keeps the text independent of the order of creation.
QString schemaText(Database &db)
{
    QStringList all;
    for (const QVariant &v : column(db, QStringLiteral("SELECT coalesce(sql, name) FROM sqlite_master ORDER BY name")))
        all << v.toString();
    return all.join(QLatin1Char('\n'));
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so all cases share the folder and the file name in it.
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;

private slots:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("old.mdb"));
        // The previous case left its file under the same name; without this its tables would still
        // be there and makeOldDatabase() would fail on CREATE TABLE.
        QFile::remove(m_path);
        m_db.open(m_path, DatabaseKey::builtIn(), true);
    }

    // Qt Test calls this after a failed case too, so the file is closed before the next init()
    // removes it. Some cases have already closed the database themselves, so close() must bear a
    // second call.
    void cleanup() { m_db.close(); }

    void oldDatabaseBroughtUpToDate()
    {
        makeOldDatabase(m_db, true);
        // Each row stands for one case: both sums known; no bank sum and a cancellation note; no
        // end sum and a note of another kind; equal sums and an empty note. The last number, 7, is
        // lower than the earlier ones, so ordering by id and by number give different lists.
        m_db.exec(QStringLiteral("INSERT INTO FactData (FactNo, EndSum, sumBank, Deleted) VALUES "
                                 "('0000000123', 100.5, 40, NULL), "
                                 "('0000000124', 80, NULL, 'Анулирана на 01.02.2005'), "
                                 "('0000000125', NULL, 10, 'бележка'), "
                                 "('0000000007', 10, 10, '')"));
        m_db.exec(QStringLiteral(
            "INSERT INTO FactStocks (FactNo, Stooka) VALUES ('0000000123', 'Ремонт'), ('0000000124', 'Части')"));
        m_db.exec(QStringLiteral("INSERT INTO Shop (id, Shop) VALUES (1, 'Витоша')"));

        SchemaUpgrade::run(m_db);

        QVERIFY(m_db.hasTable(QStringLiteral("NewBank")));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM NewBank")).toInt(), 0);
        QCOMPARE(m_db.fields(QStringLiteral("NewBank")), (QStringList { "id", "Bank", "IBAN", "BIC", "DDS" }));
        // The mark of the last invoice number, empty: the stored numbers speak for themselves.
        QCOMPARE(m_db.fields(QStringLiteral("FactIssued")), (QStringList { "id", "idFact" }));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM FactIssued")).toInt(), 0);

        // The text number becomes an integer and loses its leading zeros: '0000000123' gives 123
        // and '0000000007' gives 7.
        QCOMPARE(column(m_db, QStringLiteral("SELECT idFact FROM FactData ORDER BY id")),
            (QVariantList { 123, 124, 125, 7 }));
        // Cash is EndSum less sumBank: 100.5 - 40 = 60.5 and 10 - 10 = 0. Where either sum is NULL
        // the result stays NULL and is not taken for zero, as in the second and third rows.
        QCOMPARE(column(m_db, QStringLiteral("SELECT sumCash FROM FactData ORDER BY id")),
            (QVariantList { 60.5, QVariant(), QVariant(), 0.0 }));
        // Only the note that starts with the word for "cancelled" sets the flag; another note, an
        // empty one or NULL gives 0.
        QCOMPARE(
            column(m_db, QStringLiteral("SELECT Anulated FROM FactData ORDER BY id")), (QVariantList { 0, 1, 0, 0 }));
        // In SQL, joining with NULL gives NULL, so "0/0" proves at once that both new fields are
        // filled with 0 and not left empty.
        QCOMPARE(column(m_db, QStringLiteral("SELECT idBank || '/' || idType FROM FactData ORDER BY id")),
            (QVariantList { "0/0", "0/0", "0/0", "0/0" }));
        QVERIFY(m_db.hasField(QStringLiteral("FactData"), QStringLiteral("idClient"), Qt::CaseSensitive));
        QVERIFY(m_db.hasField(QStringLiteral("FactData"), QStringLiteral("clientVat"), Qt::CaseSensitive));
        QCOMPARE(
            column(m_db, QStringLiteral("SELECT idFact FROM FactStocks ORDER BY id")), (QVariantList { 123, 124 }));

        QVERIFY(m_db.hasField(QStringLiteral("Clients"), QStringLiteral("Contact"), Qt::CaseSensitive));
        QVERIFY(m_db.hasField(QStringLiteral("Clients"), QStringLiteral("Vat"), Qt::CaseSensitive));
        QVERIFY(m_db.hasField(QStringLiteral("Shop"), QStringLiteral("Vat"), Qt::CaseSensitive));
        QCOMPARE(column(m_db, QStringLiteral("SELECT Shop || ':' || DDS FROM Shop")), (QVariantList { "Витоша:1" }));
        QVERIFY(m_db.hasField(QStringLiteral("serv_orders"), QStringLiteral("InnerValue"), Qt::CaseSensitive));
        QVERIFY(!m_db.hasIndex(QStringLiteral("FactStocks"), QStringLiteral("FactNo")));
        QVERIFY(!m_db.inTransaction());
    }

    // With no sumBank to subtract, 55.5 goes to cash whole, and an unknown EndSum stays unknown.
    void withoutSumBankCashIsTheWholeSum()
    {
        makeOldDatabase(m_db, false);
        m_db.exec(
            QStringLiteral("INSERT INTO FactData (FactNo, EndSum) VALUES ('0000000001', 55.5), ('0000000002', NULL)"));
        SchemaUpgrade::run(m_db);
        QCOMPARE(column(m_db, QStringLiteral("SELECT sumCash FROM FactData ORDER BY id")),
            (QVariantList { 55.5, QVariant() }));
        // An empty Shop table gets its one record, registered for VAT.
        QCOMPARE(column(m_db, QStringLiteral("SELECT DDS FROM Shop")), (QVariantList { 1 }));
    }

    // A document number that is no number stops the upgrade, and nothing of
    // it stays behind: not the fields, not the rows, not the new table.
    void failedUpgradeLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("factNo");
        // SQLite's own CAST would read "12A" as 12 and the empty text as 0, so these rows fail
        // only if the upgrade checks the whole text.
        QTest::newRow("header") << "FactData"
                                << "12A";
        // Here the FactData row is valid and the bad number is in FactStocks, so the error comes
        // from the second table.
        QTest::newRow("line") << "FactStocks"
                              << "x-001";
        QTest::newRow("empty") << "FactData"
                               << "";
    }

    void failedUpgradeLeavesTheFileAsItWas()
    {
        QFETCH(QString, table);
        QFETCH(QString, factNo);
        makeOldDatabase(m_db, true);
        // A row that can be converted comes first, so that an upgrade that stopped halfway without
        // undoing its work would leave a trace.
        m_db.exec(QStringLiteral("INSERT INTO FactData (FactNo, EndSum, sumBank) VALUES ('0000000001', 1, 1)"));
        // A table name cannot be bound as a parameter, so it is put into the text; the number is
        // bound.
        m_db.exec(QStringLiteral("INSERT INTO %1 (FactNo) VALUES (?)").arg(table), { factNo });
        m_db.close();
        const QByteArray before = Fixtures::fileHash(m_path);
        m_db.open(m_path, DatabaseKey::builtIn());

        QVERIFY_THROWS_EXCEPTION(StoreError, SchemaUpgrade::run(m_db));
        QVERIFY(!m_db.inTransaction());
        QVERIFY(!m_db.hasTable(QStringLiteral("NewBank")));
        QVERIFY(!m_db.hasTable(QStringLiteral("FactIssued")));
        // Any letter case counts here, since no spelling of the field may remain.
        QVERIFY(!m_db.hasField(QStringLiteral("FactData"), QStringLiteral("idFact"), Qt::CaseInsensitive));
        m_db.close();
        // Equal hashes also rule out changes that the checks by name above do not look for.
        QCOMPARE(Fixtures::fileHash(m_path), before);
    }

    void upToDateDatabaseIsNotTouched()
    {
        m_db.close();
        // Same folder and name as in init(), so m_path now leads to a file that already has the
        // program's schema.
        Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn(), QStringLiteral("old.mdb"));
        m_db.open(m_path, DatabaseKey::builtIn());
        // DDS is false on purpose: the upgrade gives 1 to shops that lack the field, and must not
        // do so to a shop that has its own value.
        m_db.insert(QStringLiteral("Shop"),
            { { QStringLiteral("Shop"), QStringLiteral("Витоша") }, { QStringLiteral("DDS"), false } });
        m_db.close();
        const QByteArray before = Fixtures::fileHash(m_path);

        m_db.open(m_path, DatabaseKey::builtIn());
        const QString schema = schemaText(m_db);
        const qlonglong changes = m_db.totalChanges();
        // The second run shows that the first left no state that would set a step going again.
        SchemaUpgrade::run(m_db);
        SchemaUpgrade::run(m_db);
        QCOMPARE(m_db.totalChanges(), changes);
        QCOMPARE(schemaText(m_db), schema);
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT DDS FROM Shop")).toInt(), 0);
        m_db.close();
        QCOMPARE(Fixtures::fileHash(m_path), before);
    }

    // A file of the previous version: service names kept unique by an index on
    // the program's own fold(), which the standard tool cannot check, and no
    // index for the register's first list. The upgrade mends both.
    void previousVersionMadeCheckable()
    {
        const QByteArray key = DatabaseKey::builtIn();
        m_db.close();
        Fixtures::makeDatabase(m_dir.path(), key, QStringLiteral("old.mdb"));
        m_db.open(m_path, key);
        // There is no IF EXISTS, so the case also fails if the current schema no longer has one of
        // these indexes.
        for (const char *index : { "serv_orders_ready_list", "serv_orders_unreported", "SndHand_in_shop" })
            m_db.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
        // The previous version's index of the ready orders, without the currency.
        m_db.exec(QStringLiteral("CREATE INDEX serv_orders_ready_orders ON serv_orders (ready, payed, idPor, status, "
                                 "idService, PorDate, ReadyDate, PayDate, Art, Serial, Suma, InnerValue, sumServ, "
                                 "ClientNames, ClientPhones) WHERE ready = 1 AND payed = 0"));
        // fold() is known to the program's connection, so this index can be made through m_db but
        // not with the sqlcipher tool.
        m_db.exec(QStringLiteral("CREATE UNIQUE INDEX Services_Name ON Services (fold(Name))"));
        m_db.close();
        QString errors;
        Fixtures::sqlcipher(m_path, key, QStringLiteral("PRAGMA integrity_check;"), &errors);
        // Confirms that the file really shows the trouble before the upgrade; otherwise the "ok"
        // further down would prove nothing.
        QVERIFY2(errors.contains(QStringLiteral("fold")), qPrintable(errors));

        m_db.open(m_path, key);
        SchemaUpgrade::run(m_db);
        // The lists the registers open on read their index alone, not the table.
        const QString orders = QStringLiteral(
            "EXPLAIN QUERY PLAN SELECT o.idPor, o.status, o.idService, o.PorDate, o.ReadyDate, o.PayDate, o.Art, "
            "o.Serial, o.Suma, o.InnerValue, o.sumServ, o.currency, o.ClientNames, o.ClientPhones FROM serv_orders o ");
        // Each query goes with the index its plan must name. The order queries read o.currency,
        // which the old index made above lacks, so that one could not serve them without reading
        // the table.
        const QList<QPair<QString, QString>> lists {
            { orders + QStringLiteral("WHERE o.ready = 1 AND o.payed = 0"), QStringLiteral("serv_orders_ready_list") },
            { orders + QStringLiteral("WHERE coalesce(o.ready, 0) = 0"), QStringLiteral("serv_orders_unreported") },
            { QStringLiteral("EXPLAIN QUERY PLAN SELECT DogNo, Art, Serial, ArtNote, DateGet, DlvPrice, "
                             "coalesce(payed, 0), DatePay, SalePrice, coalesce(currency, CASE WHEN (CASE WHEN saled "
                             "AND DateSale IS NOT NULL THEN DateSale ELSE DateGet END) IS NULL THEN 1 ELSE 0 END), "
                             "coalesce(saled, 0), DateSale, id FROM SndHand WHERE coalesce(saled, 0) = 0"),
                QStringLiteral("SndHand_in_shop") },
        };
        for (const auto &[query, index] : lists) {
            // EXPLAIN QUERY PLAN returns the readable description of a step in its fourth field,
            // hence text(3). SQLite writes COVERING there when the index holds every field the
            // query needs.
            Statement st = m_db.prepare(query);
            QVERIFY(st.step());
            QVERIFY2(st.text(3).contains(QStringLiteral("USING COVERING INDEX ") + index), qPrintable(st.text(3)));
        }
        QVERIFY(!m_db.hasIndex(QStringLiteral("serv_orders"), QStringLiteral("serv_orders_ready_orders")));
        m_db.close();

        QCOMPARE(Fixtures::sqlcipher(m_path, key, QStringLiteral("PRAGMA integrity_check;"), &errors).trimmed(),
            QStringLiteral("ok"));
        // errors held the complaint about fold from the first check, so this passes only when the
        // call has replaced it.
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // A plain insert by the tool shows that writing to Services no longer needs fold() either.
        Fixtures::sqlcipher(
            m_path, key, QStringLiteral("INSERT INTO Services (id, Name) VALUES (3, 'Север');"), &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        m_db.open(m_path, key);
        // Uniqueness regardless of letter case must still hold in the program. The id differs from
        // the tool's row, so only the name can clash: "СЕВЕР" against "Север". Cyrillic matters
        // here, as SQLite's own NOCASE folds only ASCII letters.
        QVERIFY_THROWS_EXCEPTION(StoreError,
            m_db.insert(QStringLiteral("Services"),
                { { QStringLiteral("id"), 4 }, { QStringLiteral("Name"), QStringLiteral("СЕВЕР") } }));
    }

    // Steps that find their field in any letter case do not add it twice;
    // the invoice step looks for "idFact" exactly as the program writes it.
    void fieldNamesInOtherCase()
    {
        makeOldDatabase(m_db, true);
        m_db.exec(QStringLiteral("ALTER TABLE Shop ADD COLUMN VAT VARCHAR(15)"));
        m_db.exec(QStringLiteral("ALTER TABLE serv_orders ADD COLUMN innervalue FLOAT"));
        SchemaUpgrade::run(m_db);
        // A field added a second time under another spelling would make this list longer than one.
        QCOMPARE(m_db.fields(QStringLiteral("Shop")).filter(QStringLiteral("vat"), Qt::CaseInsensitive),
            QStringList { "VAT" });
        // The pattern is anchored at both ends, so only the whole name counts and not a longer one
        // that contains it.
        QCOMPARE(
            m_db.fields(QStringLiteral("serv_orders"))
                .filter(QRegularExpression(QStringLiteral("^innervalue$"), QRegularExpression::CaseInsensitiveOption)),
            QStringList { "innervalue" });
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM FactData WHERE clientvat IS NULL")).toInt(), 0);
    }
};

// Needs no display: the macro makes a QCoreApplication. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "test_schema_upgrade.moc"
