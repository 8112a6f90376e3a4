// The second-hand register on a demo database: the refresh of its widest list
// (every device taken in, over a period holding them all), a "Съдържа" search on
// the seller's names and a change of the current row (the record read, the
// commands, both information panels), each next to the time the sqlcipher
// command-line tool takes for the same query.
#include "BenchTools.h"
#include "common/Clock.h"
#include "grid/GridView.h"
#include "secondhand/ConsignmentRegister.h"
#include "secondhand/frmSndHand.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>

using BenchTools::cliTime;
using BenchTools::median;
using BenchTools::ms;
using BenchTools::residentKb;

// Opens the register once and repeats refresh, search and row changes on it, leaving the setting
// of the fields outside the timed spans. The same filter and search then run straight on
// ConsignmentRegister, which shows how much of each time is the query. The tool's selects come
// last, and each is set against the window's median as a ratio.
int main(int argc, char *argv[])
{
    // Has to come before QApplication, which loads the platform plugin when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: secondhand_bench <demo shop.mdb> [--runs 7]\n";
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // Without --runs as the second argument and a value after it, seven rounds are made.
    const int runs = argc >= 4 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 7;

    // The demo's last working day: the period may not end after today.
    Clock::set(QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    Database db;
    db.open(file, DatabaseKey::builtIn());
    CurrentSettings::current().eShopName = QStringLiteral("Демо");
    ServiceContext ctx;
    ctx.db = &db;
    QString information;
    // Receives the HTML of the information panels in place of a main window. It writes through a
    // reference, so the string must live longer than the window declared after it.
    ctx.setInformation = [&](const QString &html, auto) { information = html; };

    QElapsedTimer t;
    // Started before the constructor, so any loading done there counts towards the opening time.
    t.start();
    frmSndHand w(ctx);
    w.resize(1200, 700);
    w.show();
    app.processEvents();
    const double open = ms(t);
    // Read before the filter is changed below: this is the length of the list the window opens
    // with.
    const int inShop = w.grid()->gridModel()->dataRowCount();

    // Shared by the search field, the direct search and the report. The tool's select spells the
    // word out again and has to be changed with it.
    const QString text = QStringLiteral("иван");
    QList<double> refresh, search, rowChange;
    int rows = 0, found = 0;
    for (int i = 0; i < runs; ++i) {
        w.setFilter(ConsignmentRegister::Filter::TakenInForPeriod);
        // Only the start of the period is moved back here, before the timer is restarted.
        w.findChild<QDateEdit *>(QStringLiteral("FromDate"))->setDate(QDate(2000, 1, 1));
        t.restart();
        w.refresh();
        w.repaint();
        refresh << ms(t);
        rows = w.grid()->gridModel()->dataRowCount();

        // Called again after the search, so that each round begins in the same state.
        w.toggleSearch();
        w.findChild<QComboBox *>(QStringLiteral("cmbField"))
            ->setCurrentIndex(int(ConsignmentRegister::SearchField::SellerName));
        // Picks the entry by its position, so reordering the box would change what is measured.
        w.findChild<QComboBox *>(QStringLiteral("cmbWay"))->setCurrentIndex(1);
        w.findChild<QLineEdit *>(QStringLiteral("eString"))->setText(text);
        t.restart();
        w.search();
        // Forces the painting inside the timed span instead of leaving it to a later event.
        w.repaint();
        search << ms(t);
        found = w.grid()->gridModel()->dataRowCount();
        w.toggleSearch();

        // Restores the long list that rows was counted from; without it the loop below would run
        // over the search hits.
        w.refresh();
        const int n = 50;
        t.restart();
        // Each change jumps 37 rows, so neighbouring records are not read in turn. The remainder
        // wraps in a short list: with 500 rows, step 14 gives 518 and lands on row 18. With no
        // rows at all, max() makes the divisor 1.
        for (int r = 1; r <= n; ++r)
            w.grid()->setCurrentIndex(w.grid()->gridModel()->index((r * 37) % std::max(rows, 1), 0));
        // Divided by the fifty changes, so the report shows the cost of moving to one record.
        rowChange << ms(t) / n;
    }

    // Neither the grid nor the painting takes part here; subtracting these medians from those
    // above leaves roughly the window's share.
    QList<double> queryOnly, searchOnly;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        GridRows r = ConsignmentRegister::byFilter(
            db, ConsignmentRegister::Filter::TakenInForPeriod, QDate(2000, 1, 1), QDate(2026, 12, 31));
        queryOnly << ms(t);
        t.restart();
        GridRows s = ConsignmentRegister::search(db, ConsignmentRegister::SearchField::SellerName, true, text);
        // Both results live until the end of the round, so releasing them falls outside both
        // timings.
        searchOnly << ms(t);
    }

    // Common to both selects below, so the tool returns the same columns for the refresh and the
    // search.
    const QString columns = QStringLiteral("SELECT DogNo, Art, Serial, ArtNote, DateGet, DlvPrice, coalesce(payed, 0), "
                                           "DatePay, SalePrice, coalesce(saled, 0), DateSale, id FROM SndHand ");
    // The dates are compared as text, which works because year, month and day stand in that order
    // with fixed widths.
    const double cliRefresh = cliTime(
        file, db.pageSize(), columns + QStringLiteral("WHERE DateGet >= '2000-01-01' AND DateGet <= '2026-12-31'"));
    // The tool's LIKE folds Latin letters only: it finds fewer rows, reading the same.
    const double cliSearch = cliTime(file, db.pageSize(), columns + QStringLiteral("WHERE DlvNames LIKE '%иван%'"));

    QTextStream out(stdout);
    out << "consignment records                   "
        << db.scalar(QStringLiteral("SELECT count(*) FROM SndHand")).toLongLong() << "\n";
    out << "register opened (" << inShop << " in the shop)   " << open << " ms\n";
    // A ratio above 1 means that the window took longer than the tool; 0 stands for a tool time
    // that was not positive.
    out << "refresh, all " << rows << " taken in     median " << median(refresh)
        << " ms   (sqlcipher tool, same query: " << cliRefresh << " ms, ratio "
        << (cliRefresh > 0 ? median(refresh) / cliRefresh : 0) << ")\n";
    out << "  of which the query into rows          median " << median(queryOnly) << " ms\n";
    out << "search seller contains \"" << text << "\", " << found << " rows   median " << median(search)
        << " ms   (sqlcipher tool, LIKE: " << cliSearch << " ms, ratio "
        << (cliSearch > 0 ? median(search) / cliSearch : 0) << ")\n";
    out << "  of which the query into rows          median " << median(searchOnly) << " ms\n";
    out << "row change (record, commands, panels) median " << median(rowChange) << " ms\n";
    // Taken after all rounds, so it includes what the window and the connection still hold by
    // then.
    out << "resident memory                       " << residentKb() / 1024.0 << " MB\n";
    return 0;
}
