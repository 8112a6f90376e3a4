// Build-time tool: writes the initial database that a first start copies into
// the data folder, made by the program's own schema code.
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_database <path of shop.mdb>\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        Database db;
        db.open(partial, DatabaseKey::builtIn(), true);
        Schema::create(db);
        db.close();
    } catch (const StoreError &e) {
        QTextStream(stderr) << "make_database: " << e.message() << '\n';
        QFile::remove(partial);
        return 1;
    }
    QFile::remove(path);
    return QFile::rename(partial, path) ? 0 : 1;
}
