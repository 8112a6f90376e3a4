// The invoice register on a demo database: the widest period query (every
// document, from the first to the last day) until the list is shown, and a
// number search by its end ("*12345", a pass over every number), each next to
// the time the sqlcipher command-line tool takes for the same select; and a
// change of the current row with the lines window open; the export of the
// widest period and its sales ledger.
#include "BenchTools.h"
#include "common/Clock.h"
#include "grid/GridExport.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "grid/XlsxExport.h"
#include "invoice/InvoiceRegister.h"
#include "invoice/fmSprFact.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

using BenchTools::cliTime;
using BenchTools::median;
using BenchTools::ms;
using BenchTools::residentKb;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: invoice_register_bench <demo shop.mdb> [--runs 7]\n";
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int runs = argc >= 4 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 7;

    // The demo's last working day: a period may not start after today.
    Clock::set(QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    Database db;
    db.open(file, DatabaseKey::builtIn());
    CurrentSettings::current().chkDDS = true;
    InvoiceContext ctx;
    ctx.db = &db;

    fmSprFact w(ctx, {});
    w.resize(1200, 700);
    w.show();
    app.processEvents();
    auto *from = w.findChild<QDateEdit *>(QStringLiteral("date1"));
    auto *to = w.findChild<QDateEdit *>(QStringLiteral("date2"));
    auto *number = w.findChild<QLineEdit *>(QStringLiteral("eSN"));
    const QDate first(2000, 1, 1), last(2026, 12, 31);
    const QString pattern = QStringLiteral("*12345");

    QElapsedTimer t;
    QList<double> period, search, rowChange;
    int rows = 0, found = 0;
    for (int i = 0; i < runs; ++i) {
        from->setDate(first);
        to->setDate(last);
        t.start();
        w.periodQuery();
        w.repaint();
        period << ms(t);
        rows = w.grid()->gridModel()->dataRowCount();

        number->setText(pattern);
        t.restart();
        w.numberSearch();
        w.repaint();
        search << ms(t);
        found = w.grid()->gridModel()->dataRowCount();

        w.periodQuery();
        w.findChild<QAction *>(QStringLiteral("btnItems"))->setChecked(true);
        const int n = 50;
        t.restart();
        for (int r = 1; r <= n; ++r)
            w.grid()->setCurrentIndex(w.grid()->gridModel()->index((r * 37) % std::max(rows, 1), 1));
        rowChange << ms(t) / n;
    }

    // The two files for the accountant of the widest period: "Експорт" (the
    // list's columns) and "Дневник продажби" (its rows worked out, then written).
    QTemporaryDir files;
    w.periodQuery();
    QList<double> listExport, ledgerExport, ledgerRows;
    for (int i = 0; i < std::max(1, runs / 2); ++i) {
        t.restart();
        XlsxExport::write(files.filePath(QStringLiteral("list.xlsx")), *w.grid()->gridModel(),
            GridExport::sheetOf(*w.grid(), {}, InvoiceRegister::exportColumns()), files.path());
        listExport << ms(t);
        t.restart();
        GridModel ledger;
        InvoiceRegister::fillLedger(ledger, *w.grid()->gridModel());
        ledgerRows << ms(t);
        XlsxExport::write(files.filePath(QStringLiteral("ledger.xlsx")), ledger,
            InvoiceRegister::ledgerSheet(ledger, { QStringLiteral("Дневник продажби") }), files.path());
        ledgerExport << ms(t);
    }

    QList<double> periodRows, searchRows;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        GridRows r = InvoiceRegister::forPeriod(db, first, last);
        periodRows << ms(t);
        t.restart();
        GridRows s = InvoiceRegister::byNumber(db, pattern);
        searchRows << ms(t);
    }

    // The register's own select, its values written in.
    const QString select = QStringLiteral(
        "SELECT idType, FactNo, data, ClientName, ClientAdres, ClientMOL, ClientBul, endSum, NULL, NULL, sumBank, "
        "sumCash, NULL, coalesce(Anulated, 0), coalesce(nullif(ClientNDR, ''), clientVat), Deleted, id, idFact, NULL, "
        "vatMode FROM FactData ");
    const double cliPeriod = cliTime(file, db.pageSize(),
        select + QStringLiteral("WHERE +data <= '2026-12-31' AND +data >= '2000-01-01' ORDER BY id"));
    const double cliSearch
        = cliTime(file, db.pageSize(), select + QStringLiteral("WHERE FactNo GLOB '*12345' ORDER BY id"));

    QTextStream out(stdout);
    out << "invoices and notes                     "
        << db.scalar(QStringLiteral("SELECT count(*) FROM FactData")).toLongLong() << "\n";
    out << "period, all " << rows << " documents, shown   median " << median(period)
        << " ms   (sqlcipher tool, same select: " << cliPeriod << " ms, ratio "
        << (cliPeriod > 0 ? median(period) / cliPeriod : 0) << ")\n";
    out << "  of which the query into rows          median " << median(periodRows) << " ms\n";
    out << "number search \"" << pattern << "\", " << found << " rows   median " << median(search)
        << " ms   (sqlcipher tool, same select: " << cliSearch << " ms, ratio "
        << (cliSearch > 0 ? median(search) / cliSearch : 0) << ")\n";
    out << "  of which the query into rows          median " << median(searchRows) << " ms\n";
    out << "row change with the lines window      median " << median(rowChange) << " ms\n";
    out << "export of the widest period (\"Експорт\")     median " << median(listExport) << " ms\n";
    out << "sales ledger of it (\"Дневник продажби\")     median " << median(ledgerExport) << " ms (ratio "
        << (median(listExport) > 0 ? median(ledgerExport) / median(listExport) : 0) << ")\n";
    out << "  of which its rows                     median " << median(ledgerRows) << " ms\n";
    out << "resident memory                       " << residentKb() / 1024.0 << " MB\n";
    return 0;
}
