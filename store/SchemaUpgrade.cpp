#include "store/SchemaUpgrade.h"

#include "common/Currency.h"
#include "store/Database.h"
#include "store/FactIssuedTable.h"
#include "store/RecordCurrency.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

namespace SchemaUpgrade {

namespace {

const QString FactData = QStringLiteral("FactData");
const QString FactStocks = QStringLiteral("FactStocks");

void addField(Database &db, const QString &table, const QString &name, Schema::Type type, int width = 0)
{
    Schema::Field f { name, type, width, false, false, false };
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Database::quoted(table), Schema::declaration(f)));
}

void addMissing(Database &db, const QString &table, const QString &name, Schema::Type type, int width = 0)
{
    if (!db.hasField(table, name, Qt::CaseInsensitive))
        addField(db, table, name, type, width);
}

// The document number written in FactNo, leading zeros ignored.
qlonglong documentNumber(const QString &factNo)
{
    bool ok = false;
    const QString trimmed = factNo.trimmed();
    const qlonglong number = trimmed.toLongLong(&ok, 10);
    if (!ok || trimmed.startsWith(QLatin1Char('+')) || trimmed.startsWith(QLatin1Char('-')))
        throw StoreError(QStringLiteral("Document number \"%1\" is not a number").arg(factNo));
    return number;
}

void bankAccounts(Database &db)
{
    if (db.hasTable(QStringLiteral("NewBank")))
        return;
    const Schema::Table *t = Schema::table(QStringLiteral("NewBank"));
    QStringList columns;
    for (const Schema::Field &f : t->fields)
        columns << Schema::declaration(f);
    db.exec(QStringLiteral("CREATE TABLE \"NewBank\" (%1)").arg(columns.join(QStringLiteral(", "))));
}

void invoiceNumbering(Database &db)
{
    if (db.hasField(FactData, QStringLiteral("idFact"), Qt::CaseSensitive))
        return;
    addMissing(db, FactData, QStringLiteral("idFact"), Schema::Type::Long);
    addMissing(db, FactData, QStringLiteral("idBank"), Schema::Type::Short);
    addMissing(db, FactData, QStringLiteral("sumCash"), Schema::Type::Single);
    addMissing(db, FactData, QStringLiteral("Anulated"), Schema::Type::Bool);
    addMissing(db, FactData, QStringLiteral("idType"), Schema::Type::Short);
    addMissing(db, FactData, QStringLiteral("idClient"), Schema::Type::Short);

    const bool hasSumBank = db.hasField(FactData, QStringLiteral("sumBank"), Qt::CaseInsensitive);
    Statement rows = db.prepare(hasSumBank
            ? QStringLiteral("SELECT rowid, FactNo, EndSum, sumBank, Deleted FROM FactData ORDER BY rowid")
            : QStringLiteral("SELECT rowid, FactNo, EndSum, NULL, Deleted FROM FactData ORDER BY rowid"));
    Statement write = db.prepare(QStringLiteral(
        "UPDATE FactData SET idFact = ?, sumCash = ?, idBank = 0, Anulated = ?, idType = 0 WHERE rowid = ?"));
    while (rows.step()) {
        QVariant cash;
        if (!hasSumBank)
            cash = rows.value(2);
        else if (!rows.isNull(2) && !rows.isNull(3))
            cash = rows.real(2) - rows.real(3);
        const QString deleted = rows.text(4);
        const bool annulled = !deleted.isEmpty() && deleted.contains(QStringLiteral("Анулирана"));
        write.reset();
        write.bindAll({ documentNumber(rows.text(1)), cash, annulled, rows.integer(0) }).exec();
    }

    addMissing(db, FactStocks, QStringLiteral("idFact"), Schema::Type::Long);
    Statement lines = db.prepare(QStringLiteral("SELECT rowid, FactNo FROM FactStocks ORDER BY rowid"));
    Statement writeLine = db.prepare(QStringLiteral("UPDATE FactStocks SET idFact = ? WHERE rowid = ?"));
    while (lines.step()) {
        writeLine.reset();
        writeLine.bindAll({ documentNumber(lines.text(1)), lines.integer(0) }).exec();
    }
}

void clientContact(Database &db)
{
    if (!db.hasField(QStringLiteral("Clients"), QStringLiteral("Contact"), Qt::CaseSensitive))
        addField(db, QStringLiteral("Clients"), QStringLiteral("Contact"), Schema::Type::Text, 50);
}

void vatRegistration(Database &db)
{
    const QString shop = QStringLiteral("Shop");
    if (db.hasField(shop, QStringLiteral("DDS"), Qt::CaseSensitive))
        return;
    addField(db, shop, QStringLiteral("DDS"), Schema::Type::Bool);
    // A shop from an old database is taken to be registered for VAT.
    const QVariant first = db.scalar(QStringLiteral("SELECT rowid FROM Shop ORDER BY rowid LIMIT 1"));
    if (first.isValid())
        db.update(shop, { { QStringLiteral("DDS"), true } }, QStringLiteral("rowid = ?"), { first });
    else
        db.insert(shop, { { QStringLiteral("DDS"), true } });
}

void vatNumbers(Database &db)
{
    addMissing(db, QStringLiteral("Shop"), QStringLiteral("Vat"), Schema::Type::Text, 15);
    addMissing(db, QStringLiteral("Clients"), QStringLiteral("Vat"), Schema::Type::Text, 15);
    addMissing(db, FactData, QStringLiteral("clientVat"), Schema::Type::Text, 15);
}

// A debit or credit note names the invoice it amends, and each document keeps
// whether it was issued with VAT, so that it prints again as it was issued.
void invoiceReference(Database &db)
{
    addMissing(db, FactData, QStringLiteral("refFactNo"), Schema::Type::Text, 10);
    addMissing(db, FactData, QStringLiteral("refData"), Schema::Type::Date);
    addMissing(db, FactData, QStringLiteral("vatMode"), Schema::Type::Bool);
}

// Documents recorded from now on keep what their paper says; older ones have
// the fields empty and are reprinted with today's firm data.
void issuedPaper(Database &db)
{
    const auto text = [&db](const char *name, int width) {
        addMissing(db, FactData, QString::fromLatin1(name), Schema::Type::Text, width);
    };
    text("pubFirm", 35);
    text("pubAdres", 50);
    text("pubBul", 13);
    text("pubVat", 15);
    text("pubMOL", 35);
    text("datePol", 20);
    text("Poluchatel", 35);
    text("LK", 20);
    text("place", 20);
    text("systavil", 30);
    text("bankName", 50);
    text("bankIBAN", 50);
    text("bankBIC", 20);
}

void ownWorkValue(Database &db)
{
    addMissing(db, QStringLiteral("serv_orders"), QStringLiteral("InnerValue"), Schema::Type::Single);
}

void linesIndex(Database &db)
{
    if (db.hasIndex(FactStocks, QStringLiteral("FactNo")))
        db.exec(QStringLiteral("DROP INDEX \"FactNo\""));
}

// Earlier versions kept service names unique through an index on the
// program's own fold(): the standard sqlcipher tool cannot check or write such
// a file. The store keeps the rule itself now (Database::insert/update).
void serviceNamesIndex(Database &db)
{
    QStringList names;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                 "AND tbl_name = 'Services' COLLATE NOCASE AND sql LIKE '%fold(%'"));
        while (st.step())
            names << st.text(0);
    }
    for (const QString &name : names)
        db.exec(QStringLiteral("DROP INDEX %1").arg(Database::quoted(name)));
}

bool hasDuplicates(Database &db, const QString &table, const QStringList &fields)
{
    QStringList columns;
    for (const QString &f : fields)
        columns << Database::quoted(f);
    const QString list = columns.join(QStringLiteral(", "));
    return db
        .scalar(QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1 LIMIT 1")
                    .arg(Database::quoted(table), list))
        .isValid();
}

// Indexes added after the first files were made (the register's ready
// orders): without them a list reads and decrypts a whole table.
void laterIndexes(Database &db)
{
    for (const Schema::Table &t : Schema::tables()) {
        for (const Schema::Index &index : t.indexes) {
            if (!db.hasTable(t.name) || db.hasIndex(t.name, index.name))
                continue;
            // Rows that break a unique index are the shop's data: they stay,
            // and the file opens without the index.
            if (index.unique && hasDuplicates(db, t.name, index.fields))
                continue;
            db.exec(Schema::createIndexSql(t.name, index));
        }
    }
}

// Indexes of earlier versions that a wider one has replaced.
void obsoleteIndexes(Database &db)
{
    // The ready orders' list reads the currency too since it is kept.
    if (db.hasTable(QStringLiteral("serv_orders"))
        && db.hasIndex(QStringLiteral("serv_orders"), QStringLiteral("serv_orders_ready_list")))
        db.exec(QStringLiteral("DROP INDEX IF EXISTS serv_orders_ready_orders"));
}

// Every stored amount in a known currency. Records of earlier versions are
// given the currency of the step that last set their amounts: an order that of
// its report (else of its intake), a consignment that of its sale (else of its
// intake), a payment that of its own date. Amounts stay as they are: they were
// entered in that currency.
void recordCurrencies(Database &db)
{
    // Done once, with the fields: a record written later without a currency
    // still counts in the currency of its date (Currency::fromStoredCode).
    const QString orders = RecordCurrency::orders().name;
    if (!db.hasTable(orders) || db.hasField(orders, QStringLiteral("currency"), Qt::CaseInsensitive))
        return;
    const int today = Currency::today().storedCode();
    // The date that set a record's amounts, where the table has its fields.
    const auto fill = [&db, today](const QString &table, const QString &field, const QString &date,
                          const QStringList &dateFields) {
        for (const QString &f : dateFields) {
            if (!db.hasField(table, f, Qt::CaseInsensitive))
                return;
        }
        db.exec(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN (%3) IS NULL THEN ? WHEN (%3) >= ? THEN 1 ELSE 0 END "
                               "WHERE %2 IS NULL")
                    .arg(Database::quoted(table), field, date),
            { today, Currency::changeover() });
    };
    const RecordCurrency::Table &consignments = RecordCurrency::consignments();
    if (db.hasTable(consignments.name)) {
        for (const QString &kept : consignments.kept)
            addMissing(db, consignments.name, kept, Schema::Type::Double);
        addMissing(db, consignments.name, QStringLiteral("currency"), Schema::Type::Short);
        fill(consignments.name, QStringLiteral("currency"), consignments.dateField,
            { QStringLiteral("saled"), QStringLiteral("DateSale"), QStringLiteral("DateGet") });
    }
    if (db.hasTable(QStringLiteral("Payments"))) {
        addMissing(db, QStringLiteral("Payments"), QStringLiteral("idVal"), Schema::Type::Long);
        fill(QStringLiteral("Payments"), QStringLiteral("idVal"), QStringLiteral("Data"), { QStringLiteral("Data") });
    }
    for (const QString &kept : RecordCurrency::orders().kept)
        addMissing(db, orders, kept, Schema::Type::Double);
    addField(db, orders, QStringLiteral("currency"), Schema::Type::Short);
    fill(orders, QStringLiteral("currency"), RecordCurrency::orders().dateField,
        { QStringLiteral("ReadyDate"), QStringLiteral("PorDate") });
}

// A step whose failure the program can live with: undone alone, the upgrade
// goes on.
void optional(Database &db, const char *name, void (*step)(Database &))
{
    const QString savepoint = QString::fromLatin1(name);
    db.exec(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        step(db);
        db.exec(QStringLiteral("RELEASE ") + savepoint);
    } catch (const StoreError &) {
        db.exec(QStringLiteral("ROLLBACK TO ") + savepoint);
        db.exec(QStringLiteral("RELEASE ") + savepoint);
    }
}

} // namespace

QList<qlonglong> duplicateInvoiceNumbers(const Database &db)
{
    QList<qlonglong> numbers;
    // While the unique index is there no number can be twice: a scan of every
    // invoice at each start would find nothing.
    if (db.hasIndex(QStringLiteral("FactData"), QStringLiteral("FactData_idFact_unique")))
        return numbers;
    Statement st
        = db.prepare(QStringLiteral("SELECT idFact FROM FactData GROUP BY idFact HAVING count(*) > 1 ORDER BY idFact"));
    while (st.step())
        numbers << st.integer(0);
    return numbers;
}

const QStringList &tablesItAdds()
{
    static const QStringList tables = { QStringLiteral("NewBank"), QStringLiteral("FactIssued") };
    return tables;
}

void run(Database &db)
{
    // One transaction for the whole upgrade: a failed step leaves the file
    // exactly as it was, and an up-to-date file is only read, so it opens
    // also while another program reads it.
    Transaction tx(db, Transaction::Lock::Deferred);

    // Not essential: the bank account window reports a missing table itself.
    optional(db, "bank_accounts", bankAccounts);

    invoiceNumbering(db);
    clientContact(db);
    vatRegistration(db);
    vatNumbers(db);
    ownWorkValue(db);
    invoiceReference(db);
    issuedPaper(db);
    recordCurrencies(db);
    // Numbering relies on it: a file that cannot take it is not opened.
    FactIssuedTable::ensure(db);

    // An index that cannot be dropped changes nothing the program relies on.
    optional(db, "lines_index", linesIndex);
    // The old unique index still keeps the names unique when it stays, and
    // the register is only slower without its index.
    optional(db, "service_names_index", serviceNamesIndex);
    // The unique index on the invoice numbers is among them: a file that
    // already holds a number twice opens without it, and the open step names
    // the numbers (duplicateInvoiceNumbers) instead of refusing the file.
    optional(db, "later_indexes", laterIndexes);
    optional(db, "obsolete_indexes", obsoleteIndexes);

    tx.commit();
}

} // namespace SchemaUpgrade
