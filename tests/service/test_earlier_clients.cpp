#include "Fixtures.h"
#include "service/EarlierClients.h"
#include "service/EarlierClientsCache.h"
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

    static QList<QStringList> sampleRows()
    {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        return QList<QStringList> {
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
    }

    // Stores `rows` as orders from `first` on.
    void store(const QList<QStringList> &rows, qlonglong first = 1)
    {
        qlonglong id = first;
        for (const QStringList &row : rows) {
            m_db.insert(QStringLiteral("serv_orders"),
                { { QStringLiteral("idPor"), id++ }, { QStringLiteral("ClientNames"), row.at(0) },
                    { QStringLiteral("ClientAdres"), row.at(1) }, { QStringLiteral("ClientPhones"), row.at(2) } });
        }
    }

    QStringList queried()
    {
        return Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
            QStringLiteral("select quote(ClientNames)||'|'||quote(ClientAdres)||'|'||"
                           "quote(ClientPhones) from serv_orders order by ClientNames,ClientAdres;"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QStringList listed(const EarlierClients &clients)
    {
        QStringList loaded;
        for (int r = 0; r < clients.size(); ++r) {
            loaded << quoted(clients.text(r, EarlierClients::Name)) + QLatin1Char('|')
                    + quoted(clients.text(r, EarlierClients::Address)) + QLatin1Char('|')
                    + quoted(clients.text(r, EarlierClients::Phones));
        }
        return loaded;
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
        const QList<QStringList> rows = sampleRows();
        store(rows);
        const QStringList expected = queried();
        QCOMPARE(expected.size(), rows.size());
        QCOMPARE(listed(EarlierClients::load(m_db)), expected);

        EarlierClientsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setClients(std::make_shared<const EarlierClients>(EarlierClients::load(m_db)));
        QCOMPARE(model.rowCount(), rows.size());
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.index(1, EarlierClients::Address).data().toString(), QStringLiteral("празно име"));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // Clients of orders stored since the list was read go where the query
    // would have put them: the list with them is the query's again.
    void addedInTheQuerysOrder()
    {
        const QList<QStringList> rows = sampleRows();
        store(rows.mid(0, 9));
        EarlierClients clients = EarlierClients::load(m_db);
        QVERIFY(clients.find(QStringLiteral("Ivan")));
        for (const QStringList &row : rows.mid(9))
            clients.add(row.at(0), row.at(1), row.at(2));
        store(rows.mid(9), 10);
        QCOMPARE(listed(clients), queried());
    }

    // A known name is found whatever its letter case and blanks; the first
    // row of it in the list's order answers, also after an order is added.
    void knownNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("phones");
        QTest::newRow("as stored") << "Яна Колева"
                                   << "гр. Шумен"
                                   << "0899";
        QTest::newRow("other case and blanks") << "  иВАН   ПЕТРОВ "
                                               << "гр. Варна"
                                               << "0888 4";
        QTest::newRow("added since") << "Мария Иванова"
                                     << "гр. Плевен"
                                     << "0877";
        QTest::newRow("added, sorting before the known one") << "IVAN"
                                                             << "Plovdiv"
                                                             << "032";
        QTest::newRow("unknown") << "Петър"
                                 << "-"
                                 << "-";
    }

    void knownNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QFETCH(QString, phones);
        store(sampleRows());
        EarlierClients clients = EarlierClients::load(m_db);
        QVERIFY(clients.find(QStringLiteral("Яна Колева"))); // the index made before the additions
        clients.add(QStringLiteral("Мария Иванова"), QStringLiteral("гр. Плевен"), QStringLiteral("0877"));
        // Before "Ivan", "Sofia" in the list's order: it answers for the name now.
        clients.add(QStringLiteral("Ivan"), QStringLiteral("Plovdiv"), QStringLiteral("032"));
        const std::optional<EarlierClients::Known> known = clients.find(typed);
        if (address == QLatin1String("-")) {
            QVERIFY(!known);
            return;
        }
        QVERIFY(known);
        QCOMPARE(known->address, address);
        QCOMPARE(known->phones, phones);
    }

    // Read once while the program runs; an order the intake stored joins it,
    // an order written otherwise makes it read again.
    void readOnceAndKeptCurrent()
    {
        store(sampleRows());
        EarlierClientsCache cache;
        const std::shared_ptr<const EarlierClients> first = cache.get(m_db);
        QCOMPARE(first->size(), 16);
        QCOMPARE(cache.get(m_db).get(), first.get());

        store({ { QStringLiteral("Мария Иванова"), QStringLiteral("гр. Плевен"), QStringLiteral("0877") } }, 17);
        cache.stored(m_db, 17, QStringLiteral("Мария Иванова"), QStringLiteral("гр. Плевен"), QStringLiteral("0877"));
        const std::shared_ptr<const EarlierClients> second = cache.get(m_db);
        // A window still showing the first list keeps it as it was.
        QCOMPARE(first->size(), 16);
        QCOMPARE(second->size(), 17);
        QCOMPARE(listed(*second), queried());
        QCOMPARE(cache.get(m_db).get(), second.get());

        // Another program, a data reset or a restore changed the orders.
        store({ { QStringLiteral("Борис"), QStringLiteral("гр. Бургас"), QStringLiteral("056") } }, 18);
        const std::shared_ptr<const EarlierClients> third = cache.get(m_db);
        QCOMPARE(third->size(), 18);
        QCOMPARE(listed(*third), queried());
        // An order the cache has not seen the one before of: read anew.
        store({ { QStringLiteral("Вера"), QStringLiteral("гр. Русе"), QStringLiteral("082") } }, 20);
        cache.stored(m_db, 20, QStringLiteral("Вера"), QStringLiteral("гр. Русе"), QStringLiteral("082"));
        QCOMPARE(listed(*cache.get(m_db)), queried());
    }

    void emptyTable() { QCOMPARE(EarlierClients::load(m_db).size(), 0); }
};

QTEST_MAIN(TestEarlierClients)
#include "test_earlier_clients.moc"
