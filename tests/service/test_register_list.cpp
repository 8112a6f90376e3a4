/*
 * Checks the cells and the row order of the lists that OrderRegister::byFilter and
 * OrderRegister::search return, against plain SQL run through Statement on the same database.
 * initTestCase fills one shared database with odd and ordinary orders for the list and search
 * tests. Their data rows carry a WHERE clause; reference builds the expected rows from it and
 * compareLists goes through them cell by cell. The date order test stands apart: it makes a fresh
 * database per data row and compares order numbers in sequence.
 */
#include "Fixtures.h"
#include "common/Currency.h"
#include "grid/GridRows.h"
#include "service/OrderRegister.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

// The register's list reads its values straight into the rows and puts in the
// service names itself. Whatever the file holds, every cell must be what the
// plain query (services joined, each value read as a QVariant) gives.
class TestRegisterList : public QObject {
    Q_OBJECT

private:
    // Declared before m_db, so it is destroyed after it and the directory outlives the connection.
    QTemporaryDir m_dir;
    Database m_db;

    // The list as read before: the join, and every value through Statement.
    GridRows reference(const QString &where, const QVariantList &params)
    {
        // The LEFT JOIN keeps orders whose idService is null or has no row in Services; their name
        // comes out null. The clause in where is appended as it stands, and its ? marks must match
        // params in number and order. There is no ORDER BY, yet compareLists goes by position, so
        // the reading order counts too.
        Statement st = m_db.prepare(
            QStringLiteral("SELECT o.idPor, o.status, s.Name, o.PorDate, o.ReadyDate, o.PayDate, o.Art, o.Serial, "
                           "o.Suma, o.InnerValue, o.sumServ, o.currency, o.ClientNames, o.ClientPhones "
                           "FROM serv_orders o "
                           "LEFT JOIN Services s ON s.id = o.idService ")
            + where);
        st.bindAll(params);
        GridRows rows(14);
        while (st.step()) {
            QVariantList cells;
            for (int c = 0; c < 14; ++c) {
                if (c == 11) {
                    // An order that keeps no currency counts in that of its
                    // report, else of its intake.
                    const QDate ready = st.date(4);
                    // Columns 4 and 3 are ReadyDate and PorDate. A stored 0 is not null, so it
                    // goes through fromStoredCode and the dates have no say.
                    const Currency currency = st.isNull(c) ? Currency::ofDate(ready.isValid() ? ready : st.date(3))
                                                           : Currency::fromStoredCode(st.integer(c), QDate());
                    cells << QVariant(qlonglong(currency.storedCode()));
                } else if (c >= 3 && c <= 5) {
                    const QDate d = st.date(c);
                    // A value that gives no valid date becomes an empty QVariant, so the list is
                    // expected to hold a cell without a type there, not a QVariant with an invalid
                    // QDate inside.
                    cells << (d.isValid() ? QVariant(d) : QVariant());
                } else {
                    cells << st.value(c);
                }
            }
            rows.append(cells);
        }
        return rows;
    }

    // A failing check returns from this helper alone, so callers make it their last step. The
    // counts are compared first, so at() is asked for cells both lists have.
    static void compareLists(const GridRows &actual, const GridRows &expected)
    {
        QCOMPARE(actual.columnCount(), expected.columnCount());
        QCOMPARE(actual.rowCount(), expected.rowCount());
        for (int r = 0; r < expected.rowCount(); ++r) {
            for (int c = 0; c < expected.columnCount(); ++c) {
                const QVariant a = actual.at(r, c);
                const QVariant e = expected.at(r, c);
                const QByteArray where = QByteArray::number(r) + ", " + QByteArray::number(c);
                // The == of QVariant converts between numeric types, so 2 and 2.0 would pass as
                // equal; the type is therefore compared on its own. The message gives row and
                // column, counted from 0.
                QVERIFY2(a.typeId() == e.typeId(), where);
                QVERIFY2(a.isNull() == e.isNull(), where);
                // A null QString equals an empty one under ==, and in Qt 6 QVariant::isNull does
                // not look into the string, so this check is what tells the two apart.
                if (e.typeId() == QMetaType::QString)
                    QVERIFY2(a.toString().isNull() == e.toString().isNull(), where);
                QVERIFY2(a == e, where);
            }
        }
    }

private slots:
    void initTestCase()
    {
        m_db.open(Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn()), DatabaseKey::builtIn());
        // Service 3 has a null name and service 4 an empty one. Orders 4 and 6 below point at
        // them, so the list must keep the two apart.
        m_db.exec(QStringLiteral("INSERT INTO Services (id, Name) VALUES (2, 'Сервиз Север'), (3, NULL), "
                                 "(4, ''), (5, 'Сервиз Юг')"));
        // Ordinary orders and every odd value the columns could hold: missing,
        // unknown and odd service numbers, empty and broken texts, dates that are
        // no dates, numbers stored as text and the other way round.
        const QStringList values = {
            "1, 'Иван Петров', '0888 111 222', 'Телевизор Samsung UE55', 'SN1', 12.5, 0, 10, 2, '2026-12-01', "
            "'2026-12-05', NULL, 1, 0, 1",
            "2, 'Мария Иванова', NULL, 'Пералня Bosch', NULL, NULL, NULL, NULL, 0, '2026-12-01', NULL, NULL, 0, 0, "
            "NULL",
            "3, '', '', '', '', 0, 0.5, 3, NULL, '2026-12-02', '2026-12-02', '2026-12-03', 1, 1, 2",
            "4, 'Петър', '08', 'Уред', 'S', 1, 2, 3, 3, '2026-12-02', '2026-02-30', '2026-1-5', 1, 0, 5",
            "5, 'Иван Стоянов', x'0102', 'Уред', 'S', 'abc', '7', 1e300, 7, '2026-12-03', '', 20261203, 0, 0, 'x'",
            "6, CAST(x'efbbbfd098d0b2d0b0d0bd' AS TEXT), CAST(x'd0c0ff' AS TEXT), CAST(x'e282ac' AS TEXT), "
            "'\xf0\x9f\x94\xa7', -1, -0.0, 0, 4, '2026-12-03', '2026-12-31T10:00', ' 2026-12-31', 0, 0, 2.5",
            "7, 'Иван', NULL, 'Уред', NULL, NULL, NULL, NULL, 5, '2026-12-04', NULL, NULL, NULL, NULL, NULL",
            "8, 'Иван', NULL, 'Уред', NULL, NULL, NULL, NULL, 2.0, '2026-12-04', NULL, NULL, 1, 0, 3",
            "9, 'иван', NULL, replace(hex(zeroblob(35000)), '00', 'ж'), NULL, NULL, NULL, NULL, 5, '2026-12-05', "
            "NULL, NULL, 0, 0, 0",
            "10, 'Иван', printf('%.70000c', 'x'), CAST(x'd0d0d0' AS TEXT), NULL, NULL, NULL, NULL, NULL, "
            "'2026-12-05', NULL, NULL, 0, 0, 0",
        };
        // The rows are spliced in as SQL text because they hold expressions and literals that have
        // to reach SQLite as written: casts of broken bytes, blobs, 2.0 beside 2. Order 9's
        // replace turns 70000 zeros into 35000 two-byte letters, and order 10 gets a phone text of
        // 70000 characters.
        for (const QString &v : values) {
            m_db.exec(QStringLiteral("INSERT INTO serv_orders (idPor, ClientNames, ClientPhones, Art, Serial, Suma, "
                                     "InnerValue, sumServ, idService, PorDate, ReadyDate, PayDate, ready, payed, "
                                     "status) VALUES (")
                + v + QLatin1Char(')'));
        }
        // Orders that keep their currency, against the dates that would say otherwise.
        m_db.exec(QStringLiteral("UPDATE serv_orders SET currency = 0 WHERE idPor IN (1, 3)"));
        // Enough ordinary orders for the list to fill more than one block and
        // to repeat its services and devices.
        m_db.begin();
        // Numbers 100 to 5199 give 5100 orders over services 0 to 6 and 37 device names. Their
        // dates run from 1 January to 27 October 2026, so a period in December picks out the
        // hand-written orders and none of these.
        for (int i = 100; i < 5200; ++i) {
            m_db.exec(QStringLiteral("INSERT INTO serv_orders (idPor, ClientNames, Art, Serial, Suma, idService, "
                                     "PorDate, ready, payed, status) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, NULL)"),
                { i, QStringLiteral("Клиент %1").arg(i), QStringLiteral("Уред %1").arg(i % 37),
                    QStringLiteral("SN%1").arg(i * 31), i * 1.25, i % 7, QDate(2026, 1, 1).addDays(i % 300) });
        }
        m_db.commit();
    }

    void listsMatchTheJoinedQuery_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");

        const QDate from(2000, 1, 1), to(2026, 12, 31);
        QTest::newRow("ready, not handed over")
            << int(OrderRegister::Filter::ReadyNotHandedOver) << QDate() << QDate()
            << QStringLiteral("WHERE o.ready = 1 AND o.payed = 0") << QVariantList {};
        QTest::newRow("taken in, every order")
            << int(OrderRegister::Filter::TakenInForPeriod) << from << to
            << QStringLiteral("WHERE o.PorDate >= ? AND o.PorDate <= ?") << QVariantList { from, to };
        // Picks orders 3 to 8, taken in from the 2nd to the 4th of December, both ends included.
        QTest::newRow("taken in, some days")
            << int(OrderRegister::Filter::TakenInForPeriod) << QDate(2026, 12, 2) << QDate(2026, 12, 4)
            << QStringLiteral("WHERE o.PorDate >= ? AND o.PorDate <= ?")
            << QVariantList { QDate(2026, 12, 2), QDate(2026, 12, 4) };
        QTest::newRow("ready in period") << int(OrderRegister::Filter::ReadyForPeriod) << from << to
                                         << QStringLiteral("WHERE o.ReadyDate >= ? AND o.ReadyDate <= ?")
                                         << QVariantList { from, to };
        QTest::newRow("handed over in period")
            << int(OrderRegister::Filter::HandedOverForPeriod) << from << to
            << QStringLiteral("WHERE o.PayDate >= ? AND o.PayDate <= ?") << QVariantList { from, to };
        // The coalesce takes in order 7, whose ready is null; a plain ready = 0 would drop it.
        QTest::newRow("not reported") << int(OrderRegister::Filter::NotReported) << QDate() << QDate()
                                      << QStringLiteral("WHERE coalesce(o.ready, 0) = 0") << QVariantList {};
    }

    void listsMatchTheJoinedQuery()
    {
        QFETCH(int, filter);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        const GridRows expected = reference(where, params);
        // Two empty lists would compare equal and prove nothing, so the reference must find some
        // order.
        QVERIFY(expected.rowCount() > 0);
        compareLists(OrderRegister::byFilter(m_db, OrderRegister::Filter(filter), from, to), expected);
    }

    void searchesMatchTheJoinedQuery_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");

        // The lower-case text stands against names such as 'Иван Петров' and 'иван'. The expected
        // rows come from the database's fcontains and fstarts, so what counts as a match is left
        // to those functions.
        QTest::newRow("name contains") << int(OrderRegister::SearchField::ClientName) << true << QStringLiteral("иван")
                                       << QStringLiteral("WHERE fcontains(o.ClientNames, ?)")
                                       << QVariantList { QStringLiteral("иван") };
        QTest::newRow("device starts with")
            << int(OrderRegister::SearchField::Device) << false << QStringLiteral("уред")
            << QStringLiteral("WHERE fstarts(o.Art, ?)") << QVariantList { QStringLiteral("уред") };
        // The reference binds the number 6. Orders 600 to 699 are in the table too, so a match on
        // leading digits would list too many.
        QTest::newRow("order number") << int(OrderRegister::SearchField::OrderNumber) << false << QStringLiteral("6")
                                      << QStringLiteral("WHERE o.idPor = ?") << QVariantList { 6 };
    }

    void searchesMatchTheJoinedQuery()
    {
        QFETCH(int, field);
        QFETCH(bool, contains);
        QFETCH(QString, text);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        const GridRows expected = reference(where, params);
        QVERIFY(expected.rowCount() > 0);
        compareLists(OrderRegister::search(m_db, OrderRegister::SearchField(field), contains, text), expected);
    }

    // A period holding nearly every order may be read through the table rather
    // than the date's index; the list must still come in the index's order.
    void periodListsKeepTheDateOrder_data()
    {
        QTest::addColumn<QStringList>("dates"); // PorDate of orders 1, 2, ... as SQL values
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");

        QStringList inOrder;
        // Three orders share a date: 1 to 3 fall on 1 January, 58 to 60 on 20 January.
        for (int i = 0; i < 60; ++i)
            inOrder << QStringLiteral("'%1'").arg(QDate(2026, 1, 1).addDays(i / 3).toString(Qt::ISODate));
        const QDate first(2000, 1, 1), last(2030, 12, 31);

        QTest::newRow("dates follow the numbers") << inOrder << first << last;
        QStringList late = inOrder;
        // Order 31 gets the earliest date, so it must be listed ahead of orders 1 to 30.
        late[30] = QStringLiteral("'2025-12-30'");
        QTest::newRow("an order taken in late") << late << first << last;
        QStringList back = inOrder;
        // Order 60 joins orders 1 to 3 on 1 January. Equal dates stand in the index by rowid, so
        // it belongs fourth.
        back.last() = QStringLiteral("'2026-01-01'");
        QTest::newRow("the last order dated back") << back << first << last;
        QStringList otherwise = inOrder;
        // Compared as text, '2026-1-14' comes after the dates written '2026-01-..', so order 41
        // moves to the end and not to its calendar place.
        otherwise[40] = QStringLiteral("'2026-1-14'");
        QTest::newRow("a date written otherwise") << otherwise << first << last;
        QStringList blanks = inOrder;
        // Orders 6 to 9 get values of other kinds. NULL fails both comparisons of the period, and
        // SQLite ranks a blob above any text.
        blanks[5] = QStringLiteral("NULL");
        blanks[6] = QStringLiteral("20260101");
        blanks[7] = QStringLiteral("''");
        blanks[8] = QStringLiteral("x'32303236'");
        QTest::newRow("blanks, numbers and bytes for dates") << blanks << first << last;
        QStringList outside = inOrder;
        outside[50] = QStringLiteral("'1999-01-01'");
        outside[51] = QStringLiteral("'2031-01-01'");
        QTest::newRow("disorder only outside the period") << outside << first << last;
        // The period stops at order 54, and order 31 still has to come first.
        QTest::newRow("the period ends before the last days") << late << first << QDate(2026, 1, 18);
        QTest::newRow("a few days") << inOrder << QDate(2026, 1, 5) << QDate(2026, 1, 7);
    }

    void periodListsKeepTheDateOrder()
    {
        QFETCH(QStringList, dates);
        QFETCH(QDate, from);
        QFETCH(QDate, to);

        QTemporaryDir dir;
        Database db;
        db.open(Fixtures::makeDatabase(dir.path(), DatabaseKey::builtIn()), DatabaseKey::builtIn());
        for (int i = 0; i < dates.size(); ++i) {
            // The date is spliced in as an SQL literal, since it may be NULL, a number or a blob;
            // the number and the name are bound.
            db.exec(QStringLiteral("INSERT INTO serv_orders (idPor, ClientNames, PorDate) VALUES (?, ?, %1)")
                        .arg(dates.at(i)),
                { i + 1, QStringLiteral("Клиент %1").arg(i + 1) });
        }
        // INDEXED BY makes SQLite read through this index or refuse the statement, so the expected
        // order is the index's own and not the planner's choice.
        Statement st = db.prepare(QStringLiteral("SELECT idPor FROM serv_orders INDEXED BY serv_orders_PorDate "
                                                 "WHERE PorDate >= ? AND PorDate <= ?"));
        st.bindAll({ from, to });
        QList<qlonglong> expected;
        while (st.step())
            expected << st.integer(0);
        QVERIFY(!expected.isEmpty());

        const GridRows rows = OrderRegister::byFilter(db, OrderRegister::Filter::TakenInForPeriod, from, to);
        QList<qlonglong> listed;
        for (int r = 0; r < rows.rowCount(); ++r)
            listed << rows.at(r, 0).toLongLong();
        QCOMPARE(listed, expected);
        db.close();
    }

    void cleanupTestCase() { m_db.close(); }
};

// No widgets are used here, so the QCoreApplication this macro creates is enough.
QTEST_GUILESS_MAIN(TestRegisterList)
#include "test_register_list.moc"
