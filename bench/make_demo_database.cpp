// Makes a large demo database: years of a busy shop's orders, consignments and
// invoices, for measuring the program on the amount of data it meets in use
// rather than on the empty file it is delivered with.
#include "bench/DemoGenerator.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Leaves value as it was when the option is absent, so the caller's initial value is the default.
// Text that is no int, or a negative number, gives false and also leaves value alone; 0 is
// accepted.
bool readCount(const QCommandLineParser &parser, const QString &option, int &value)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int v = parser.value(option).toInt(&ok);
    if (!ok || v < 0)
        return false;
    value = v;
    return true;
}

} // namespace

// Checks the whole command line before it touches the disk, then builds the database under a side
// name, counts its tables and moves it into place. It ends with 2 for wrong arguments, 1 when the
// store or the final rename fails, and 0 on success.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a demo shop.mdb filled with years of realistic data."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("database"), QStringLiteral("Path of the shop.mdb to write (replaced)."));
    parser.addOption({ QStringLiteral("seed"), QStringLiteral("Seed of the data (default 1)."), QStringLiteral("N") });
    parser.addOption(
        { QStringLiteral("orders"), QStringLiteral("Service orders (default 100000)."), QStringLiteral("N") });
    parser.addOption({ QStringLiteral("consignments"), QStringLiteral("Consignment contracts (default 20000)."),
        QStringLiteral("N") });
    parser.addOption(
        { QStringLiteral("invoices"), QStringLiteral("Invoices and notes (default 30000)."), QStringLiteral("N") });
    parser.addOption({ QStringLiteral("page-size"),
        QStringLiteral("Cipher page size in bytes: 4096 as the program makes new files (default), or 1024 as "
                       "files of earlier versions have."),
        QStringLiteral("N") });
    // Handles --help and unknown options itself by printing a message and ending the program, so
    // the code below meets only the options declared above.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // The values it starts with hold for each count that is not given on the command line.
    DemoGenerator::Sizes sizes;
    bool seedOk = true;
    const std::uint64_t seed
        = parser.isSet(QStringLiteral("seed")) ? parser.value(QStringLiteral("seed")).toULongLong(&seedOk) : 1;
    int pageSize = Database::PageSize;
    // Being a valid number is not enough: 2048 passes readCount but is refused here, as only the
    // two named page sizes are allowed.
    const bool pageSizeOk = readCount(parser, QStringLiteral("page-size"), pageSize)
        && (pageSize == Database::PageSize || pageSize == Database::LegacyPageSize);
    // The condition also does the reading: each readCount call writes its number into sizes. The
    // chain stops at the first failure, which does no harm as the program then ends.
    if (positional.size() != 1 || !seedOk || !pageSizeOk || !readCount(parser, QStringLiteral("orders"), sizes.orders)
        || !readCount(parser, QStringLiteral("consignments"), sizes.consignments)
        || !readCount(parser, QStringLiteral("invoices"), sizes.invoices)) {
        err << "usage: make_demo_database <path of shop.mdb> [--seed N] [--orders 100000] "
               "[--consignments 20000] [--invoices 30000] [--page-size 4096|1024]\n";
        return 2;
    }

    // Made absolute so that messages show the full place; the folder is created when it is
    // missing.
    const QString path = QFileInfo(positional.first()).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed at the end, so a broken run never leaves a
    // file that looks complete.
    const QString partial = path + QStringLiteral(".part");
    // A side file left by a broken run would otherwise be opened again with its old tables in it.
    QFile::remove(partial);

    QElapsedTimer timer;
    timer.start();
    QList<QPair<QString, qlonglong>> counts;
    try {
        Database db;
        // The page size has to be known here, because SQLCipher needs it before the first page is
        // read or written.
        db.open(partial, DatabaseKey::builtIn(), true, pageSize);
        // Nothing to protect while the file is being made.
        db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // The tables must exist before the generator fills them.
        Schema::create(db);
        DemoGenerator(db, seed, sizes).run();
        // Counts what is really in the file instead of repeating the sizes asked for. A table name
        // cannot be bound as a value, so it goes into the text quoted.
        for (const Schema::Table &t : Schema::tables()) {
            counts.append({ t.name,
                db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quoted(t.name))).toLongLong() });
        }
        // Closed before the file is renamed and its size is read.
        db.close();
    } catch (const StoreError &e) {
        err << "make_demo_database: " << e.message() << '\n';
        // Leaving the try block has already destroyed the database object, so the file is removed
        // after its owner is gone.
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename does not replace an existing file, so the old one has to go first. If the
    // rename then fails, the finished data is still in the .part file.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        err << "make_demo_database: cannot write " << path << '\n';
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1.0e9;

    out << "database " << path << '\n';
    // The name is padded to 12 characters on its right and the count to 8 on its left, so the
    // numbers line up.
    for (const auto &[table, count] : counts)
        out << QStringLiteral("  %1 %2\n").arg(table, -12).arg(count, 8);
    out << QStringLiteral("page_size %1\n").arg(pageSize);
    // Bytes to megabytes with one decimal: 52428800 bytes are shown as 50.0.
    out << QStringLiteral("size_mb %1\n").arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1);
    out << QStringLiteral("seconds %1\n").arg(seconds, 0, 'f', 2);
    return 0;
}
