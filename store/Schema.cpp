#include "store/Schema.h"

#include "store/Database.h"
#include "store/Transaction.h"

#include <QTextBoundaryFinder>

namespace Schema {

namespace {

Field text(const char *name, int width, bool required = false)
{
    return Field { QString::fromUtf8(name), Type::Text, width, required, false, false };
}

Field of(const char *name, Type type, bool required = false)
{
    return Field { QString::fromUtf8(name), type, 0, required, false, false };
}

Field key(const char *name, Type type)
{
    return Field { QString::fromUtf8(name), type, 0, true, true, false };
}

// The fields of the service register's list, after the flags a partial
// index is chosen by: an index of them answers the list without the table.
QStringList orderListFields(const QString &first, const QString &second = QString())
{
    QStringList fields { first };
    if (!second.isEmpty())
        fields << second;
    fields << QStringLiteral("idPor") << QStringLiteral("status") << QStringLiteral("idService")
           << QStringLiteral("PorDate") << QStringLiteral("ReadyDate") << QStringLiteral("PayDate")
           << QStringLiteral("Art") << QStringLiteral("Serial") << QStringLiteral("Suma")
           << QStringLiteral("InnerValue") << QStringLiteral("sumServ") << QStringLiteral("currency")
           << QStringLiteral("ClientNames") << QStringLiteral("ClientPhones");
    return fields;
}

QList<Table> build()
{
    QList<Table> t;

    t.append({ QStringLiteral("serv_orders"),
        { key("idPor", Type::Long), text("ClientNames", 40), text("ClientAdres", 60), text("ClientPhones", 30),
            of("Suma", Type::Double), text("Art", 50), text("Marka", 50), text("Model", 50), text("Serial", 25),
            text("Aks", 120), text("Defect", 120), text("DefectMore", 100), text("Trud", 255), text("por_note", 100),
            of("PorDate", Type::Date), of("ReadyDate", Type::Date), of("PayDate", Type::Date), of("ready", Type::Bool),
            of("payed", Type::Bool), of("status", Type::Long), of("idService", Type::Long), of("sumServ", Type::Double),
            of("InnerValue", Type::Double), of("outPrice", Type::Double),
            // The currency its amounts are in, and the leva amounts it was
            // agreed at once a step in euro converted them.
            of("currency", Type::Short), of("SumaLev", Type::Double), of("sumServLev", Type::Double),
            of("InnerValueLev", Type::Double) },
        { QStringLiteral("PorDate"), QStringLiteral("ReadyDate"), QStringLiteral("PayDate") },
        // The register opens on the ready orders not yet handed over: a
        // percent or two of the orders, scattered over years of them.
        // Reached through a plain index, each would still cost a page
        // of the table to decrypt; this one holds only those orders and
        // every field of the register's list.
        // The orders not yet reported, the list of the report and of the
        // register's first filter, are as few and as scattered.
        { { QStringLiteral("serv_orders_ready_list"), orderListFields(QStringLiteral("ready"), QStringLiteral("payed")),
              QStringLiteral("ready = 1 AND payed = 0") },
            { QStringLiteral("serv_orders_unreported"), orderListFields(QStringLiteral("ready")),
                QStringLiteral("coalesce(ready, 0) = 0") } } });

    Field serviceName = text("Name", 35);
    serviceName.uniqueNoCase = true;
    t.append({ QStringLiteral("Services"),
        { key("id", Type::Long), serviceName, text("Address", 50), text("Contact", 50), text("Code", 5),
            of("SendMail", Type::Bool), text("e-mail", 50) },
        {} });

    t.append({ QStringLiteral("Payments"),
        { key("id", Type::Counter), of("Data", Type::Date), of("Chas", Type::Time), of("idDost", Type::Long),
            of("Suma", Type::Double), of("idVal", Type::Long), text("Notes", 50) },
        { QStringLiteral("idDost") } });

    t.append({ QStringLiteral("Marka"), { key("idMarka", Type::Counter), text("Marka", 20) }, {} });

    t.append({ QStringLiteral("Models"), { key("id", Type::Counter), of("idMarka", Type::Long), text("Model", 30) },
        { QStringLiteral("idMarka") } });

    t.append({ QStringLiteral("SndHand"),
        { key("id", Type::Counter), of("DogNo", Type::Long), text("DlvNames", 35), text("DlvAdres", 50),
            text("DlvLK", 9), text("DlvEGN", 10), text("DlvInfo", 50), text("Art", 50), text("ArtNote", 50),
            text("Serial", 25), of("DlvPrice", Type::Double), of("SalePrice", Type::Double), of("DateGet", Type::Date),
            of("DateSale", Type::Date), of("DatePay", Type::Date), of("saled", Type::Bool), of("payed", Type::Bool),
            text("ClientNames", 50), text("ClientAdres", 50), text("ClientInfo", 50), text("SaleInfo", 50),
            of("currency", Type::Short), of("DlvPriceLev", Type::Double), of("SalePriceLev", Type::Double) },
        { QStringLiteral("DogNo"), QStringLiteral("DateGet"), QStringLiteral("DateSale") },
        // The register opens on the devices in the shop: a few percent of
        // years of consignments, each with the fields of the list.
        { { QStringLiteral("SndHand_in_shop"),
            { QStringLiteral("saled"), QStringLiteral("DogNo"), QStringLiteral("Art"), QStringLiteral("Serial"),
                QStringLiteral("ArtNote"), QStringLiteral("DateGet"), QStringLiteral("DlvPrice"),
                QStringLiteral("payed"), QStringLiteral("DatePay"), QStringLiteral("SalePrice"),
                QStringLiteral("currency"), QStringLiteral("DateSale") },
            QStringLiteral("coalesce(saled, 0) = 0") } } });

    t.append({ QStringLiteral("FactData"),
        { key("id", Type::Counter), text("FactNo", 10, true), of("idFact", Type::Long), of("idType", Type::Short),
            of("data", Type::Date), text("ClientName", 50), text("ClientAdres", 50), text("ClientMOL", 50),
            text("ClientNDR", 10), text("ClientBul", 13), text("clientVat", 15), of("idClient", Type::Short),
            of("endSum", Type::Double), of("sumBank", Type::Double), of("sumCash", Type::Double),
            of("idBank", Type::Short), of("Anulated", Type::Bool), text("Deleted", 25), text("refFactNo", 10),
            of("refData", Type::Date), of("vatMode", Type::Bool),
            // The paper as it was issued: the supplier, the receipt block and
            // the bank account as printed, so a reprint needs nothing of today.
            text("pubFirm", 35), text("pubAdres", 50), text("pubBul", 13), text("pubVat", 15), text("pubMOL", 35),
            text("datePol", 20), text("Poluchatel", 35), text("LK", 20), text("place", 20), text("systavil", 30),
            text("bankName", 50), text("bankIBAN", 50), text("bankBIC", 20) },
        { QStringLiteral("data") },
        // An invoice number is issued once: the index keeps a second document
        // with the same number out whatever writes it.
        { { QStringLiteral("FactData_idFact_unique"), { QStringLiteral("idFact") }, {}, true } } });

    t.append({ QStringLiteral("FactStocks"),
        { key("id", Type::Counter), text("FactNo", 10), of("idFact", Type::Long), text("Stooka", 50),
            of("Amnt", Type::Double), of("EUPrice", Type::Double), text("Merka", 5) },
        { QStringLiteral("idFact") } });

    // One row: the highest invoice number ever issued from this database. A
    // data reset leaves it alone and a restore raises it, so numbers that are
    // no longer stored are still never given again.
    t.append({ QStringLiteral("FactIssued"), { key("id", Type::Long), of("idFact", Type::Long) }, {} });

    t.append({ QStringLiteral("Clients"),
        { key("id", Type::Counter), text("Name", 30, true), text("BStat", 13), text("DN", 10), text("Adres", 35),
            text("MOL", 35), text("Contact", 50), text("Vat", 15) },
        {} });

    t.append({ QStringLiteral("NewBank"),
        { key("id", Type::Counter), text("Bank", 50), text("IBAN", 22, true), text("BIC", 11), of("DDS", Type::Bool) },
        {} });

    t.append({ QStringLiteral("Shop"),
        { of("id", Type::Long), text("Shop", 30), text("ShopAddr", 50), text("Firm", 35), text("FirmAddr", 50),
            text("MOL", 35), text("Bulstat", 13), text("Vat", 15), of("DDS", Type::Bool), text("DN", 10),
            of("ExpNo", Type::Long) },
        {} });
    return t;
}

QString typeName(const Field &f)
{
    switch (f.type) {
    case Type::Counter:
        return QStringLiteral("INTEGER");
    case Type::Long:
        return QStringLiteral("INTEGER");
    case Type::Short:
        return QStringLiteral("SMALLINT");
    case Type::Double:
        return QStringLiteral("DOUBLE");
    case Type::Single:
        return QStringLiteral("FLOAT");
    case Type::Bool:
        return QStringLiteral("BOOLEAN");
    case Type::Date:
        return QStringLiteral("DATE");
    case Type::Time:
        return QStringLiteral("TIME");
    case Type::Text:
        return QStringLiteral("VARCHAR(%1)").arg(f.width);
    case Type::Memo:
        return QStringLiteral("TEXT");
    }
    return QString();
}

} // namespace

const QList<Table> &tables()
{
    static const QList<Table> all = build();
    return all;
}

const Table *table(const QString &name)
{
    for (const Table &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const Field *field(const QString &tableName, const QString &fieldName)
{
    const Table *t = table(tableName);
    if (!t)
        return nullptr;
    for (const Field &f : t->fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QString declaration(const Field &f)
{
    QString decl = Database::quoted(f.name) + QLatin1Char(' ') + typeName(f);
    if (f.primaryKey) {
        decl += QStringLiteral(" PRIMARY KEY");
        if (f.type == Type::Counter)
            decl += QStringLiteral(" AUTOINCREMENT");
    } else if (f.required) {
        decl += QStringLiteral(" NOT NULL");
    }
    return decl;
}

QString fitToWidth(const QString &tableName, const QString &fieldName, const QString &text)
{
    const Field *f = field(tableName, fieldName);
    if (!f || f->type != Type::Text || f->width <= 0 || text.size() <= f->width)
        return text;
    // The width counts code points, not UTF-16 units, so a character outside
    // the basic plane counts once; the cut then falls back to the last
    // boundary of a whole character as the reader sees it, so that neither a
    // surrogate pair nor a letter with its combining accent, an emoji with its
    // modifiers or a flag is ever split (half of one is stored as "?" or as a
    // different character).
    qsizetype units = 0;
    int points = 0;
    while (units < text.size() && points < f->width) {
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate())
            ? 2
            : 1;
        ++points;
    }
    if (units >= text.size())
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(units);
    if (!characters.isAtBoundary())
        units = characters.toPreviousBoundary();
    QString cut = text.left(qMax<qsizetype>(units, 0));
    // A lone half of a pair (left by a cut made elsewhere) cannot be stored.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

QString createIndexSql(const QString &tableName, const Index &index)
{
    QStringList columns;
    for (const QString &f : index.fields)
        columns << Database::quoted(f);
    QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), Database::quoted(index.name),
                          Database::quoted(tableName), columns.join(QStringLiteral(", ")));
    if (!index.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + index.where;
    return sql;
}

void create(Database &db)
{
    Transaction tx(db);
    for (const Table &t : tables()) {
        QStringList columns;
        for (const Field &f : t.fields)
            columns << declaration(f);
        db.exec(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(Database::quoted(t.name), columns.join(QStringLiteral(", "))));
        for (const QString &indexed : t.indexedFields)
            db.exec(createIndexSql(t.name, { t.name + QLatin1Char('_') + indexed, { indexed } }));
        for (const Index &index : t.indexes)
            db.exec(createIndexSql(t.name, index));
        // Fields unique whatever the letter case get no index: the store
        // checks them on every write (Database::insert/update), so that the
        // file needs none of the program's own functions to be checked or
        // written by the standard tools.
    }
    db.insert(QStringLiteral("Services"),
        { { QStringLiteral("id"), 0 }, { QStringLiteral("Name"), QStringLiteral("Собствен сервиз") } });
    tx.commit();
}

} // namespace Schema
