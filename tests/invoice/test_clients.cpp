/*
 * Works the client window frmClients and the choice dialog frmIzbor as an operator would, and
 * checks the result in the inputs, in the prompt's record and in the Clients table. The small
 * helpers find controls by name, fill the panel and count the stored clients. init() and cleanup()
 * set up and take down the fixture around every test and data row, so each one begins with no
 * clients and adds what it needs. Answers and file names are given to the scripted prompt before
 * the action that asks for them.
 */
#include "grid/GridView.h"
#include "invoice/Client.h"
#include "invoice/frmClients.h"
#include "invoice/frmIzbor.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class TestClients : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Bound while the test object is being built, so m_fx must stay declared above it.
    Database &m_db = m_fx.db();

    // The VAT number comes before the contact here, while Client takes the contact first; the call
    // below swaps them. Returns the new client's id.
    qlonglong addClient(const QString &name, const QString &code = QStringLiteral("123456789"),
        const QString &vat = QString(), const QString &contact = QString())
    {
        return Client { 0, name, QStringLiteral("София"), code, QStringLiteral("Иван Иванов"), contact, vat }.insert(
            m_db);
    }

    static QLineEdit *edit(frmClients &w, const char *name) { return WindowFixture::control<QLineEdit>(w, name); }
    static void trigger(frmClients &w, const char *name) { WindowFixture::control<QAction>(w, name)->trigger(); }
    // Takes any widget, not just frmClients, because the choice dialog's button is clicked through
    // it as well.
    static void click(QWidget &w, const char *name)
    {
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, name), Qt::LeftButton);
    }
    // Sets the texts directly, so rules that act on single key strokes are not tried here;
    // vatFromCode() types its code for that reason.
    static void fill(frmClients &w, const QString &name, const QString &adres, const QString &code, const QString &mol)
    {
        edit(w, "eClient")->setText(name);
        edit(w, "eAdres")->setText(adres);
        edit(w, "eID")->setText(code);
        edit(w, "eMOL")->setText(mol);
    }
    // Counts in the database itself, so a row that the grid has not yet loaded or dropped is still
    // counted rightly.
    int clients() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM Clients")).toInt(); }

private slots:
    void init() { QVERIFY(m_fx.init()); }
    void cleanup() { m_fx.cleanup(); }

    // Each refused row spoils one input and leaves the rest good, so the message and the focus can
    // only come from that input. The rows do not settle which check runs first.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mol");
        QTest::addColumn<int>("answer"); // to the code question: 1 Yes, 0 No, -1 not asked
        QTest::addColumn<QString>("message"); // the warning, or empty
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("stored");

        QTest::newRow("EIK") << "Фирма"
                             << "София"
                             << "123456789"
                             << "Иван" << -1 << ""
                             << "" << true;
        // Ten digits are accepted without a question, although the question's text speaks of 9 or
        // 13 only.
        QTest::newRow("personal number") << "Фирма"
                                         << "София"
                                         << "8001011234"
                                         << "Иван" << -1 << ""
                                         << "" << true;
        QTest::newRow("branch") << "Фирма"
                                << "София"
                                << "1234567890123"
                                << "Иван" << -1 << ""
                                << "" << true;
        // Blanks alone count as no name.
        QTest::newRow("no name") << "  "
                                 << "София"
                                 << "123456789"
                                 << "Иван" << -1 << "Въведете име на клиента!"
                                 << "eClient" << false;
        QTest::newRow("no address") << "Фирма"
                                    << ""
                                    << "123456789"
                                    << "Иван" << -1 << "Въведете адрес на клиент!"
                                    << "eAdres" << false;
        // An empty code brings the question, not a warning. After No the panel stays open with the
        // focus on the code, and no further message follows.
        QTest::newRow("empty code, No") << "Фирма"
                                        << "София"
                                        << ""
                                        << "Иван" << 0 << ""
                                        << "eID" << false;
        // Eight digits fit none of the accepted lengths, yet Yes lets the client be stored with
        // them.
        QTest::newRow("foreign code, Yes") << "Фирма"
                                           << "София"
                                           << "12345678"
                                           << "Иван" << 1 << ""
                                           << "" << true;
        QTest::newRow("no MOL") << "Фирма"
                                << "София"
                                << "123456789"
                                << "" << -1 << "Въведете материално отговорно лице!"
                                << "eMOL" << false;
    }

    void saveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, adres);
        QFETCH(QString, code);
        QFETCH(QString, mol);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, stored);

        frmClients w(m_db, m_fx.root(), m_fx.work());
        QVERIFY(WindowFixture::showActive(w));
        QTest::keyClick(&w, Qt::Key_Insert);
        QVERIFY(w.isEditing());
        fill(w, name, adres, code, mol);
        // Given before the click, since the question is asked while the click is being handled.
        if (answer >= 0)
            m_fx.prompt()->answer(answer == 1 ? Prompt::Answer::Yes : Prompt::Answer::No);
        click(w, "btnRec");

        QCOMPARE(clients(), stored ? 1 : 0);
        // The panel closes exactly when the client was stored; after a refusal it stays open.
        QCOMPARE(w.isEditing(), !stored);
        const QList<ScriptedPrompt::Call> calls = m_fx.prompt()->calls();
        // One call for the question if it is expected and one for the warning if it is expected,
        // so any unplanned prompt fails the row.
        QCOMPARE(calls.size(), (answer >= 0 ? 1 : 0) + (message.isEmpty() ? 0 : 1));
        if (answer >= 0) {
            QCOMPARE(calls.first().kind, ScriptedPrompt::Kind::Question);
            QCOMPARE(calls.first().caption, QStringLiteral("Грешка"));
            // No is the default, so a hasty Enter does not store an odd code.
            QCOMPARE(calls.first().defaultAnswer, Prompt::Answer::No);
            QCOMPARE(calls.first().text,
                QStringLiteral("Идентификационнния код трябва да е с дължина 9 или 13 символа!\r"
                               "Разлика е допустима само за небългарски фирми\r\rЖелаете ли да продължите?"));
        }
        if (!message.isEmpty()) {
            QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Warning);
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
            QCOMPARE(m_fx.prompt()->last().text, message);
        }
        // The rows that are stored name no input, as the panel is closed by then.
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget(), edit(w, focus.toLatin1().constData()));
    }

    void normalisedAndWhole()
    {
        frmClients w(m_db, m_fx.root(), m_fx.work());
        QVERIFY(WindowFixture::showActive(w));
        trigger(w, "btnNew");
        // Double blanks and small first letters are put in on purpose, to be put right by the time
        // the client is stored.
        fill(w, QStringLiteral("иван  петров"), QStringLiteral("ул.  мир 5"), QStringLiteral("1234567890123"),
            QStringLiteral("мария   иванова"));
        // Any text will do here: the number is filled in from the code only when the VAT input is
        // not empty.
        edit(w, "eVat")->setText(QStringLiteral("bg"));
        // Leaving the code replaces a VAT number already there by the code's.
        edit(w, "eID")->setFocus();
        // Moving the focus away from the code is what triggers the change. The code has 13 digits,
        // of which the first nine are used, giving BG123456789.
        edit(w, "eVat")->setFocus();
        QCOMPARE(edit(w, "eVat")->text(), QStringLiteral("BG123456789"));
        edit(w, "eContact")->setText(QStringLiteral("тел.  0888"));
        click(w, "btnRec");
        QVERIFY(!w.isEditing());
        Statement st = m_db.prepare(QStringLiteral("SELECT Name, Adres, MOL, Contact, Vat, DN FROM Clients"));
        QVERIFY(st.step());
        // Every word gets a capital and runs of blanks shrink to one, unlike a bank's name, where
        // only the first letter is raised.
        QCOMPARE(st.text(0), QStringLiteral("Иван Петров"));
        QCOMPARE(st.text(1), QStringLiteral("Ул. Мир 5"));
        QCOMPARE(st.text(2), QStringLiteral("Мария Иванова"));
        QCOMPARE(st.text(3), QStringLiteral("Тел. 0888"));
        QCOMPARE(st.text(4), QStringLiteral("BG123456789"));
        // The VAT number is stored whole in Vat, and DN is left null.
        QVERIFY(st.isNull(5));
    }

    void vatFromCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("vatAfter");
        // A code of ten digits goes into the VAT number undivided.
        QTest::newRow("10 digits, whole") << "8001011234"
                                          << "X"
                                          << "BG8001011234";
        // The last four of the 13 digits are left out.
        QTest::newRow("13 digits, first 9") << "1234567890123"
                                            << "X"
                                            << "BG123456789";
        // An empty VAT input is left alone, so a client without a VAT number is not given one by a
        // valid code.
        QTest::newRow("empty VAT stays empty") << "123456789"
                                               << ""
                                               << "";
        // A code of eight digits yields no VAT number, so the foreign one already typed survives.
        QTest::newRow("foreign code keeps it") << "12345678"
                                               << "DE1"
                                               << "DE1";
    }

    void vatFromCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, vat);
        QFETCH(QString, vatAfter);
        frmClients w(m_db, m_fx.root(), m_fx.work());
        QVERIFY(WindowFixture::showActive(w));
        trigger(w, "btnNew");
        // Set before the code is left, because the change depends on what the VAT input holds at
        // that moment.
        edit(w, "eVat")->setText(vat);
        edit(w, "eID")->setFocus();
        // The two letters at the end are typed to be refused: the input must hold the digits
        // alone.
        QTest::keyClicks(edit(w, "eID"), code + QStringLiteral("ab"));
        QCOMPARE(edit(w, "eID")->text(), code);
        // Tab leaves the code as an operator would, which is the moment the VAT number is worked
        // out.
        QTest::keyClick(edit(w, "eID"), Qt::Key_Tab);
        QCOMPARE(edit(w, "eVat")->text(), vatAfter);
    }

    void editsTheClientHandedOver()
    {
        // This client comes first by name, so opening on the first row would show the wrong one.
        addClient(QStringLiteral("Алфа"));
        const qlonglong id
            = addClient(QStringLiteral("Бета"), QStringLiteral("123456789"), QStringLiteral("BG123456789"));
        frmClients w(m_db, m_fx.root(), m_fx.work());
        // Called before the window is shown; the panel is then open on that client as soon as the
        // window appears.
        w.editOnOpen(id);
        QVERIFY(WindowFixture::showActive(w));
        QVERIFY(w.isEditing());
        QCOMPARE(edit(w, "eClient")->text(), QStringLiteral("Бета"));
        QCOMPARE(edit(w, "eVat")->text(), QStringLiteral("BG123456789"));
        QCOMPARE(edit(w, "eClient")->selectedText(), QStringLiteral("Бета"));
        edit(w, "eContact")->setText(QStringLiteral("Мария"));
        // Return in an input of the panel saves, with no need to reach for the button.
        QTest::keyClick(edit(w, "eContact"), Qt::Key_Return);
        QVERIFY(!w.isEditing());
        QCOMPARE(Client::byId(m_db, id)->contact, QStringLiteral("Мария"));
        // The edited client stays current, and the count below shows that its row was changed and
        // not added again.
        QCOMPARE(w.currentClientId(), id);
        QCOMPARE(clients(), 2);
    }

    void panelMovesByItsCaption()
    {
        frmClients w(m_db, m_fx.root(), m_fx.work());
        QVERIFY(WindowFixture::showActive(w));
        trigger(w, "btnNew");
        auto *panel = WindowFixture::control<QWidget>(w, "pEdit");
        // Searched inside the panel, not in the whole window.
        auto *caption = WindowFixture::control<QWidget>(*panel, "PanelCaptionBar");
        const QPoint before = panel->pos();
        // Gripped at (40, 5) and dragged to (140, 55), so the panel has to travel by (100, 50)
        // from where it stood.
        QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(40, 5));
        QTest::mouseMove(caption, QPoint(140, 55));
        QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(140, 55));
        QCOMPARE(panel->pos(), before + QPoint(100, 50));
        // Dragging must not end the edit.
        QVERIFY(w.isEditing());
    }

    void escapeCancelsThenCloses()
    {
        addClient(QStringLiteral("Алфа"));
        frmClients w(m_db, m_fx.root(), m_fx.work());
        QVERIFY(WindowFixture::showActive(w));
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(w.isEditing());
        // Exit is off while the panel is open, so the window cannot be left that way with an edit
        // pending.
        QVERIFY(!WindowFixture::control<QAction>(w, "btnExit")->isEnabled());
        edit(w, "eClient")->setText(QStringLiteral("Друго"));
        // Sent to the input itself, where the focus would be during an edit; it has to end the
        // edit and leave the window open.
        QTest::keyClick(edit(w, "eClient"), Qt::Key_Escape);
        QVERIFY(!w.isEditing());
        QVERIFY(w.isVisible());
        // The name typed above was never stored.
        QCOMPARE(Client::all(m_db).first().name, QStringLiteral("Алфа"));
        // With the panel gone, the same key pressed in the grid closes the window.
        QTest::keyClick(WindowFixture::control<GridView>(w, "cxGrid"), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void deleteAsks()
    {
        addClient(QStringLiteral("Алфа"));
        frmClients w(m_db, m_fx.root(), m_fx.work());
        QVERIFY(WindowFixture::showActive(w));
        // No must leave the client in place; the second round, with Yes, removes it.
        m_fx.prompt()->answer(Prompt::Answer::No);
        trigger(w, "actDelete");
        QCOMPARE(clients(), 1);
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        trigger(w, "actDelete");
        QCOMPARE(clients(), 0);
        // The question names the client, so the operator can see which one is about to go.
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Желаете ли да изтриете клиента „Алфа“?"));
        // With the list empty there is no current client, and the id is 0.
        QCOMPARE(w.currentClientId(), 0);
    }

    void exportToWorkbook()
    {
        // Added against the order of names, so the file shows whether the export is sorted. Only
        // this client has a contact.
        addClient(QStringLiteral("Бета"), QStringLiteral("123456789"), QString(), QStringLiteral("Мария"));
        addClient(QStringLiteral("Алфа"), QStringLiteral("8001011234"));
        const QString file = m_fx.root() + QStringLiteral("clients.xlsx");
        // The answer to the save dialog that btnExport opens further down.
        m_fx.prompt()->choose(file);
        frmClients w(m_db, m_fx.root(), m_fx.work());
        w.show();
        trigger(w, "btnExport");
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::SaveFile);
        // The name offered to the operator has no extension; the chosen file brings its own.
        QCOMPARE(m_fx.prompt()->last().text, m_fx.root() + QStringLiteral("clients"));
        QProcess reader;
        // The workbook is read back by a separate program, so the test does not rest on the code
        // that wrote it. It needs Python with openpyxl at this path. Each row is printed with bars
        // between the cells, and an empty cell prints as nothing.
        reader.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                    "for r in ws.iter_rows(values_only=True): print('|'.join('' if v is None else str(v) for v in r))"),
                file });
        // True once the program has ended, even with an error of its own; the missing lines would
        // then fail the comparison below.
        QVERIFY(reader.waitForFinished(30000));
        const QStringList lines
            = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only the heading and the first two rows are compared, so later rows in the sheet would
        // pass unnoticed. A client without a contact ends in a bar.
        QCOMPARE(lines.mid(0, 3),
            QStringList({ "Клиент|Булстат|Адрес|МОЛ|За контакт", "Алфа|8001011234|София|Иван Иванов|",
                "Бета|123456789|София|Иван Иванов|Мария" }));
    }

    void choiceDialog()
    {
        int opened = 0;
        qlonglong added = 0;
        // The dialog gets three functions: one opens the client list and returns the id chosen
        // there, one supplies the names afresh, and one turns an id into a name. They hold
        // references to the locals above, which are declared first and so outlive the dialog.
        frmIzbor w(
            [&] {
                ++opened;
                added = addClient(QStringLiteral("Ана"));
                return added;
            },
            [&] {
                QStringList names;
                for (const Client &c : Client::all(m_db))
                    names.append(c.name);
                // The last function reads the result of byId() without a check, so it must be
                // given the id of a stored client.
                return names;
            },
            [&](qlonglong id) { return Client::byId(m_db, id)->name; });
        QCOMPARE(w.windowTitle(), QStringLiteral("Избор на клиент"));
        // Handed over out of order. "Бета" is the one selected below, so the dialog sorts the
        // names itself and stands on the first.
        w.setNames({ QStringLiteral("Вера"), QStringLiteral("Бета") });
        QVERIFY(WindowFixture::showActive(w));
        auto *list = WindowFixture::control<QComboBox>(w, "cxClient");
        QVERIFY(!list->isEditable());
        QCOMPARE(list->currentText(), QStringLiteral("Бета"));
        QVERIFY(list->hasFocus());

        // The picture button opens the client list; the client current there is chosen.
        QTest::mouseClick(WindowFixture::control<QToolButton>(w, "btnClients"), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // The list now comes from the database. "Вера" and "Бета" were never stored there, so only
        // the client just added is left, and it is the one chosen.
        QCOMPARE(list->count(), 1);
        QCOMPARE(w.chosenName(), QStringLiteral("Ана"));
        click(w, "btnOk");
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestClients)
#include "test_clients.moc"
