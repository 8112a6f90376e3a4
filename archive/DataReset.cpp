#include "archive/DataReset.h"

#include "invoice/InvoiceNumbering.h"
#include "store/Database.h"
#include "store/FactIssuedTable.h"
#include "store/Transaction.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// The own service is the shop itself: orders repaired in the shop point at it.
const QString OwnServiceKept = QStringLiteral(" WHERE id <> 0");

QString condition(const QString &table)
{
    return table == QLatin1String("Services") ? OwnServiceKept : QString();
}

// A table of years of orders takes seconds to empty. In slices, inside the
// one transaction (still all or nothing), the window gets its turn between
// them; each slice is sized to take about a twentieth of a second.
void deleteInSlices(Database &db, const QString &table, qlonglong rows, const DataReset::Listener &listener)
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1%2 LIMIT ?)")
                            .arg(Database::quoted(table), condition(table));
    qlonglong slice = 20000;
    qlonglong remaining = rows;
    while (true) {
        QElapsedTimer took;
        took.start();
        const qlonglong before = db.totalChanges();
        db.exec(sql, { slice });
        const qlonglong deleted = db.totalChanges() - before;
        if (deleted <= 0)
            return;
        remaining = std::max<qlonglong>(0, remaining - deleted);
        if (listener.sliceDone)
            listener.sliceDone(table, remaining);
        if (deleted < slice)
            return;
        const qint64 ms = took.elapsed();
        if (ms < 25)
            slice = std::min<qlonglong>(slice * 2, 1000000);
        else if (ms > 80)
            slice = std::max<qlonglong>(slice / 2, 1000);
    }
}

} // namespace

const QList<DataReset::Group> &DataReset::order()
{
    static const QList<Group> groups
        = { Group::Services, Group::Orders, Group::Payments, Group::SecondHand, Group::Catalogue, Group::Invoices };
    return groups;
}

QStringList DataReset::tables(Group group)
{
    switch (group) {
    case Group::Services:
        return { QStringLiteral("Services") };
    case Group::Orders:
        return { QStringLiteral("serv_orders") };
    case Group::Payments:
        return { QStringLiteral("Payments") };
    case Group::SecondHand:
        return { QStringLiteral("SndHand") };
    case Group::Catalogue:
        return { QStringLiteral("Marka"), QStringLiteral("Models") };
    case Group::Invoices:
        return { QStringLiteral("FactData"), QStringLiteral("FactStocks") };
    }
    return {};
}

QString DataReset::statusText(Group group, const QString &caption)
{
    switch (group) {
    case Group::Catalogue:
        return QStringLiteral("Изтриване на марки и модели на уредите");
    case Group::Invoices:
        return QStringLiteral("Изтриване на фактури");
    default:
        return QStringLiteral("Изтриване на ") + caption.toLower();
    }
}

qlonglong DataReset::rowsToDelete(const Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + Database::quoted(table) + condition(table)).toLongLong();
}

QString DataReset::keepInvoiceMark(const Database &db, SettingsStore *numbering)
{
    // Invoices recorded before the mark was kept are above it: once they are
    // gone, nothing else would remember their numbers. Raised before the
    // deleting starts; a mark that turns out higher than needed after a
    // rollback still names numbers that were issued.
    const qlonglong last = InvoiceNumbering::lastIssued(db, numbering);
    if (InvoiceNumbering::raiseMark(numbering, last))
        return QString();
    return InvoiceNumbering::markNotKeptText(last, numbering) + QStringLiteral("\rДанните не са изтрити.");
}

void DataReset::run(Database &db, const QList<Group> &chosen, SettingsStore *numbering, const Listener &listener)
{
    const bool invoices = chosen.contains(Group::Invoices);
    if (invoices) {
        const QString refusal = keepInvoiceMark(db, numbering);
        if (!refusal.isEmpty())
            throw MarkNotKept(refusal);
    }
    Transaction transaction(db);
    // The database's own mark stays with the file whatever the settings go
    // through; it goes up in the same transaction that takes the invoices.
    if (invoices)
        FactIssuedTable::raise(db, InvoiceNumbering::lastIssued(db, numbering));
    for (const Group group : order()) {
        if (!chosen.contains(group))
            continue;
        if (listener.groupStarted)
            listener.groupStarted(group);
        for (const QString &table : tables(group)) {
            const qlonglong rows = rowsToDelete(db, table);
            if (rows == 0)
                continue;
            if (listener.tableStarted)
                listener.tableStarted(table, rows);
            deleteInSlices(db, table, rows, listener);
            if (listener.tableEmptied)
                listener.tableEmptied(table);
        }
        if (listener.groupDone)
            listener.groupDone(group);
    }
    transaction.commit();
}

DataReset::Archive DataReset::archiveFirst(
    Database &db, const AutoArchive::Place &place, const QDateTime &now, const ArchiveWriter::Progress &progress)
{
    // A failure is not recorded for the status bar: the reset stops and says
    // why. The caller records the archive once it is written.
    const AutoArchive::Result result
        = AutoArchive::run(AutoArchive::Mode::BeforeReset, db, place, now, nullptr, progress);
    Archive archive;
    switch (result.outcome) {
    case AutoArchive::Outcome::Written:
        archive.made = true;
        archive.path = result.path;
        break;
    case AutoArchive::Outcome::Busy:
        archive.reason = QStringLiteral("незавършен запис в базата");
        break;
    case AutoArchive::Outcome::NoFiles:
        archive.reason = QStringLiteral("няма файлове за архивиране");
        break;
    case AutoArchive::Outcome::Failed:
        archive.reason = result.reason;
        break;
    }
    return archive;
}
