// The invoice register on a demo database: the widest period query (every
// document, from the first to the last day) until the list is shown, and a
// number search by its end ("*12345", a pass over every number), each next to
// the time the sqlcipher command-line tool takes for the same select; and a
// change of the current row with the lines window open.
#include "BenchTools.h"
#include "common/Clock.h"
#include "grid/GridView.h"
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
#include <QTextStream>

using BenchTools::cliTime;
using BenchTools::median;
using BenchTools::ms;
using BenchTools::residentKb;

// One window and one connection serve the whole run. Each round goes through the window's own
// widgets: the period query, the number search, then fifty row changes. Both queries are
// afterwards repeated directly on InvoiceRegister, so their cost can be told from that of the grid
// and the painting, and the command-line tool reads the same file last. The report gives medians,
// so one slow round does not shift the figures.
int main(int argc, char *argv[])
{
    // Set before QApplication is built, because Qt picks its platform plugin there; offscreen lets
    // the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: invoice_register_bench <demo shop.mdb> [--runs 7]\n";
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The option counts only right after the file name and with a value behind it; otherwise seven
    // runs are made.
    const int runs = argc >= 4 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 7;

    // The demo's last working day: a period may not start after today.
    Clock::set(QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    // Declared before the window and so destroyed after it: ctx carries only a pointer to this
    // object.
    Database db;
    db.open(file, DatabaseKey::builtIn());
    CurrentSettings::current().chkDDS = true;
    InvoiceContext ctx;
    ctx.db = &db;

    fmSprFact w(ctx, {});
    w.resize(1200, 700);
    w.show();
    // Handles the events pending from show(), so the first timed query does not pay for them.
    app.processEvents();
    // The fields are found by type and object name; findChild gives null when either no longer
    // matches the form.
    auto *from = w.findChild<QDateEdit *>(QStringLiteral("date1"));
    auto *to = w.findChild<QDateEdit *>(QStringLiteral("date2"));
    auto *number = w.findChild<QLineEdit *>(QStringLiteral("eSN"));
    const QDate first(2000, 1, 1), last(2026, 12, 31);
    const QString pattern = QStringLiteral("*12345");

    QElapsedTimer t;
    QList<double> period, search, rowChange;
    int rows = 0, found = 0;
    for (int i = 0; i < runs; ++i) {
        // Both dates are set before the timer starts, so whatever the fields do on a change stays
        // out of the figure.
        from->setDate(first);
        to->setDate(last);
        t.start();
        w.periodQuery();
        // repaint() paints at once; update() would only queue the painting, and it would fall
        // outside the timed span.
        w.repaint();
        period << ms(t);
        rows = w.grid()->gridModel()->dataRowCount();

        number->setText(pattern);
        t.restart();
        w.numberSearch();
        w.repaint();
        search << ms(t);
        found = w.grid()->gridModel()->dataRowCount();

        // The search left only its hits in the grid. The full list is queried again so that the
        // grid matches the count in rows, which the loop below uses.
        w.periodQuery();
        // Nothing here unchecks the action again, so from the second round on the period query and
        // the search also run with it checked.
        w.findChild<QAction *>(QStringLiteral("btnItems"))->setChecked(true);
        const int n = 50;
        t.restart();
        // Steps of 37 rows make each change a jump: rows 37, 74 and so on up to 1850. The
        // remainder keeps them inside a shorter list, for example 28 * 37 = 1036 becomes row 36 of
        // 1000, and max() avoids a division by zero on an empty one.
        for (int r = 1; r <= n; ++r)
            w.grid()->setCurrentIndex(w.grid()->gridModel()->index((r * 37) % std::max(rows, 1), 1));
        // The mean of one round's changes: 100 ms for all fifty is noted as 2 ms.
        rowChange << ms(t) / n;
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
        "SELECT idType, FactNo, data, ClientName, ClientAdres, ClientMOL, ClientBul, endSum, NULL, sumBank, sumCash, "
        "NULL, coalesce(Anulated, 0), ClientNDR, Deleted, id, idFact FROM FactData ");
    // The unary plus keeps SQLite from using an index on data for the period. The dates repeat
    // first and last as text and must be changed together with them.
    const double cliPeriod = cliTime(file, db.pageSize(),
        select + QStringLiteral("WHERE +data <= '2026-12-31' AND +data >= '2000-01-01' ORDER BY id"));
    // The pattern is written out again here and must stay equal to the one searched above. With a
    // leading star no index range can narrow the search.
    const double cliSearch
        = cliTime(file, db.pageSize(), select + QStringLiteral("WHERE FactNo GLOB '*12345' ORDER BY id"));

    QTextStream out(stdout);
    out << "invoices and notes                     "
        << db.scalar(QStringLiteral("SELECT count(*) FROM FactData")).toLongLong() << "\n";
    // The ratio is the window's median over the tool's time, so 50 ms against 40 ms gives 1.25; it
    // is printed as 0 when the tool gave no positive time.
    out << "period, all " << rows << " documents, shown   median " << median(period)
        << " ms   (sqlcipher tool, same select: " << cliPeriod << " ms, ratio "
        << (cliPeriod > 0 ? median(period) / cliPeriod : 0) << ")\n";
    out << "  of which the query into rows          median " << median(periodRows) << " ms\n";
    out << "number search \"" << pattern << "\", " << found << " rows   median " << median(search)
        << " ms   (sqlcipher tool, same select: " << cliSearch << " ms, ratio "
        << (cliSearch > 0 ? median(search) / cliSearch : 0) << ")\n";
    out << "  of which the query into rows          median " << median(searchRows) << " ms\n";
    out << "row change with the lines window      median " << median(rowChange) << " ms\n";
    out << "resident memory                       " << residentKb() / 1024.0 << " MB\n";
    return 0;
}
