/*
 * Checks the encrypted database layer: opening and refusing files, cutting text to field widths,
 * binding and reading values, matching names in any case, transactions, page sizes, file
 * permissions and compaction. init() makes and opens a new file before each test or data row, and
 * cleanup() closes and deletes it, so tests share the members but no data. Many checks go through
 * the outside sqlcipher tool, to prove that the file itself is right and not merely that the
 * program agrees with itself. Where a test closes m_db first, it either hands the file to that
 * tool or wants to see what a new open() does.
 */
#include "Fixtures.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServicesTable.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestDatabase : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
    const QByteArray m_key = DatabaseKey::builtIn();

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = Fixtures::makeDatabase(m_dir.path(), m_key);
        m_db.open(m_path, m_key);
    }

    void cleanup()
    {
        // Closed before it is removed, so that no connection holds a deleted file and the next
        // init() can make its database under the same path.
        m_db.close();
        QFile::remove(m_path);
    }

    // The file is read back by the independent command-line tool: every
    // table and field of the schema with its declared type, the own service.
    void readByIndependentTool()
    {
        m_db.close();
        QString errors;
        const QString tables = Fixtures::sqlcipher(m_path, m_key, QStringLiteral(".tables"), &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // The tool prints table names in padded columns, several to a line, so they are split at
        // any run of blanks or line ends.
        const QStringList names = tables.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const Schema::Table &t : Schema::tables()) {
            QVERIFY2(names.contains(t.name), qPrintable(t.name));
            // Each row of table_info reads number|name|type and so on, one row for each field.
            const QString info
                = Fixtures::sqlcipher(m_path, m_key, QStringLiteral("PRAGMA table_info(\"%1\");").arg(t.name));
            for (const Schema::Field &f : t.fields) {
                // Matches a whole row by its field name and captures the declared type. The name
                // is escaped because it goes into a pattern, and MultilineOption lets ^ match at
                // each row and not just at the start of the output.
                QRegularExpression column(
                    QStringLiteral("^\\d+\\|%1\\|([^|]*)\\|").arg(QRegularExpression::escape(f.name)),
                    QRegularExpression::MultilineOption);
                const auto m = column.match(info);
                QVERIFY2(m.hasMatch(), qPrintable(t.name + QLatin1Char('.') + f.name));
                // Only text fields have their declared type compared, as VARCHAR with the width
                // from the schema. For the others it is enough that the field exists.
                if (f.type == Schema::Type::Text)
                    QCOMPARE(m.captured(1), QStringLiteral("VARCHAR(%1)").arg(f.width));
            }
        }
        // A new database already holds one service, number 0. Other tests rely on that row: the
        // next free number is 1, and a second row 0 is refused.
        QCOMPARE(Fixtures::sqlcipher(m_path, m_key, QStringLiteral("SELECT id, Name FROM Services;")).trimmed(),
            QStringLiteral("0|Собствен сервиз"));
        QCOMPARE(Fixtures::sqlcipher(m_path, m_key, QStringLiteral("SELECT count(*) FROM Shop;")).trimmed(),
            QStringLiteral("0"));
    }

    void refusedWithoutTheKey()
    {
        m_db.close();
        QString errors;
        Fixtures::sqlcipher(m_path, QByteArray(), QStringLiteral("SELECT count(*) FROM Services;"), &errors);
        // This is SQLite's message for a file whose first page does not read as a database, which
        // is what a page decrypted with the wrong key looks like.
        QVERIFY2(errors.contains(QStringLiteral("not a database")), qPrintable(errors));
        Fixtures::sqlcipher(m_path, "another key", QStringLiteral("SELECT count(*) FROM Services;"), &errors);
        QVERIFY2(errors.contains(QStringLiteral("not a database")), qPrintable(errors));

        Database other;
        QVERIFY_THROWS_EXCEPTION(StoreError, other.open(m_path, "another key"));
        // A failed open() must not leave a half-open connection behind.
        QVERIFY(!other.isOpen());
    }

    void notADatabase()
    {
        const QString path = m_dir.filePath(QStringLiteral("notes.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Long enough to fill whole pages, so the refusal comes from the content and not from a
        // file that is too short.
        file.write(QByteArray(8192, 'x'));
        file.close();
        Database db;
        QVERIFY_THROWS_EXCEPTION(StoreError, db.open(path, m_key));
        // Without the third argument a missing file is an error and is not created.
        QVERIFY_THROWS_EXCEPTION(StoreError, db.open(m_dir.filePath(QStringLiteral("missing.mdb")), m_key));
    }

    void textCutToFieldWidth_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString serial30 = QStringLiteral("SN-1234567890-ABCDEFGHIJ-XYZ9");
        QTest::newRow("serial 30 -> 25") << "serv_orders"
                                         << "Serial" << serial30 << serial30.left(25);
        const QString name = QStringLiteral("Иван Петров Иванов от село Горна Малина до гара");
        // The 40th character is the blank after the sixth word. It is kept, so the cut does not
        // trim the text.
        QTest::newRow("cyrillic name -> 40") << "serv_orders"
                                             << "ClientNames" << name << name.left(40);
        QTest::newRow("field name in other case") << "serv_orders"
                                                  << "clientnames" << name << name.left(40);
        QTest::newRow("short text kept") << "serv_orders"
                                         << "Serial"
                                         << "AB12"
                                         << "AB12";
        // Marka is 20 wide: text of exactly that length passes whole. The rows below build on the
        // same limit.
        QTest::newRow("exact width kept") << "Marka"
                                          << "Marka" << QString(20, QLatin1Char('M')) << QString(20, QLatin1Char('M'));
        // A character outside the basic plane counts once and is never split.
        QTest::newRow("emoji counts as one") << "Marka"
                                             << "Marka" << QString(19, QLatin1Char('A')) + QStringLiteral("\U0001F600B")
                                             << QString(19, QLatin1Char('A')) + QStringLiteral("\U0001F600");
        // A character made of several code points goes whole or not at all.
        const QString a19(19, QLatin1Char('A'));
        // The letter would be the 20th code point and its accent the 21st. Cutting between them
        // would store a different letter, so both go and 19 characters remain.
        QTest::newRow("letter and its accent at the limit") << "Marka"
                                                            << "Marka" << a19 + QStringLiteral("и\u0306B") << a19;
        // The same limit with two code points outside the basic plane: the skin tone would be the
        // 21st, so the hand goes with it.
        QTest::newRow("emoji and its skin tone at the limit")
            << "Marka"
            << "Marka" << a19 + QStringLiteral("\U0001F44D\U0001F3FDB") << a19;
        // A flag is a pair of regional letters, here the 20th and 21st code points. Half a pair
        // would show as a lone letter.
        QTest::newRow("flag at the limit") << "Marka"
                                           << "Marka" << a19 + QStringLiteral("\U0001F1E7\U0001F1EC") << a19;
        // Here 18 letters, the base letter and its accent make exactly 20, so the pair stays and
        // only the C is dropped.
        QTest::newRow("accent ends within the width")
            << "Marka"
            << "Marka" << QString(18, QLatin1Char('A')) + QStringLiteral("и\u0306BC")
            << QString(18, QLatin1Char('A')) + QStringLiteral("и\u0306");
    }

    void textCutToFieldWidth()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The row is found again by its key field, which differs between the two tables. A data
        // row for a third table needs its key added here.
        const QString key = table == QLatin1String("Marka") ? QStringLiteral("idMarka") : QStringLiteral("idPor");
        m_db.insert(table, { { key, 7 }, { field, typed } });
        QCOMPARE(
            m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 7").arg(field, table, key)).toString(), stored);
        // An update has to cut as an insert does. Doubling makes longer inputs out of the same
        // rows: "AB12" becomes "AB12AB12", which still fits 25, while 20 letters M become 40 and
        // are cut again.
        m_db.update(table, { { field, typed + typed } }, key + QStringLiteral(" = ?"), { 7 });
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 7").arg(field, table, key)).toString(),
            Schema::fitToWidth(table, field, typed + typed));
    }

    void valuesRoundTrip()
    {
        // idVal is left out on purpose, so that its column can be read back as null below.
        m_db.insert(QStringLiteral("Payments"),
            { { QStringLiteral("Data"), QDate(2026, 3, 9) }, { QStringLiteral("Chas"), QTime(14, 5, 7) },
                { QStringLiteral("idDost"), 3 }, { QStringLiteral("Suma"), -50.25 },
                { QStringLiteral("Notes"), QStringLiteral("в брой") } });
        Statement st = m_db.prepare(QStringLiteral("SELECT Data, Chas, idDost, Suma, Notes, idVal FROM Payments"));
        QVERIFY(st.step());
        // Dates and times are stored as ISO text, which sorts in order of time when compared as
        // plain text.
        QCOMPARE(st.text(0), QStringLiteral("2026-03-09"));
        QCOMPARE(st.text(1), QStringLiteral("14:05:07"));
        QCOMPARE(st.integer(2), 3);
        QCOMPARE(st.real(3), -50.25);
        QCOMPARE(st.text(4), QStringLiteral("в брой"));
        QVERIFY(st.isNull(5));
        QVERIFY(!st.step());
    }

    void datesReadStraight_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("read");
        QTest::newRow("date") << QVariant(QDate(2026, 2, 28)) << QDate(2026, 2, 28);
        QTest::newRow("null") << QVariant() << QDate();
        // It has the shape of a date, but there is no month 13, so the result is an invalid QDate.
        QTest::newRow("not a date") << QVariant(QStringLiteral("2026-13-45")) << QDate();
        QTest::newRow("letters") << QVariant(QStringLiteral("abcd-ef-gh")) << QDate();
        // A stored number is not read as a date, even when its digits would spell one.
        QTest::newRow("a number") << QVariant(20260228) << QDate();
    }

    void datesReadStraight()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, read);
        // Selecting the bound value itself brings it to date() with its own type, with no table
        // column in between to convert it. Parameters are counted from 1 and result columns from
        // 0.
        Statement st = m_db.prepare(QStringLiteral("SELECT ?"));
        st.bind(1, stored);
        QVERIFY(st.step());
        QCOMPARE(st.date(0), read);
    }

    // A value that looks like SQL stays a value.
    void valuesNeverBecomeSql()
    {
        const QString hostile = QStringLiteral("x'); DROP TABLE Services; --");
        m_db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), hostile } });
        QCOMPARE(
            m_db.scalar(QStringLiteral("SELECT count(*) FROM Marka WHERE Marka = ?"), { hostile.left(20) }).toInt(), 1);
        QVERIFY(m_db.hasTable(QStringLiteral("Services")));
    }

    void serviceNameUniqueWhateverTheCase()
    {
        // Gets number 1, after the own service at 0. The names are Cyrillic because SQLite's
        // built-in case folding covers ASCII only.
        ServicesTable::append(m_db, { QStringLiteral("Техносервиз"), {}, {}, {}, false });
        QVERIFY_THROWS_EXCEPTION(
            StoreError, ServicesTable::append(m_db, { QStringLiteral("ТЕХНОСЕРВИЗ"), {}, {}, {}, false }));
        QVERIFY_THROWS_EXCEPTION(
            StoreError, ServicesTable::append(m_db, { QStringLiteral("техносервиз"), {}, {}, {}, false }));
        QCOMPARE(ServicesTable::findByName(m_db, QStringLiteral("ТехноСервиз")), 1);
        // No service has a negative number, so -1 can mean that the name was not found.
        QCOMPARE(ServicesTable::findByName(m_db, QStringLiteral("Друг")), -1);

        // A rename onto another service's name is refused and changes nothing,
        // also inside a transaction that goes on.
        ServicesTable::append(m_db, { QStringLiteral("Друг"), QStringLiteral("Варна"), {}, {}, false });
        Transaction tx(m_db);
        // Carries a second field along with the refused name. If the update were applied in part,
        // the address would read "Русе" at the end.
        const Database::Values rename = { { QStringLiteral("Name"), QStringLiteral("ТЕХНОсервиз") },
            { QStringLiteral("Address"), QStringLiteral("Русе") } };
        QVERIFY_THROWS_EXCEPTION(
            StoreError, m_db.update(QStringLiteral("Services"), rename, QStringLiteral("id = 2"), {}));
        // A service may change the case of its own name, since a row does not clash with itself.
        // The result 1 is the number of rows changed, and it also shows that the transaction still
        // works after the refusal.
        QCOMPARE(m_db.update(QStringLiteral("Services"), { { QStringLiteral("Name"), QStringLiteral("ДРУГ") } },
                     QStringLiteral("id = 2"), {}),
            1);
        tx.commit();
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT Name || ' ' || Address FROM Services WHERE id = 2")).toString(),
            QStringLiteral("ДРУГ Варна"));
    }

    // The standard tool checks the file and writes into it: nothing in the
    // schema needs a function of the program's own.
    void checkedAndWrittenByStandardTool()
    {
        ServicesTable::append(m_db, { QStringLiteral("Техносервиз"), {}, {}, {}, false });
        m_db.close();
        QString errors;
        // The integrity check also goes through the indexes, which the tool could not do if one
        // needed a collation or function that only the program registers.
        QCOMPARE(Fixtures::sqlcipher(m_path, m_key, QStringLiteral("PRAGMA integrity_check;"), &errors).trimmed(),
            QStringLiteral("ok"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // Writes a row past the program, so nothing of the program's own code has run for it.
        Fixtures::sqlcipher(
            m_path, m_key, QStringLiteral("INSERT INTO Services (id, Name) VALUES (5, 'Външен');"), &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        m_db.open(m_path, m_key);
        // The row must be found and guarded like any other, though the tool wrote it: a lookup in
        // capitals gives 5, and the same name in small letters is refused.
        QCOMPARE(ServicesTable::findByName(m_db, QStringLiteral("ВЪНШЕН")), 5);
        QVERIFY_THROWS_EXCEPTION(
            StoreError, ServicesTable::append(m_db, { QStringLiteral("външен"), {}, {}, {}, false }));
    }

    // New files have 4 KiB cipher pages: the standard tool reads them only
    // when told so, and its 1 KiB default is refused.
    void newFileHasLargePages()
    {
        QCOMPARE(m_db.pageSize(), 4096);
        m_db.close();
        QString errors;
        // The last argument tells the tool which page size to use. The output has one line for the
        // count, 1 for the own service, and one for the page size. The brackets around the
        // expected list keep the macro from splitting it at the comma.
        QCOMPARE(Fixtures::sqlcipher(m_path, m_key,
                     QStringLiteral("SELECT count(*) FROM Services; PRAGMA cipher_page_size;"), &errors, 4096)
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList { QStringLiteral("1"), QStringLiteral("4096") }));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        Fixtures::sqlcipher(m_path, m_key, QStringLiteral("SELECT count(*) FROM Services;"), &errors, 1024);
        QVERIFY2(errors.contains(QStringLiteral("not a database")), qPrintable(errors));
    }

    // A file of an earlier version (the tool's own 1 KiB pages) opens as it
    // is, reads, takes writes, and keeps its page size through a compaction.
    void oldFileWithSmallPages()
    {
        const QString old = m_dir.filePath(QStringLiteral("old.mdb"));
        QFile::remove(old);
        QString errors;
        // With 0 as the last argument the file comes out with the tool's small pages, as
        // pageSize() confirms after the open. The tables hold only a few fields of the real ones,
        // as much as this test uses.
        Fixtures::sqlcipher(old, m_key,
            QStringLiteral("CREATE TABLE Marka (idMarka INTEGER PRIMARY KEY AUTOINCREMENT, Marka VARCHAR(20));"
                           "INSERT INTO Marka (Marka) VALUES ('ГОРЕНИЕ');"
                           "CREATE TABLE serv_orders (idPor INTEGER PRIMARY KEY, Trud VARCHAR(255));"
                           "PRAGMA cipher_page_size;"),
            &errors, 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        Database db;
        // open() is not told the page size and has to find it from the file.
        db.open(old, m_key);
        QCOMPARE(db.pageSize(), 1024);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Marka FROM Marka")).toString(), QStringLiteral("ГОРЕНИЕ"));
        db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("SONY") } });
        {
            Transaction tx(db);
            // Some 400 KB of rows are written and then deleted, which leaves enough empty pages
            // for a compaction to pay off. One transaction around the loop spares a commit for
            // each row.
            for (int i = 1; i <= 2000; ++i)
                db.insert(QStringLiteral("serv_orders"),
                    { { QStringLiteral("idPor"), i }, { QStringLiteral("Trud"), QString(200, QLatin1Char('x')) } });
            tx.commit();
        }
        db.exec(QStringLiteral("DELETE FROM serv_orders"));
        QVERIFY(db.compactIfWorthwhile());
        db.close();

        // Both rows have to survive the rebuild, the one made by the tool and the one added by the
        // program, and the tool must still read the file with its own page size.
        QCOMPARE(Fixtures::sqlcipher(old, m_key, QStringLiteral("SELECT group_concat(Marka) FROM Marka;"), &errors, 0)
                     .trimmed(),
            QStringLiteral("ГОРЕНИЕ,SONY"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        db.open(old, m_key);
        QCOMPARE(db.pageSize(), 1024);
        // Accepting two page sizes must not soften the check of the key.
        QVERIFY_THROWS_EXCEPTION(StoreError, db.open(old, "another key"));
    }

    // Database files are the owner's alone, whatever the umask, and an
    // existing file found open to others is closed.
    void filesPrivateToTheirOwner()
    {
        QCOMPARE(QFileInfo(m_path).permissions() & 0x0077, QFileDevice::Permissions());
        m_db.close();
        // Owner and user may read and write, group and others may read: the usual 0644 in Qt's hex
        // digits. It is set while the file is closed, so that the next open() has to correct it.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::Permissions(0x6644)));
        m_db.open(m_path, m_key);
        // The mask leaves out the owner digit and keeps user, group and others. 0x0600 means that
        // the user may read and write and the other two have no rights.
        QCOMPARE(int(QFileInfo(m_path).permissions() & 0x0777), 0x0600);
    }

    void nextServiceId()
    {
        // The next number is the highest one plus 1: row 0 gives 1, and row 7 gives 8, with the
        // gap left unfilled.
        QCOMPARE(ServicesTable::nextId(m_db), 1);
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 7 }, { QStringLiteral("Name"), QStringLiteral("Седми") } });
        QCOMPARE(ServicesTable::append(m_db, { QStringLiteral("Осми"), {}, {}, {}, true }), 8);
        m_db.exec(QStringLiteral("DELETE FROM Services WHERE id = 8"));
        // Once row 8 is deleted its number is free again, so a number does not identify a service
        // for good.
        QCOMPARE(ServicesTable::nextId(m_db), 8);
        // The row inserted without SendMail holds null there, which scalar() returns as an invalid
        // QVariant and not as false.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT SendMail FROM Services WHERE id = 7")), QVariant());
    }

    void patternMatch_data()
    {
        // The pattern has to cover the whole value: * stands for any run of characters, also none,
        // and ? for exactly one. The SQL wildcards % and _ have no special meaning here, and case
        // is ignored in Cyrillic as in Latin.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("matches");
        QTest::newRow("contains, cyrillic other case") << "*иван*"
                                                       << "Петър ИВАНОВ" << true;
        QTest::newRow("starts with") << "Пет*"
                                     << "петър иванов" << true;
        QTest::newRow("starts with, not") << "Ив*"
                                          << "Петър Иванов" << false;
        QTest::newRow("exact, latin case") << "samsung"
                                           << "SAMSUNG" << true;
        QTest::newRow("one character") << "LG-??"
                                       << "lg-42" << true;
        QTest::newRow("one character, too long") << "LG-??"
                                                 << "lg-420" << false;
        QTest::newRow("apostrophe literal") << "*O'Brien*"
                                            << "Mr o'brien jr" << true;
        QTest::newRow("percent is literal") << "100%"
                                            << "1000" << false;
        QTest::newRow("underscore is literal") << "a_b"
                                               << "axb" << false;
        // An empty pattern does not mean "no filter": it does not match "x".
        QTest::newRow("empty pattern") << ""
                                       << "x" << false;
        QTest::newRow("only star") << "*"
                                   << "" << true;
        QTest::newRow("stars, tail differs") << "**а**б"
                                             << "xаyбz" << false;
        // The first б after the а is not the end of the value. The matcher has to go on from there
        // and let the star take "yбz" before the last б fits.
        QTest::newRow("stars, tail matches") << "**а**б"
                                             << "xаyбzб" << true;
    }

    void patternMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(bool, matches);
        // The pattern is the first argument and the value the second. Swapping them would make the
        // wildcards literal text.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT pmatch(?, ?)"), { pattern, value }).toInt(), matches ? 1 : 0);
    }

    void foldedLookup()
    {
        m_db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("САМСУНГ") } });
        // Two ways to the same match: fold() applied to both sides, and the BGNOCASE collation on
        // a plain comparison. Both belong to the program's connection.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM Marka WHERE fold(Marka) = fold(?)"),
                         { QStringLiteral("самсунг") })
                     .toInt(),
            1);
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM Marka WHERE Marka = ? COLLATE BGNOCASE"),
                         { QStringLiteral("СамСунг") })
                     .toInt(),
            1);
        // Null stays null and does not turn into an empty string.
        QVERIFY(!m_db.scalar(QStringLiteral("SELECT fold(NULL)")).isValid());
    }

    void namesMatchWhateverTheCase()
    {
        QVERIFY(m_db.hasTable(QStringLiteral("sndhand")));
        QVERIFY(m_db.hasTable(QStringLiteral("SNDHAND")));
        QVERIFY(m_db.hasField(QStringLiteral("serv_orders"), QStringLiteral("clientadres"), Qt::CaseInsensitive));
        // The caller chooses how strict the comparison is: the declared name is ClientAdres, so an
        // exact match fails.
        QVERIFY(!m_db.hasField(QStringLiteral("serv_orders"), QStringLiteral("clientadres"), Qt::CaseSensitive));
        m_db.insert(QStringLiteral("SERV_ORDERS"),
            { { QStringLiteral("idpor"), 1 }, { QStringLiteral("clientadres"), QStringLiteral("ул. Шипка 1") } });
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT ClientAdres FROM serv_orders")).toString(),
            QStringLiteral("ул. Шипка 1"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        try {
            Transaction tx(m_db);
            m_db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("SONY") } });
            // Row 0 is already taken by the own service, so this insert throws and commit() is not
            // reached. Leaving the block destroys the Transaction, which rolls back the SONY row
            // inserted before it.
            m_db.insert(QStringLiteral("Services"),
                { { QStringLiteral("id"), 0 }, { QStringLiteral("Name"), QStringLiteral("дубликат") } });
            tx.commit();
            QFAIL("a second row 0 must be refused");
        } catch (const StoreError &) {
        }
        // Checked before the next Transaction begins, as the connection has to be free for it.
        QVERIFY(!m_db.inTransaction());
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM Marka")).toInt(), 0);
        {
            Transaction tx(m_db);
            m_db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("SONY") } });
            tx.commit();
        }
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM Marka")).toInt(), 1);
    }

    // After a commit the one file holds everything: another reader sees the
    // row while this connection is still open, and no side file is left.
    void committedDataLivesInTheOneFile()
    {
        m_db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("BOSCH") } });
        // The star would also catch a journal or write-ahead file, which SQLite names after the
        // database with a suffix.
        const QStringList entries = QDir(m_dir.path()).entryList({ QStringLiteral("shop.mdb*") }, QDir::Files);
        QCOMPARE(entries, QStringList { QStringLiteral("shop.mdb") });
        QCOMPARE(Fixtures::sqlcipher(m_path, m_key, QStringLiteral("SELECT Marka FROM Marka;")).trimmed(),
            QStringLiteral("BOSCH"));
    }

    void compactionOnlyWhenWorthIt()
    {
        // A small new file has too little to gain, so nothing is rebuilt and the answer is false.
        QVERIFY(!m_db.compactIfWorthwhile());
        {
            Transaction tx(m_db);
            Statement st = m_db.prepare(QStringLiteral("INSERT INTO serv_orders (idPor, Trud) VALUES (?, ?)"));
            for (int i = 1; i <= 3000; ++i) {
                // SQLite refuses new values for a statement that has been stepped and not reset,
                // so the reset comes before the binding on each round.
                st.reset();
                st.bindAll({ i, QString(200, QLatin1Char('x')) }).exec();
            }
            tx.commit();
        }
        // The file is large now but full of live rows, so size alone does not make a compaction
        // worthwhile.
        QVERIFY(!m_db.compactIfWorthwhile());
        const qint64 full = QFileInfo(m_path).size();
        m_db.exec(QStringLiteral("DELETE FROM serv_orders"));
        // Deleting rows only marks their pages as free inside the file. The size stays the same
        // until the file is rebuilt.
        QCOMPARE(QFileInfo(m_path).size(), full);
        QVERIFY(m_db.compactIfWorthwhile());
        // About 600 KB of row text is gone, so little more than the empty schema should remain.
        QVERIFY(QFileInfo(m_path).size() < full / 4);
        // The rebuilt file keeps its own page size.
        m_db.close();
        m_db.open(m_path, m_key);
        QCOMPARE(m_db.pageSize(), 4096);
        // The rebuild must keep the rule of unique names: this is the own service's name in
        // capitals, and it is still refused under a free number.
        QVERIFY_THROWS_EXCEPTION(StoreError,
            m_db.insert(QStringLiteral("Services"),
                { { QStringLiteral("id"), 9 }, { QStringLiteral("Name"), QStringLiteral("СОБСТВЕН СЕРВИЗ") } }));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
