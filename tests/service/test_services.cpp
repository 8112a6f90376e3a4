/*
 * Drives the window that lists the services through its keys, buttons and actions, then checks the
 * window state, the messages shown and the rows stored. init prepares a small Services table with
 * a gap in its ids. Each test builds its own frmServices on that database, starts an entry or an
 * edit, fills the inputs and stores or cancels. The checks read the table directly through name,
 * services or a query, so they don't rely on what the window displays. The last test exports the
 * list and reads the workbook back with Python.
 */
#include "Fixtures.h"
#include "grid/GridView.h"
#include "service/frmServices.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestServices : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    QString name(qlonglong id)
    {
        return m_db.scalar(QStringLiteral("SELECT Name FROM Services WHERE id = ?"), { id }).toString();
    }
    // Counts the whole table. After init the tests expect 3: ids 3 and 5 from there and one row
    // that comes with the fixture.
    int services() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM Services")).toInt(); }

    // Sets all four inputs: an argument left out empties its input instead of leaving the old text
    // in place.
    static void fill(frmServices &w, const QString &name, const QString &address = {}, const QString &contact = {},
        const QString &email = {})
    {
        WindowFixture::control<QLineEdit>(w, "eName")->setText(name);
        WindowFixture::control<QLineEdit>(w, "eAddress")->setText(address);
        WindowFixture::control<QLineEdit>(w, "eContact")->setText(contact);
        WindowFixture::control<QLineEdit>(w, "eMail")->setText(email);
    }

    // Gives null when the window has no action of that name; the callers use the result unchecked.
    static QAction *command(frmServices &w, const char *name)
    {
        return w.findChild<QAction *>(QString::fromLatin1(name));
    }
    // Sends a real mouse click, so a disabled button does not react, just as for the user.
    static void click(frmServices &w, const char *name)
    {
        QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.init());
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 3 }, { QStringLiteral("Name"), QStringLiteral("Сервиз Юг") } });
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 7 }, { QStringLiteral("Name"), QStringLiteral("Техносервиз") } });
        // Row 7 is added and deleted to tell two ways of numbering apart: largest id plus one
        // gives 6, while a counter that remembers used ids would give 8.
        m_db.exec(QStringLiteral("DELETE FROM Services WHERE id = 7"));
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 5 }, { QStringLiteral("Name"), QStringLiteral("Електрон") } });
        // The settings are shared by the whole program, and motherServiceLocks changes them;
        // without this reset its lock could reach the next test.
        CurrentSettings::current() = CurrentSettings();
    }

    void cleanup() { m_fx.cleanup(); }

    void addTrimsAndTakesTheNextId()
    {
        frmServices w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        QTest::keyClick(&w, Qt::Key_Insert);
        QVERIFY(w.isEditing());
        // While an entry is open the grid and the commands for a new entry and for leaving are
        // off, so neither the row nor the window can change under it.
        QVERIFY(!w.findChild<GridView *>()->isEnabled());
        QVERIFY(!command(w, "btnNew")->isEnabled());
        QVERIFY(!command(w, "btnExit")->isEnabled());
        fill(w, QStringLiteral("  Сервиз Север "), QStringLiteral(" гр. Варна, 052 600 600 "), QStringLiteral(" Иван "),
            QStringLiteral(" sever@example.bg "));
        click(w, "btnRec");
        QVERIFY(!w.isEditing());
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        // One above the largest id present (5), the deleted 7 notwithstanding.
        Statement st = m_db.prepare(
            QStringLiteral("SELECT Name, Address, Contact, `e-mail`, SendMail FROM Services WHERE id = 6"));
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("Сервиз Север"));
        QCOMPARE(st.text(1), QStringLiteral("гр. Варна, 052 600 600"));
        QCOMPARE(st.text(2), QStringLiteral("Иван"));
        QCOMPARE(st.text(3), QStringLiteral("sever@example.bg"));
        // The form has no input for SendMail among those filled here; a new service is expected to
        // get 0.
        QCOMPARE(st.integer(4), 0);
        QCOMPARE(w.currentServiceId(), 6);
        QVERIFY(w.findChild<GridView *>()->isEnabled());
    }

    void duplicateWarnsThenCancelDiscards()
    {
        frmServices w(m_db, QString());
        w.show();
        command(w, "btnNew")->trigger();
        // Differs from the stored "Сервиз Юг" only in letter case, so the check for duplicates has
        // to ignore case.
        fill(w, QStringLiteral("сервиз юг"));
        click(w, "btnRec");
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Warning);
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Този сервиз вече е въведен!"));
        QVERIFY(w.isEditing());
        // close() returns false when the window declines to close, and the entry stays open for
        // the cancel below.
        QVERIFY(!w.close()); // refused while editing
        QVERIFY(w.isVisible());
        click(w, "btnCancel");
        QVERIFY(!w.isEditing());
        QCOMPARE(services(), 3);
    }

    // Enter in an input is "Запис" once: one warning for a duplicate, and the
    // name typed after it replaces the refused one.
    void enterStoresOnce()
    {
        frmServices w(m_db, QString());
        QVERIFY(WindowFixture::showActive(w));
        QTest::keyClick(&w, Qt::Key_Insert);
        auto *nameEdit = w.findChild<QLineEdit *>(QStringLiteral("eName"));
        QVERIFY(nameEdit->hasFocus());
        fill(w, QStringLiteral("сервиз юг"), QStringLiteral("гр. Пловдив"));
        QTest::keyClick(nameEdit, Qt::Key_Return);
        QCOMPARE(m_fx.prompt()->texts(), QStringList { QStringLiteral("Този сервиз вече е въведен!") });
        QVERIFY(w.isEditing());
        // After the refusal the cursor has to be back in the name, with the old text selected: the
        // keys typed next must replace it, as the stored name is exactly "Zapad".
        QVERIFY(nameEdit->hasFocus());

        QTest::keyClicks(nameEdit, QStringLiteral("Zapad"));
        // Enter is pressed in the address this time, so storing must work from another input too.
        // The prompt still counts 1 call, which is the earlier warning.
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("eAddress")), Qt::Key_Return);
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QVERIFY(!w.isEditing());
        QCOMPARE(name(6), QStringLiteral("Zapad"));
        QCOMPARE(services(), 4);
    }

    void editChangesTheRowButNeverTheOwnService()
    {
        frmServices w(m_db, QString());
        QVERIFY(WindowFixture::showActive(w));
        // Key 0 is the shop's own service. Both ways into editing are tried, the command and F2,
        // and both must be shut.
        w.findChild<GridView *>()->setCurrentKey(0);
        QVERIFY(!command(w, "btnEdit")->isEnabled());
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(!w.isEditing());

        w.findChild<GridView *>()->setCurrentKey(5);
        QVERIFY(command(w, "btnEdit")->isEnabled());
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(w.isEditing());
        QCOMPARE(WindowFixture::control<QLineEdit>(w, "eName")->text(), QStringLiteral("Електрон"));
        WindowFixture::control<QLineEdit>(w, "eContact")->setText(QStringLiteral("  Мария  "));
        click(w, "btnRec");
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT Contact FROM Services WHERE id = 5")).toString(),
            QStringLiteral("Мария"));
        // Still 3 rows: storing an edit updates row 5 and adds nothing.
        QCOMPARE(services(), 3);

        // Escape while editing cancels the edit, not the window.
        QTest::keyClick(&w, Qt::Key_F2);
        // Only the inputs change here; the name read from the table after Escape must still be the
        // old one.
        fill(w, QStringLiteral("Другo"));
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("eName")), Qt::Key_Escape);
        QVERIFY(!w.isEditing());
        QVERIFY(w.isVisible());
        QCOMPARE(name(5), QStringLiteral("Електрон"));
    }

    void motherServiceLocks()
    {
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 8 }, { QStringLiteral("Name"), QStringLiteral("Сервиз Север") } });
        // Set before the window is built. With a mother service named, new entries are blocked,
        // and the row that bears its name can be edited except for the name itself.
        CurrentSettings::current().motherService = QStringLiteral("Сервиз Север");
        frmServices w(m_db, QString());
        w.show();
        QVERIFY(!command(w, "btnNew")->isEnabled());
        QTest::keyClick(&w, Qt::Key_Insert);
        QVERIFY(!w.isEditing());
        w.findChild<GridView *>()->setCurrentKey(8);
        command(w, "btnEdit")->trigger();
        QVERIFY(w.isEditing());
        QVERIFY(!WindowFixture::control<QLineEdit>(w, "eName")->isEnabled());
        // The edit has to end first, because the grid is disabled during it and another row is to
        // be chosen.
        click(w, "btnCancel");
        w.findChild<GridView *>()->setCurrentKey(3);
        command(w, "btnEdit")->trigger();
        // Row 3 has a different name, so its name input is open: the lock belongs to the matching
        // row and not to the window.
        QVERIFY(WindowFixture::control<QLineEdit>(w, "eName")->isEnabled());
    }

    void exportToWorkbook()
    {
        const QString file = m_fx.root() + QStringLiteral("services.xlsx");
        // The answer must be ready before the command is triggered, because the file question
        // comes up while trigger() is still running.
        m_fx.prompt()->choose(file);
        frmServices w(m_db, m_fx.root());
        w.show();
        command(w, "btnExport")->trigger();
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::SaveFile);
        QCOMPARE(m_fx.prompt()->last().text, m_fx.root() + QStringLiteral("services"));
        QProcess reader;
        // The workbook is read by openpyxl, apart from the program's own code. Cells are joined
        // with "|" and empty ones print as nothing, so a service with only a name becomes
        // "Електрон|||".
        reader.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                    "for r in ws.iter_rows(values_only=True): print('|'.join('' if v is None else str(v) for v in r))"),
                file });
        QVERIFY(reader.waitForFinished(30000));
        const QStringList lines
            = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // At least 4 lines: the header and the three services. Checking the size first also keeps
        // lines.at(0) valid when the script printed nothing.
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.at(0), QStringLiteral("Сервиз|Адрес|За контакт|e-mail"));
        QVERIFY(lines.contains(QStringLiteral("Собствен сервиз|||")));
        QVERIFY(lines.contains(QStringLiteral("Електрон|||")));
    }
};

QTEST_MAIN(TestServices)
#include "test_services.moc"
