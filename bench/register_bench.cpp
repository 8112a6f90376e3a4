// The service order register on the demo database: the refresh of a period
// holding every order, a "contains" search on the client name, and a change of
// the current row (information panel and command states), each next to the
// time the sqlcipher command-line tool takes for the same query.
#include "BenchTools.h"
#include "grid/GridView.h"
#include "service/OrderRegister.h"
#include "service/frmServ.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>

#include <sqlcipher/sqlite3.h>

using BenchTools::cliTime;
using BenchTools::median;
using BenchTools::ms;
using BenchTools::residentKb;

// Times the opening of the window first, then rounds of refresh, search and row changes made
// through its widgets. After that the parts are timed alone: the query, the loading of the grid
// and the fitting of its columns, so a slow refresh can be traced to one of them. The command-line
// tool and a second connection give the figures to compare with.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: register_bench <demo shop.mdb> [--runs 7]\n";
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The option is read only directly after the file name, together with its value.
    const int runs = argc >= 4 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 7;

    Database db;
    db.open(file, DatabaseKey::builtIn());
    CurrentSettings::current().eShopName = QStringLiteral("Демо");
    ServiceContext ctx;
    ctx.db = &db;
    QString information;
    // Keeps the panel's HTML in a local string, so the window's work of making it is measured
    // without a panel to show it. The lambda holds a reference, so the string is declared before
    // the window and outlives it.
    ctx.setInformation = [&](const QString &html, auto) { information = html; };

    QElapsedTimer t;
    // The opening covers building the window, showing it and handling the first events.
    t.start();
    frmServ w(ctx);
    w.resize(1200, 700);
    w.show();
    app.processEvents();
    const double open = ms(t);
    // Taken before the rounds, so the report can set the memory after opening beside that at the
    // end.
    const long openKb = residentKb();

    QList<double> refresh, search, rowChange;
    int rows = 0, found = 0;
    for (int i = 0; i < runs; ++i) {
        // Set again in each round and outside the timed span, which holds only the refresh and its
        // painting.
        w.setFilter(OrderRegister::Filter::TakenInForPeriod);
        w.findChild<QDateEdit *>(QStringLiteral("dtFrom"))->setDate(QDate(2000, 1, 1));
        t.restart();
        w.refresh();
        w.repaint();
        refresh << ms(t);
        rows = w.grid()->gridModel()->dataRowCount();

        // A toggle, so it is called a second time after the search; with an odd number of calls
        // the next round would start in the other state.
        w.toggleSearch();
        w.findChild<QComboBox *>(QStringLiteral("cmbField"))
            ->setCurrentIndex(int(OrderRegister::SearchField::ClientName));
        // Chosen by position, so it depends on the order of the entries in the box; the report
        // calls this way "contains".
        w.findChild<QComboBox *>(QStringLiteral("cmbWay"))->setCurrentIndex(1);
        w.findChild<QLineEdit *>(QStringLiteral("eSearch"))->setText(QStringLiteral("иван"));
        t.restart();
        w.search();
        w.repaint();
        search << ms(t);
        found = w.grid()->gridModel()->dataRowCount();
        w.toggleSearch();

        // Brings the full list back, since the search left only its hits in the grid.
        w.refresh();
        const int n = 50;
        t.restart();
        // Jumps 37 rows at a time without wrapping round. The last row asked for is 1850, so the
        // list needs at least 1851 orders for all fifty changes to land on a row.
        for (int r = 1; r <= n; ++r)
            w.grid()->setCurrentIndex(w.grid()->gridModel()->index(r * 37, 0));
        // The mean for one change, so the round's fifty count as a single value in the median.
        rowChange << ms(t) / n;
    }

    QList<double> queryOnly;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        GridRows r = OrderRegister::byFilter(
            db, OrderRegister::Filter::TakenInForPeriod, QDate(2000, 1, 1), QDate(2026, 12, 31));
        // Read while r still exists, so freeing the rows is not counted.
        queryOnly << ms(t);
    }

    QList<double> gridLoad, gridFit;
    for (int i = 0; i < runs; ++i) {
        // Fetched anew in each round and before the timer starts, because setRows() is given the
        // rows by move and they cannot be used twice.
        GridRows r = OrderRegister::byFilter(
            db, OrderRegister::Filter::TakenInForPeriod, QDate(2000, 1, 1), QDate(2026, 12, 31));
        t.restart();
        w.grid()->setRows(std::move(r));
        gridLoad << ms(t);
        t.restart();
        // Fitting is timed apart from loading, as it is a separate pass over the grid.
        w.grid()->fitColumns();
        gridFit << ms(t);
    }

    const double cliRefresh = cliTime(file, db.pageSize(),
        QStringLiteral("SELECT o.idPor, o.status, s.Name, o.PorDate, o.ReadyDate, o.PayDate, o.Art, "
                       "o.Serial, o.Suma, o.InnerValue, o.sumServ, o.ClientNames, o.ClientPhones "
                       "FROM serv_orders o LEFT JOIN Services s ON s.id = o.idService "
                       "WHERE o.PorDate >= '2000-01-01' AND o.PorDate <= '2026-12-31'"));
    // Asks only for a count, so the tool spends no time on printing rows. SQLite's own LIKE
    // ignores case for Latin letters only, so a name written "Иван" is not matched here.
    const double cliSearch = cliTime(
        file, db.pageSize(), QStringLiteral("SELECT count(*) FROM serv_orders WHERE ClientNames LIKE '%иван%'"));

    // Whole-table reads on a connection of their own: the first one finds
    // SQLite's cache empty and decrypts every page of the order table (the
    // system's file cache is warm by now); the later ones are warm scans, which
    // decrypt again whatever does not fit the cache.
    QList<double> warmScan;
    double coldScan = 0;
    {
        // The block ends this connection's life before the memory figures are taken below.
        Database scan;
        scan.open(file, DatabaseKey::builtIn());
        // The lengths make SQLite read the text columns; a bare count(*) could be answered from an
        // index without touching the table's own pages.
        const QString all = QStringLiteral("SELECT count(*), sum(length(ClientNames) + length(Art) + length(Defect) + "
                                           "length(Trud)) FROM serv_orders");
        // Restarted after open(), so opening the file is not part of the cold read.
        t.restart();
        scan.scalar(all);
        // Only one cold value exists for each connection, so it is reported as it is and not as a
        // median.
        coldScan = ms(t);
        for (int i = 0; i < runs; ++i) {
            t.restart();
            scan.scalar(all);
            warmScan << ms(t);
        }
    }

    QTextStream out(stdout);
    out << "cipher page size                      " << db.pageSize() << " bytes\n";
    out << "register opened (ready orders)        " << open << " ms\n";
    out << "refresh, all " << rows << " orders     median " << median(refresh)
        << " ms   (sqlcipher tool, same query: " << cliRefresh << " ms)\n";
    out << "  of which the query into rows          median " << median(queryOnly) << " ms\n";
    out << "  the rows into the grid                median " << median(gridLoad) << " ms, fitting " << median(gridFit)
        << " ms\n";
    out << "search contains \"иван\", " << found << " rows   median " << median(search)
        << " ms   (sqlcipher tool, LIKE: " << cliSearch << " ms)\n";
    out << "row change (panel + commands)         median " << median(rowChange) << " ms\n";
    out << "whole order table, cold read          " << coldScan << " ms, warm scan median " << median(warmScan)
        << " ms\n";
    // residentKb() is divided by 1024 and SQLite's byte count by 1048576, so that both come out in
    // MB. SQLite's figure covers the whole process, not one connection.
    out << "resident memory                       " << residentKb() / 1024.0 << " MB (after opening " << openKb / 1024.0
        << " MB; SQLite's own, mostly its page cache, " << sqlite3_memory_used() / 1048576.0 << " MB)\n";
    return 0;
}
