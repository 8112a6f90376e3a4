/*
 * Checks that updating the shop's templates replaces a copy only when it is byte for byte the one
 * shipped before. Each run gets a program folder filled with the current templates and a data
 * folder that holds at most the one copy under test. update() then compares the two folders, and
 * the tests look at its lists of names and at the bytes left in the data folder. The reference
 * contents come from the source tree, so that tree has to be present when the tests run.
 */
#include "Fixtures.h"
#include "documents/ShippedTemplates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Set by the build. Relative paths are appended directly, so it has to end in a slash.
const QString Sources = QStringLiteral(QUILLMAR_SOURCE_DIR);

// Templates as the previous version shipped them, before they named the currency.
QByteArray previousCopy(const QString &name)
{
    // Cuts the five characters of ".html" before adding the version: "serv_order.html" becomes
    // "serv_order-1.32.30.html".
    return Fixtures::readFile(
        Sources + QStringLiteral("tests/documents/fixtures/") + name.chopped(5) + QStringLiteral("-1.32.30.html"));
}

QByteArray shippedNow(const QString &name)
{
    return Fixtures::readFile(Sources + QStringLiteral("data/") + name);
}

} // namespace

// The shop's copies of the templates at start-up: untouched ones follow the program,
// edited ones are the shop's and stay as they are.
class TestShippedTemplates : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_program;
    QString m_data;

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        m_program = Fixtures::freshFolder(m_root.path(), QStringLiteral("program"));
        m_data = Fixtures::freshFolder(m_root.path(), QStringLiteral("data"));
        // QFile::copy() does not overwrite, so this relies on the program folder being empty again
        // for each row.
        for (const QString &name : ShippedTemplates::names())
            QVERIFY(QFile::copy(Sources + QStringLiteral("data/") + name, m_program + name));
    }

    // No shipped paper prints a currency of its own: the document's date decides.
    void noShippedTemplateSpellsACurrency()
    {
        for (const QString &name : ShippedTemplates::names()) {
            const QString text = QString::fromUtf8(shippedNow(name));
            QVERIFY2(!text.contains(QStringLiteral("лв.")) && !text.contains(QStringLiteral("€")), qPrintable(name));
        }
    }

    void update_data()
    {
        QTest::addColumn<QString>("name");
        // What the data folder holds before the update. In the rows where nothing is updated,
        // `after` is the same bytes.
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("updated");
        QTest::addColumn<QStringList>("stillInLeva");

        const QString card = QStringLiteral("serv_order.html");
        const QString contract = QStringLiteral("consignation.html");
        const QByteArray edited = previousCopy(card).replace("Сервизна карта", "Карта за ремонт");
        // Guards the test data: if the fixture lacked the replaced words, the "edited" copy would
        // be an untouched one and its rows would test the wrong case.
        QVERIFY(edited != previousCopy(card));
        // Works on a copy, because replace() changes the array in place and `edited` is still
        // needed for its own row.
        const QByteArray mended = QByteArray(edited).replace("%price лв.", "%price %currency");

        QTest::newRow("untouched previous copy")
            << card << previousCopy(card) << shippedNow(card) << QStringList { card } << QStringList();
        QTest::newRow("untouched contract")
            << contract << previousCopy(contract) << shippedNow(contract) << QStringList { contract } << QStringList();
        QTest::newRow("edited, still in leva") << card << edited << edited << QStringList() << QStringList { card };
        QTest::newRow("edited, names the currency") << card << mended << mended << QStringList() << QStringList();
        QTest::newRow("already current") << card << shippedNow(card) << shippedNow(card) << QStringList()
                                         << QStringList();
        // A copy in the older code page that says "лв." is the shop's own work too.
        const QByteArray cp1251 = QByteArray("<p>%servicename</p><p>%price ") + "\xEB\xE2." + "</p>";
        // The two bytes are not valid UTF-8, so a search for the UTF-8 spelling alone would miss
        // them and leave the list empty.
        QTest::newRow("edited, windows-1251") << card << cp1251 << cp1251 << QStringList() << QStringList { card };
        // One added line feed already counts as an edit, so the comparison must not trim or
        // normalize anything.
        QTest::newRow("one byte more than the previous copy") << card << previousCopy(card) + "\n"
                                                              << previousCopy(card) + "\n"
                                                              << QStringList() << QStringList { card };
    }

    void update()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kept);
        QVERIFY(Fixtures::writeFile(m_data + name, kept, QFile::ReadOwner | QFile::WriteOwner));

        const ShippedTemplates::Update result = ShippedTemplates::update(m_program, m_data);
        QTEST(result.updated, "updated");
        QTEST(result.stillInLeva, "stillInLeva");
        // The other templates are absent from the data folder, and that must not be reported as a
        // failure.
        QCOMPARE(result.failed, QStringList());
        QTEST(Fixtures::readFile(m_data + name), "after");
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        // The copy was written for its owner only, and replacing it must not open it to group or
        // others.
        QCOMPARE(QFile::permissions(m_data + name) & others, QFile::Permissions());
    }

    // A copy the program may not write is left as it was and tried again next time.
    void readOnlyCopyIsLeftAlone()
    {
        // Root is not held back by the missing write bit, so the failure this test needs would not
        // occur.
        if (::geteuid() == 0)
            QSKIP("root writes any file");
        const QString card = QStringLiteral("serv_order.html");
        QVERIFY(Fixtures::writeFile(m_data + card, previousCopy(card), QFile::ReadOwner));
        const ShippedTemplates::Update result = ShippedTemplates::update(m_program, m_data);
        QCOMPARE(result.updated, QStringList());
        QCOMPARE(result.failed, QStringList { card });
        QCOMPARE(Fixtures::readFile(m_data + card), previousCopy(card));
    }

    // Nothing to compare with: nothing is written.
    void missingFilesAreLeftAlone()
    {
        const QString card = QStringLiteral("serv_order.html");
        // One template is now missing on the program's side, while the contract is missing on the
        // shop's side, so one call covers both cases.
        QVERIFY(QFile::remove(m_program + card));
        QVERIFY(Fixtures::writeFile(m_data + card, previousCopy(card)));
        const ShippedTemplates::Update result = ShippedTemplates::update(m_program, m_data);
        QCOMPARE(result.updated, QStringList());
        QCOMPARE(Fixtures::readFile(m_data + card), previousCopy(card));
        // The program folder does hold the contract, yet update() must not create a copy the shop
        // does not have.
        QVERIFY(!QFile::exists(m_data + QStringLiteral("consignation.html")));
    }
};

QTEST_GUILESS_MAIN(TestShippedTemplates)
#include "test_shipped_templates.moc"
