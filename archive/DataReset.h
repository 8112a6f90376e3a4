#pragma once

#include "archive/ArchiveWriter.h"
#include "archive/AutoArchive.h"
#include "common/ShopError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;
class SettingsStore;

// Deletes whole groups of data at the operator's request: the one operation
// of the program that cannot be taken back. So an archive of everything is
// made first, and the deleting itself is one transaction: it empties every
// chosen table or, on any error, none. Clients, bank accounts, the shop's
// record and the settings are never deleted; the mark of the last invoice
// number issued can only go up, and invoices go only once it is kept.
class DataReset {
public:
    // In the order they are handled.
    enum class Group {
        Services, // external services; the own service (id 0) stays
        Orders,
        Payments,
        SecondHand,
        Catalogue, // brands and models
        Invoices,
    };

    static const QList<Group> &order();
    // The tables of a group, in the order they are emptied.
    static QStringList tables(Group group);
    // What the status line says while a group's rows go; `caption` is the
    // group's check box caption.
    static QString statusText(Group group, const QString &caption);
    // The rows of `table` a reset deletes.
    static qlonglong rowsToDelete(const Database &db, const QString &table);

    // What the window shows while the work goes on. A table without rows gets
    // no tableStarted.
    struct Listener {
        std::function<void(Group)> groupStarted;
        std::function<void(const QString &table, qlonglong rows)> tableStarted;
        // After each slice of a table: the rows still to go. Slices take
        // about a twentieth of a second, so that the window can repaint.
        std::function<void(const QString &table, qlonglong remaining)> sliceDone;
        std::function<void(const QString &table)> tableEmptied;
        std::function<void(Group)> groupDone;
    };

    // The invoices cannot go: the settings do not keep the mark of the last
    // number issued. Nothing was deleted; the message is the operator's.
    class MarkNotKept : public ShopError {
    public:
        using ShopError::ShopError;
    };

    // Raises the mark of the last invoice number issued in the settings
    // `numbering` to the last one anything knows, written and read back. The
    // refusal to show when the settings do not keep it, empty when they do.
    static QString keepInvoiceMark(const Database &db, SettingsStore *numbering);

    // Empties the tables of the chosen groups, in order(), in one transaction.
    // Throws StoreError after rolling every table back when the database
    // refuses a step (or a listener throws one). Before invoices go, the mark
    // of the last number issued is raised in `numbering` (keepInvoiceMark();
    // MarkNotKept, nothing done, when it cannot be) and in the database, in
    // the same transaction, so numbering goes on above them.
    static void run(Database &db, const QList<Group> &chosen, SettingsStore *numbering, const Listener &listener = {});

    struct Archive {
        bool made = false;
        QString path;
        QString reason; // why not, in the operator's words
    };

    // The archive "преди нулиране yyyy.MM.dd hh-mm.srv" in the archive folder,
    // made from a consistent snapshot while the database stays open.
    static Archive archiveFirst(Database &db, const AutoArchive::Place &place, const QDateTime &now,
        const ArchiveWriter::Progress &progress = {});
};
