/*
 * Compares the order in which EarlierClients::load() lists the clients with the order the database
 * gives for the same rows. The table is read once by a raw query, where SQL quotes the fields, and
 * once by the loader, whose fields quoted() brings into the same notation. In that form NULL and
 * an empty text stay different. The loaded list is then put into the table model to check its
 * size, one cell and clearing.
 */
#include "Fixtures.h"
#include "service/EarlierClients.h"
#include "service/EarlierClientsModel.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

// The intake's list of earlier clients comes in the order of the query
// "select ClientNames,ClientAdres,ClientPhones from serv_orders order by
// ClientNames,ClientAdres", though the program sorts it itself.
class TestEarlierClients : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;

    // Mirrors SQLite's quote() for text: O'Brien becomes 'O''Brien', an empty text becomes '' and
    // a null one the bare word NULL. The test is for isNull(), not isEmpty(), which would merge
    // the last two. The text is copied because replace() changes its string in place.
    static QString quoted(const QString &text)
    {
        if (text.isNull())
            return QStringLiteral("NULL");
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }

private slots:
    // emptyTable() runs after the test that inserts sixteen rows, in the same directory, and still
    // expects none; makeDatabase() therefore has to deliver an unfilled database each time.
    void init()
    {
        m_path = Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn());
        m_db.open(m_path, DatabaseKey::builtIn());
    }

    void cleanup() { m_db.close(); }

    void inTheQuerysOrder()
    {
        // In UTF-8 a character beyond U+FFFF starts with F0 and sorts after U+E000, which starts
        // with EE. In UTF-16 it begins with a surrogate below E000, so comparing QString units
        // would turn the two rows round.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The rows are deliberately unsorted. Three share the name "Александър Христов" and are
        // told apart by address alone: NULL first, then the empty text, then "ул. Роза". The two
        // equal rows at the end tie on both sort keys, but as their phones match too, either order
        // gives the same text.
        const QList<QStringList> rows {
            { QStringLiteral("Иван Петров"), QStringLiteral("гр. Русе"), QStringLiteral("0888 1") },
            { QStringLiteral("иван петров"), QStringLiteral("гр. Варна"), QStringLiteral("0888 2") },
            { QStringLiteral("Ivan"), QStringLiteral("Sofia"), QStringLiteral("02 3") },
            { QStringLiteral("ivan"), QString(), QStringLiteral("-") },
            { QStringLiteral("Иван Петров"), QStringLiteral("гр. Варна"), QStringLiteral("0888 4") },
            { QString(), QStringLiteral("без име"), QStringLiteral("-") },
            { QLatin1String(""), QStringLiteral("празно име"), QStringLiteral("-") },
            // Sixteen bytes in common, then different.
            { QStringLiteral("Александър Христова"), QStringLiteral("ул. Роза"), QStringLiteral("1") },
            { QStringLiteral("Александър Христов"), QStringLiteral("ул. Роза"), QStringLiteral("2") },
            { QStringLiteral("Александър Христов"), QLatin1String(""), QStringLiteral("3") },
            { QStringLiteral("Александър Христов"), QString(), QStringLiteral("4") },
            // Beyond U+FFFF and in the private area: UTF-8 orders them so.
            { smile + QStringLiteral(" Смайл"), QStringLiteral("а"), QStringLiteral("5") },
            { QStringLiteral("\uE000 частен"), QStringLiteral("а"), QStringLiteral("6") },
            { QStringLiteral("O'Brien"), QStringLiteral("Dublin"), QStringLiteral("7") },
            // The same client twice, every field alike: listed twice.
            { QStringLiteral("Яна Колева"), QStringLiteral("гр. Шумен"), QStringLiteral("0899") },
            { QStringLiteral("Яна Колева"), QStringLiteral("гр. Шумен"), QStringLiteral("0899") },
        };
        qlonglong id = 1;
        for (const QStringList &row : rows) {
            m_db.insert(QStringLiteral("serv_orders"),
                { { QStringLiteral("idPor"), id++ }, { QStringLiteral("ClientNames"), row.at(0) },
                    { QStringLiteral("ClientAdres"), row.at(1) }, { QStringLiteral("ClientPhones"), row.at(2) } });
        }

        // The result is split at line breaks, so no field may contain one; empty parts are skipped
        // because of the break after the last row.
        const QStringList expected = Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
            QStringLiteral("select quote(ClientNames)||'|'||quote(ClientAdres)||'|'||"
                           "quote(ClientPhones) from serv_orders order by ClientNames,ClientAdres;"))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Makes sure the reference itself is complete before anything is measured against it.
        QCOMPARE(expected.size(), rows.size());

        const EarlierClients clients = EarlierClients::load(m_db);
        QStringList loaded;
        for (int r = 0; r < clients.size(); ++r) {
            loaded << quoted(clients.text(r, EarlierClients::Name)) + QLatin1Char('|')
                    + quoted(clients.text(r, EarlierClients::Address)) + QLatin1Char('|')
                    + quoted(clients.text(r, EarlierClients::Phones));
        }
        QCOMPARE(loaded, expected);

        EarlierClientsModel model;
        // Attached before the model is filled, so it also watches the changes made by setClients()
        // and clear(), and reports problems as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setClients(EarlierClients::load(m_db));
        QCOMPARE(model.rowCount(), rows.size());
        QCOMPARE(model.columnCount(), 3);
        // The NULL name sorts first and the empty name second, so row 1 is the client with the
        // empty name.
        QCOMPARE(model.index(1, EarlierClients::Address).data().toString(), QStringLiteral("празно име"));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void emptyTable() { QCOMPARE(EarlierClients::load(m_db).size(), 0); }
};

QTEST_MAIN(TestEarlierClients)
#include "test_earlier_clients.moc"
