/*
 * Checks that an exception leaving a button's click handler ends in one error box and not in a
 * crash. Each test connects a lambda that throws to a real button, clicks it and reads the box
 * back from ScriptedPrompt, which must exist before the click. The first test throws ready-made
 * exceptions; the second provokes real SQLite failures on a temporary database. main() builds the
 * ShopApplication under which the handlers run.
 */
#include "Fixtures.h"
#include "app/ShopApplication.h"
#include "documents/DocumentError.h"
#include "grid/XlsxExport.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Thrower = std::function<void()>;
// Lets QVariant carry a std::function, which the test table needs for its "thrower" column.
Q_DECLARE_METATYPE(Thrower)

class TestGeneralError : public QObject {
    Q_OBJECT

private slots:
    // Any failure thrown from a button's handler reaches the general error
    // box with its own message, and the program goes on.
    void unhandledFailureShowsTheErrorBox_data()
    {
        QTest::addColumn<Thrower>("thrower");
        QTest::addColumn<QString>("shown"); // the message under the general text

        // Built from a message alone, this StoreError has engine code 0, so plainReason() is empty
        // and the message follows the general text directly.
        QTest::newRow("database") << Thrower([] { throw StoreError(QStringLiteral("disk I/O error")); })
                                  << QStringLiteral("disk I/O error");
        QTest::newRow("document") << Thrower([] { throw DocumentError(QStringLiteral("Няма достъп до файла")); })
                                  << QStringLiteral("Няма достъп до файла");
        QTest::newRow("spreadsheet") << Thrower([] {
            throw XlsxError(QStringLiteral("the workbook could not be created"));
        }) << QStringLiteral("the workbook could not be created");
        // Not a ShopError, so this row covers the path for exceptions the program does not define
        // itself.
        QTest::newRow("any other exception")
            << Thrower([] { throw std::runtime_error("out of range"); }) << QStringLiteral("out of range");
    }

    void unhandledFailureShowsTheErrorBox()
    {
        QFETCH(Thrower, thrower);
        QFETCH(QString, shown);

        ScriptedPrompt prompt;
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            // Counted before the throw, so the count shows that the handler ran even though it
            // never returns normally.
            ++clicks;
            thrower();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().caption, QStringLiteral("Грешка"));
        QVERIFY2(prompt.last().text.endsWith(QStringLiteral("\n\n") + shown), qPrintable(prompt.last().text));
        // A second click reaching the handler shows that the connection and the event handling
        // outlived the first exception.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }

    // The engine's English for a full disk and for a file another program
    // holds becomes a sentence the operator can act on; the engine's text
    // stays below it for whoever mends it.
    void engineFailuresInBulgarian_data()
    {
        QTest::addColumn<bool>("locked"); // else full
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("engine");
        QTest::newRow("another connection holds the file")
            << true << QStringLiteral("Базата данни е заета от друга програма. Затворете я и опитайте отново.")
            << QStringLiteral("database is locked");
        QTest::newRow("no room for another page")
            << false << QStringLiteral("Дискът е пълен. Освободете място и опитайте отново.")
            << QStringLiteral("database or disk is full");
    }

    void engineFailuresInBulgarian()
    {
        QFETCH(bool, locked);
        QFETCH(QString, reason);
        QFETCH(QString, engine);

        QTemporaryDir dir;
        const QString path = Fixtures::makeDatabase(dir.path() + QLatin1Char('/'), DatabaseKey::builtIn());
        Database db;
        db.open(path, DatabaseKey::builtIn());
        Database other;
        if (locked) {
            other.open(path, DatabaseKey::builtIn());
            // The second connection keeps its exclusive lock through the click, so the write on
            // `db` is refused as locked.
            other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            // The file may not grow by a page: the engine answers as on a full disk.
            const qlonglong pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
            // The limit is set to the present size. With 40 pages in the file, for example, the
            // 41st is refused.
            db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        }

        ScriptedPrompt prompt;
        QPushButton button;
        connect(&button, &QPushButton::clicked, this, [&] {
            // A new table needs a page of its own. If this statement already throws, the insert
            // below is not reached; either way one failure means one box.
            db.exec(QStringLiteral("CREATE TABLE filler (x BLOB)"));
            db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("ЛАТЕРНА") } });
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().caption, QStringLiteral("Грешка"));
        // Three paragraphs in a fixed order: the general text, the advice from plainReason(), then
        // the engine's message.
        QCOMPARE(prompt.last().text,
            QStringLiteral("Възникна неочаквана грешка. Действието не е завършено.\n\n") + reason
                + QStringLiteral("\n\n") + engine);
        if (locked)
            other.exec(QStringLiteral("ROLLBACK"));
    }
};

// Written out because QTEST_MAIN would create a plain QApplication in place of ShopApplication.
int main(int argc, char *argv[])
{
    ShopApplication app(argc, argv);
    TestGeneralError test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_general_error.moc"
