// The intake window on the demo database: from show() to the window ready to
// type in (the earlier clients' list loaded under the name field), in parts,
// then the drop-down list opened and the name field left with a known client.
#include "service/EarlierClientsCache.h"
#include "service/EarlierClientsModel.h"
#include "service/frmNewServ.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>

namespace {

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1.0e6;
}

struct Figures {
    QList<double> values;
    void add(double v) { values << v; }
    QString text() const
    {
        QList<double> v = values;
        std::sort(v.begin(), v.end());
        if (v.isEmpty())
            return QStringLiteral("-");
        return QStringLiteral("median %1 ms (min %2, max %3)")
            .arg(v.at(v.size() / 2), 0, 'f', 1)
            .arg(v.first(), 0, 'f', 1)
            .arg(v.last(), 0, 'f', 1);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: intake_bench <demo shop.mdb> [--runs 11]\n";
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int runs = argc >= 4 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 11;

    Database db;
    db.open(file, DatabaseKey::builtIn());
    CurrentSettings::current().eShopName = QStringLiteral("Демо");
    // As the program runs it: the earlier clients read at the first intake and
    // kept; and as a window reading them for itself.
    ServiceContext kept;
    kept.db = &db;
    kept.earlierClients = std::make_shared<EarlierClientsCache>();
    ServiceContext alone;
    alone.db = &db;

    // The first opening reads the order table into SQLite's page cache, as the
    // register has done before anyone takes a device in; with the kept list
    // it is also the one that reads the clients.
    Figures first;
    {
        QElapsedTimer t;
        t.start();
        frmNewServ w(kept);
        w.show();
        app.processEvents();
        first.add(ms(t));
    }

    Figures ready, readyAlone, query, model, popup, leave;
    int clients = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // A new window each time, as the register makes it.
        frmNewServ w(kept);
        w.show();
        app.processEvents();
        ready.add(ms(t));
        auto *name = w.findChild<QComboBox *>(QStringLiteral("eClName"));
        clients = name->count();

        // Typing a known client's name and leaving the field fills the address
        // and telephone from the list.
        const QString known = name->itemText(clients / 2);
        name->lineEdit()->setText(known);
        t.restart();
        w.findChild<QLineEdit *>(QStringLiteral("eClAdres"))->setFocus();
        app.processEvents();
        leave.add(ms(t));

        t.restart();
        name->showPopup();
        app.processEvents();
        popup.add(ms(t));
        name->hidePopup();
        w.hide();
        app.processEvents();
    }
    for (int i = 0; i < std::min(runs, 3); ++i) {
        QElapsedTimer t;
        t.start();
        frmNewServ w(alone);
        w.show();
        app.processEvents();
        readyAlone.add(ms(t));
        w.hide();
        app.processEvents();
    }

    EarlierClientsModel bare;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto list = std::make_shared<const EarlierClients>(EarlierClients::load(db));
        query.add(ms(t));
        t.restart();
        bare.setClients(std::move(list));
        model.add(ms(t));
    }

    QTextStream out(stdout);
    out << "earlier clients                       " << clients << " rows\n";
    out << "first intake of the run (reads them)  " << first.text() << "\n";
    out << "intake shown, ready to type           " << ready.text() << "\n";
    out << "  each window reading them itself     " << readyAlone.text() << "\n";
    out << "  of which the query into the list    " << query.text() << "\n";
    out << "  the list into the model             " << model.text() << "\n";
    out << "client name left, details filled in   " << leave.text() << "\n";
    out << "client list dropped down              " << popup.text() << "\n";
    return 0;
}
