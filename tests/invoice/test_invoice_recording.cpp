/*
 * Drives the invoice editor through its own widgets, as an operator would, and then checks what
 * came of it in three places: the rows read back by SQL, the documents handed to the print
 * callback and the questions the scripted prompt was asked. The cases share one fixture database,
 * one settings store, a list of printed documents, the process-wide firm settings and a fixed
 * clock, which init() sets up and cleanup() lets go again. Answers have to be queued before the
 * click that needs them, because the click runs the whole recording before it returns. A case that
 * opens the editor on a new document first stores a header or raises the mark, since otherwise the
 * editor stops to ask for a starting number. Reprint cases first record a document, load it by its
 * row id and open the editor on the result.
 */
#include "common/Clock.h"
#include "invoice/Client.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/InvoiceRecord.h"
#include "invoice/frmInvoice.h"
#include "invoice/frmUserCode.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/SchemaUpgrade.h"
#include "store/StoreError.h"
#include "support/Fixtures.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/MoneyBox.h"
#include "widgets/fmMess.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// Numbering, recording and printing again: what the editor stores, under which
// number, and that a stored document comes back as it was issued.
class TestInvoiceRecording : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Bound once, when the test object is built, from the member above it. Members are initialised
    // in the order of their declaration, so m_fx has to stay first.
    Database &m_db = m_fx.db();
    // Replaced by a new store in init() and again inside two cases. context() hands out the bare
    // pointer, so an editor must get its context after the store was replaced and must be gone
    // before the next replacement.
    std::unique_ptr<SettingsStore> m_settings;
    // One call of the print callback. The document is held by value because cases look at it after
    // the editor that printed it has been destroyed.
    struct Printed {
        InvoiceDocument document;
        bool reprint = false;
    };
    // Emptied by init(), and once more in the middle of reprintKeepsTheIssuedDocument, so that
    // first() there is the reprint and not the original print.
    QList<Printed> m_printed;

    // Builds what an editor needs from the current state of the fixture. Cases that also want the
    // firm window or the list of bank accounts add those callbacks to the returned copy.
    InvoiceContext context()
    {
        InvoiceContext ctx;
        ctx.db = &m_db;
        ctx.settings = m_settings.get();
        ctx.documentsFolder = m_fx.root();
        ctx.workFolder = m_fx.work();
        // Stands in for the printer: it notes the document with its reprint flag and reports
        // success, so the editor goes on as after a good print. It captures the test object, which
        // outlives the editors built in its cases.
        ctx.print = [this](const InvoiceDocument &doc, bool reprint, QWidget *) {
            m_printed.append({ doc, reprint });
            return DocumentOutcome::Printed;
        };
        return ctx;
    }

    // Starts from a default-constructed CurrentSettings, so an address or VAT number changed by
    // one case does not reach the next. With vat false the VAT number is still filled in; a case
    // that wants a supplier without one clears it afterwards.
    static void firm(bool vat)
    {
        CurrentSettings &s = CurrentSettings::current();
        s = CurrentSettings();
        s.eFirm = QStringLiteral("Ремонт ЕООД");
        s.eAdres = QStringLiteral("София, ул. Лом 1");
        s.eBul = QStringLiteral("200300400");
        s.eMol = QStringLiteral("Петър Петров");
        s.eVat = QStringLiteral("BG200300400");
        s.chkDDS = vat;
    }

    // Finds a control by its object name. Callers use the pointer at once, so the name and the
    // type must both match a control of that window.
    template <typename T> static T *c(const QWidget &w, const char *name) { return WindowFixture::control<T>(w, name); }
    static QString text(const QWidget &w, const char *name) { return c<QLineEdit>(w, name)->text(); }
    // Sends a mouse press and release to the button instead of calling its slot, so the click
    // takes the same way through the widget as the operator's. The cases show their window before
    // they use it.
    static void click(const QWidget &w, const char *name)
    {
        QTest::mouseClick(c<QPushButton>(w, name), Qt::LeftButton);
    }

    // Adds one line to the document: lbIns opens the entry and F10, sent to the window and not to
    // a field, posts it. Quantity comes before price, so 1.125 and 10 end up as Amnt 1.125 and
    // EUPrice 10.
    static void typeLine(
        frmInvoice &w, const QString &item, double quantity, double price, const QString &unit = QStringLiteral("бр."))
    {
        click(w, "lbIns");
        c<QLineEdit>(w, "eStoka")->setText(item);
        c<QComboBox>(w, "cbMerka")->setCurrentText(unit);
        c<MoneyBox>(w, "eAmnt")->setValue(quantity);
        c<MoneyBox>(w, "eCena")->setValue(price);
        QTest::keyClick(&w, Qt::Key_F10);
    }

    // Fills every recipient field that the closing checks ask for, so a case can spoil one of them
    // afterwards and be sure which check stops it. Poluchatel gets a different name from trgMOL,
    // which lets recordsAndReadsBack tell which of the two becomes the client's contact.
    static void recipient(frmInvoice &w, const QString &name = QStringLiteral("Клиент ООД"),
        const QString &code = QStringLiteral("123456789"), const QString &vat = QStringLiteral("BG123456789"))
    {
        c<QLineEdit>(w, "trgName")->setText(name);
        c<QLineEdit>(w, "trgAdres")->setText(QStringLiteral("Пловдив, ул. Гладстон 3"));
        c<QLineEdit>(w, "trgID")->setText(code);
        c<QLineEdit>(w, "trgMOL")->setText(QStringLiteral("Мария Иванова"));
        c<QLineEdit>(w, "trgVAT")->setText(vat);
        c<QLineEdit>(w, "Poluchatel")->setText(QStringLiteral("Георги Георгиев"));
    }

    // Runs `act` on the next modal window once it is up.
    void whenModal(std::function<void(QWidget *)> act)
    {
        // The zero timer fires when an event loop next runs, which is the loop of the modal window
        // itself. So this must be called before the code that opens the window, and `act` has to
        // close it, or the opening call does not return. Locals that `act` captures by reference
        // must still be alive then.
        QTimer::singleShot(0, this, [act] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            act(modal);
        });
    }

    // The id is given by the caller so that the idBank setting, or the choice in a reprint, can
    // name the account. BIC and DDS are the same for each account added here; bank name and IBAN
    // tell them apart, and sometimes just the IBAN.
    void addBank(int id, const QString &bank, const QString &iban)
    {
        m_db.insert(QStringLiteral("NewBank"),
            { { QStringLiteral("id"), id }, { QStringLiteral("Bank"), bank }, { QStringLiteral("IBAN"), iban },
                { QStringLiteral("BIC"), QStringLiteral("BNBGBGSD") }, { QStringLiteral("DDS"), false } });
    }

    // Puts a bare header straight into the table: no lines, no supplier, and neither the settings'
    // mark nor the database's is raised. It mostly seeds the sequence: after storeHeader(999) the
    // editor offers 1000. The fixed date matters to noteForAPrivatePerson, which expects a note to
    // take 5 January from it. A number already stored throws StoreError while the unique index
    // exists.
    void storeHeader(qlonglong number)
    {
        m_db.insert(QStringLiteral("FactData"),
            { { QStringLiteral("idFact"), number }, { QStringLiteral("FactNo"), InvoiceNumbering::padded(number) },
                { QStringLiteral("data"), QDate(2026, 1, 5) } });
    }

    // The stored header as the independent sqlcipher tool prints it, every
    // column of it.
    QString storedRow(qlonglong number)
    {
        // The tool puts a bar between columns, so callers can look for a whole value such as
        // "|645123789|". It opens the file on its own connection and so reads what was committed.
        // trimmed() takes off the closing line end, which lets two rows be compared as strings.
        return Fixtures::sqlcipher(m_db.path(), DatabaseKey::builtIn(),
            QStringLiteral("SELECT * FROM FactData WHERE idFact = %1;").arg(number))
            .trimmed();
    }

    // Records a new document through the editor: one line, the recipient,
    // paid as `bank` says, with the receipt block typed.
    qlonglong issue(double price, bool bank = false)
    {
        // With no document and no mark the editor would ask for a starting number in a modal
        // window that nobody answers here. A mark of 99 avoids that and makes the first document
        // number 100. If a number can already be worked out, the sequence is left alone.
        if (!InvoiceNumbering::next(m_db, m_settings.get()))
            m_settings->setString(InvoiceNumbering::markKey, QStringLiteral("99"));
        frmInvoice w(context());
        if (!WindowFixture::showActive(w))
            return 0;
        typeLine(w, QStringLiteral("Ремонт на дисплей"), 1, price);
        recipient(w);
        // The receipt date differs from the document's own date, 02.03.2026, so a reprint that
        // mixed the two up would be noticed.
        c<QLineEdit>(w, "datePol")->setText(QStringLiteral("27.02.2026"));
        c<QLineEdit>(w, "LK")->setText(QStringLiteral("645123789"));
        if (bank) {
            c<QCheckBox>(w, "chkBank")->click();
            c<QCheckBox>(w, "chkCash")->click();
        }
        // The answers are used up in the order of the questions: Yes closes the document, No keeps
        // the client out of the list.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        // Zero stands for a document that was not recorded. A QVERIFY here could not stop the
        // calling case, so callers check that the number is above zero.
        if (w.result() != int(QDialog::Accepted))
            return 0;
        // Drops the questions and messages of the issuing, so that a caller who compares the
        // prompt's texts sees just those of its own steps.
        m_fx.prompt()->clear();
        return w.document().number;
    }

    // The row id and the document number are different values: InvoiceRecord::load and
    // frmInvoice::reprint take the row id, while the editor and the printed document show the
    // number.
    qlonglong headerId(qlonglong number)
    {
        return m_db.scalar(QStringLiteral("SELECT id FROM FactData WHERE idFact = ?"), { number }).toLongLong();
    }

    // The text is joined to the query as it stands, so callers may add a condition, as in
    // "FactData WHERE idFact = 57".
    qlonglong count(const QString &table)
    {
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }

    // A document recorded straight through the store, for the reprint cases.
    qlonglong recorded(bool vat, const QList<InvoiceLine> &lines, double cash = -1)
    {
        // Goes round the editor, so no question is asked and nothing is printed. The result is the
        // row id, ready for InvoiceRecord::load, and not the document number.
        InvoiceDocument doc(vat, QDate(2026, 2, 10));
        for (const InvoiceLine &line : lines)
            doc.post(line, false);
        // In an empty database without a mark next() has no number to give, and 500 is used. After
        // storeHeader(9) the number is 10.
        doc.number = InvoiceNumbering::next(m_db, m_settings.get()).value_or(500);
        // The recipient is filled in but the supplier is left unset, unlike in a document recorded
        // by the editor. reprintMode depends on that: it expects today's supplier and a notice
        // about it.
        doc.recipient = { QStringLiteral("Клиент ООД"), QStringLiteral("Пловдив"), QStringLiteral("123456789"),
            QStringLiteral("Мария Иванова"), QStringLiteral("BG123456789") };
        if (cash >= 0) {
            doc.payment().setBankTicked(true);
            doc.payment().setCash(cash);
        }
        // Sets the clock to the document's own day before recording. It is not put back here, so
        // the rest of the calling case runs on 10 February and not on the 2 March of init().
        Clock::set(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
        // A StoreError passes through to the caller, which storedMarkGoesWithTheDocument relies
        // on.
        InvoiceRecord::record(m_db, m_settings.get(), doc);
        return m_db.scalar(QStringLiteral("SELECT id FROM FactData WHERE idFact = ?"), { doc.number }).toLongLong();
    }

private slots:
    void init()
    {
        // Has to come first: the settings file below is placed in the folder that the fixture
        // provides.
        QVERIFY(m_fx.init());
        // Each case starts without a mark of numbers issued.
        QFile::remove(m_fx.root() + QStringLiteral("settings.ini"));
        m_settings = std::make_unique<SettingsStore>(m_fx.root() + QStringLiteral("settings.ini"));
        // The editor offers the place and the compiler from these two settings. Without them its
        // closing checks would stop with an empty cxPlace or cxSyst, as the case with unwritable
        // settings shows by typing both itself.
        m_settings->setString(QStringLiteral("Fact place"), QStringLiteral("София"));
        m_settings->setString(QStringLiteral("Fact systavil"), QStringLiteral("Иван Иванов"));
        // The expected dates are worked out from this day: new documents carry 02.03.2026, and a
        // referenced invoice dated 05.03.2026 counts as later than the note.
        Clock::set(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        firm(true);
        m_printed.clear();
    }

    // Runs after a failed case too. The settings store is let go before the fixture clears up the
    // folder its file lies in.
    void cleanup()
    {
        m_settings.reset();
        Clock::reset();
        m_fx.cleanup();
    }

    // Qt Test pairs this with startingNumber() by the _data ending and runs that slot once for
    // each row. Zero can stand for "refused" in the number column because zero is itself never a
    // valid starting number.
    void startingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qlonglong>("mark");
        QTest::addColumn<qlonglong>("number"); // 0: refused
        QTest::addColumn<QString>("reason");
        const QString notNumber = QStringLiteral("Номерът може да съдържа само цифри.");
        const QString tooLarge = QStringLiteral("Номерът не може да е по-голям от № 2147483647.");
        QTest::newRow("first") << "1000" << 0LL << 1000LL << "";
        // The padded form in which numbers are shown can be typed back: ten characters that read
        // as 57.
        QTest::newRow("leading zeros") << "0000000057" << 0LL << 57LL << "";
        QTest::newRow("empty") << "" << 0LL << 0LL << "Моля, въведете номер.";
        QTest::newRow("zero") << "0" << 0LL << 0LL << "Номерът трябва да е по-голям от нула.";
        QTest::newRow("eleven digits") << "10000000000" << 0LL << 0LL << tooLarge;
        // The limit is the largest signed 32-bit value. This row is one above it and the row
        // "largest" is the limit itself, so both sides of the border are covered.
        QTest::newRow("beyond 32 bits") << "2147483648" << 0LL << 0LL << tooLarge;
        QTest::newRow("largest") << "2147483647" << 0LL << 2147483647LL << "";
        // QString's own conversion to a number would take both a leading plus and a leading blank,
        // so these two rows hold the entry to digits alone.
        QTest::newRow("a sign") << "+5" << 0LL << 0LL << notNumber;
        QTest::newRow("a blank") << " 5" << 0LL << 0LL << notNumber;
        // The number must be strictly above the mark: 12 is refused at mark 12, and 13 is taken in
        // the last row.
        QTest::newRow("issued already") << "12" << 12LL << 0LL << "Номерът трябва да е по-голям от № 0000000012.";
        QTest::newRow("far below the mark") << "1" << 57LL << 0LL << "Номерът трябва да е по-голям от № 0000000057.";
        // The reason follows the mark: with nothing issued zero is told to be above zero, but with
        // a mark of 57 the same entry is told to be above 57.
        QTest::newRow("zero below the mark") << "0" << 57LL << 0LL << "Номерът трябва да е по-голям от № 0000000057.";
        QTest::newRow("above the mark") << "13" << 12LL << 13LL << "";
    }

    void startingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(qlonglong, mark);
        QFETCH(qlonglong, number);
        QFETCH(QString, reason);
        const std::optional<qlonglong> got = InvoiceNumbering::startingNumber(typed, mark);
        // The number and the reason come from two separate functions, so both are checked on the
        // same input: an accepted entry must have an empty reason and a refused one must name why.
        QCOMPARE(got.value_or(0), number);
        QCOMPARE(InvoiceNumbering::startingNumberRefusal(typed, mark), reason);
    }

    void startingNumberRefusedInPlace_data()
    {
        // An empty reason marks the row in which the number is good and the dialog closes on the
        // first click.
        QTest::addColumn<qlonglong>("mark");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the last issued") << 57LL << "57"
                                         << "Номерът трябва да е по-голям от № 0000000057.";
        QTest::newRow("above the last issued") << 57LL << "1000"
                                               << "";
        QTest::newRow("the first of all") << 1057LL << "1"
                                          << "Номерът трябва да е по-голям от № 0000001057.";
        QTest::newRow("nothing typed") << 0LL << ""
                                       << "Моля, въведете номер.";
        QTest::newRow("zero") << 0LL << "0"
                              << "Номерът трябва да е по-голям от нула.";
    }

    // "Да" on a number that cannot start the sequence: the dialog stays open
    // where it was, says why under the entry and keeps the entry selected to
    // be typed over; a good number then closes it.
    void startingNumberRefusedInPlace()
    {
        QFETCH(qlonglong, mark);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        frmUserCode dialog(mark);
        // Puts the window at a known spot. The position is compared after the refusal, so a dialog
        // that was closed and shown again somewhere else would be caught.
        dialog.move(240, 180);
        QVERIFY(WindowFixture::showActive(dialog));
        QCOMPARE(c<QLabel>(dialog, "lbCode")->text(), QStringLiteral("Въведете стартов номер на фактура"));
        QCOMPARE(c<QPushButton>(dialog, "btnYes")->text(), QStringLiteral("Да"));
        QCOMPARE(c<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("Отказ"));
        QVERIFY(c<QLabel>(dialog, "lbReason")->text().isEmpty());
        const QPoint where = dialog.pos();
        QLineEdit *code = c<QLineEdit>(dialog, "txtCode");
        // Keys are sent one by one, so they pass whatever the entry does with single characters.
        // For the empty row nothing is sent and the entry stays empty.
        QTest::keyClicks(code, typed);
        QCOMPARE(code->text(), typed);
        click(dialog, "btnYes");
        if (reason.isEmpty()) {
            // Above the mark: taken at once.
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.number(), std::optional<qlonglong>(typed.toLongLong()));
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.pos(), where);
        QCOMPARE(c<QLabel>(dialog, "lbReason")->text(), reason);
        QCOMPARE(dialog.reason(), reason);
        // With nothing typed both sides are empty, so in that row the focus check below is what
        // shows that the entry is ready for typing.
        QCOMPARE(code->selectedText(), typed);
        QCOMPARE(QApplication::focusWidget(), code);

        // Typed over the selection.
        const QString good = QString::number(mark + 1);
        // The entry is not cleared first: the keys have to replace the selection. If the selection
        // were lost, 58 typed after 57 would give 5758 and the next comparison would fail. The
        // mark plus one is the lowest number that can be accepted.
        QTest::keyClicks(code, good);
        QCOMPARE(code->text(), good);
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.number(), std::optional<qlonglong>(mark + 1));
    }

    // An empty database asks once for the first number; a wrong one asks again,
    // "Отказ" gives the document up and the editor closes without a question.
    void firstNumberAsked()
    {
        QStringList shownTexts;
        // Set up before the editor exists because its constructor already opens the dialog. The
        // list is captured by reference and read once the constructor has returned.
        whenModal([&](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("frmUserCode"));
            QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
            shownTexts << c<QLabel>(*dialog, "lbCode")->text();
            // The letter is dropped by the entry, so what reaches the check is the digit zero,
            // which is refused for its value and not for its characters.
            QTest::keyClicks(c<QLineEdit>(*dialog, "txtCode"), QStringLiteral("0a"));
            QCOMPARE(c<QLineEdit>(*dialog, "txtCode")->text(), QStringLiteral("0"));
            click(*dialog, "btnYes");
            // Still open, saying why: zero starts nothing.
            QVERIFY(dialog->isVisible());
            QCOMPARE(c<QLabel>(*dialog, "lbReason")->text(), QStringLiteral("Номерът трябва да е по-голям от нула."));
            QLineEdit *code = c<QLineEdit>(*dialog, "txtCode");
            code->setText(QStringLiteral("1000"));
            click(*dialog, "btnYes");
        });
        {
            frmInvoice w(context());
            // One text means one dialog: the wrong number was dealt with inside it and did not
            // bring up a second one.
            QCOMPARE(shownTexts, QStringList { QStringLiteral("Въведете стартов номер на фактура") });
            QCOMPARE(text(w, "cxNo"), QStringLiteral("№ 0000001000"));
            QVERIFY(!w.numberGivenUp());
        }

        // The editor above took 1000 but was closed without recording, so nothing was kept and the
        // new one has to ask again. This time Escape gives the number up.
        whenModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        frmInvoice given(context());
        QVERIFY(given.numberGivenUp());
        // No one is there to close this window. exec() has to return by itself once the number was
        // given up, or the case would hang here.
        QCOMPARE(given.exec(), int(QDialog::Rejected));
        QVERIFY(text(given, "cxNo").isEmpty());
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    // The whole way of a new document: the checks, the client offered for the
    // list, the header and lines as stored, the settings, the print and the
    // notices; the next document continues the sequence without asking.
    void recordsAndReadsBack()
    {
        // The highest stored number is 999, so the editor offers 1000 without asking for a
        // starting number.
        storeHeader(999);
        addBank(1, QStringLiteral("Банка А"), QStringLiteral("BG80BNBG96611020345678"));
        // Both accounts have the same bank name on purpose. A lookup by name could end at account
        // 1, so the stored idBank of 2 proves that the id was used.
        addBank(2, QStringLiteral("Банка А"), QStringLiteral("BG18RZBB91550123456789"));
        m_settings->setInteger(QStringLiteral("idBank"), 2);
        QWidget owner;
        auto *w = new frmInvoice(context(), &owner);
        QVERIFY(WindowFixture::showActive(*w));
        QCOMPARE(text(*w, "cxNo"), QStringLiteral("№ 0000001000"));
        typeLine(*w, QStringLiteral("Кабел"), 1.125, 10, QStringLiteral("кг."));
        typeLine(*w, QStringLiteral("Труд"), 2, 25.5);
        recipient(*w);
        // The blanks are there to be cut off: the printed document and the setting kept for the
        // next invoice are both expected without them.
        c<QLineEdit>(*w, "cxPlace")->setText(QStringLiteral("  Пловдив "));
        c<QCheckBox>(*w, "chkBank")->click();
        // The cash box stays ticked beside the bank box, so the payment is split. The lines give
        // 11.25 + 51 = 62.25, with VAT 74.70; 20 is typed as cash and the editor works out the
        // remaining 54.70 for the bank.
        c<MoneyBox>(*w, "eCash")->setValue(20);

        // Two times Yes: the first closes the document, the second puts the client into the list,
        // whose row is looked up further down.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::Yes });
        click(*w, "btnPrn");
        QCOMPARE(m_fx.prompt()->texts(),
            QStringList({ QStringLiteral("Желаете ли да приключите фактурата?"),
                QStringLiteral("Желаете ли да добавите този клиент в списъка?") }));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());

        // Columns are read by their place in this SELECT, counted from 0, so a column added in the
        // middle shifts the checks below.
        Statement h = m_db.prepare(QStringLiteral(
            "SELECT idFact, FactNo, ClientName, ClientAdres, ClientMOL, ClientBul, clientVat, data, endSum, sumCash, "
            "sumBank, Deleted, Anulated, idBank, idClient, idType, vatMode, refFactNo, refData FROM FactData "
            "WHERE idFact = 1000"));
        QVERIFY(h.step());
        QCOMPARE(h.text(1), QStringLiteral("0000001000"));
        QCOMPARE(h.text(2), QStringLiteral("Клиент ООД"));
        QCOMPARE(h.text(3), QStringLiteral("Пловдив, ул. Гладстон 3"));
        QCOMPARE(h.text(4), QStringLiteral("Мария Иванова"));
        QCOMPARE(h.text(5), QStringLiteral("123456789"));
        QCOMPARE(h.text(6), QStringLiteral("BG123456789"));
        QCOMPARE(h.date(7), QDate(2026, 3, 2));
        QCOMPARE(h.real(8), 1.125 * 10 + 2 * 25.5); // the net sum as it stands
        QCOMPARE(h.real(9), 20.0);
        QCOMPARE(h.real(10), 54.7); // of the total 62,25 + 12,45 VAT
        QCOMPARE(h.text(11), QString());
        QCOMPARE(h.integer(12), 0LL);
        QCOMPARE(h.integer(13), 2LL); // the second account of the same bank
        const qlonglong clientId = h.integer(14);
        QVERIFY(clientId > 0);
        QCOMPARE(h.integer(15), 0LL);
        QCOMPARE(h.integer(16), 1LL);
        // An invoice amends nothing: the number may be null or empty, but the date has to be null.
        QVERIFY(h.isNull(17) || h.text(17).isEmpty());
        QVERIFY(h.isNull(18));

        // Ordering by id gives the lines in the order they were inserted. Column 4 is the price
        // and column 5 the quantity, the reverse of the order in which typeLine takes them.
        Statement l = m_db.prepare(
            QStringLiteral("SELECT idFact, FactNo, Stooka, Merka, EUPrice, Amnt FROM FactStocks ORDER BY id"));
        QVERIFY(l.step());
        QCOMPARE(l.integer(0), 1000LL);
        QCOMPARE(l.text(1), QStringLiteral("0000001000"));
        QCOMPARE(l.text(2), QStringLiteral("Кабел"));
        QCOMPARE(l.text(3), QStringLiteral("кг."));
        QCOMPARE(l.real(4), 10.0);
        QCOMPARE(l.real(5), 1.125);
        QVERIFY(l.step());
        QCOMPARE(l.text(2), QStringLiteral("Труд"));
        QCOMPARE(l.real(4), 25.5);
        QCOMPARE(l.real(5), 2.0);
        QVERIFY(!l.step());

        const std::optional<Client> client = Client::byId(m_db, clientId);
        QVERIFY(client);
        QCOMPARE(client->name, QStringLiteral("Клиент ООД"));
        QCOMPARE(client->bstat, QStringLiteral("123456789"));
        // The contact comes from the Poluchatel field and not from trgMOL, which holds another
        // name and was stored in ClientMOL.
        QCOMPARE(client->contact, QStringLiteral("Георги Георгиев"));
        QCOMPARE(client->vat, QStringLiteral("BG123456789"));
        QCOMPARE(m_settings->string(QStringLiteral("fact place")), QStringLiteral("Пловдив"));
        QCOMPARE(m_settings->string(QStringLiteral("fact systavil")), QStringLiteral("Иван Иванов"));
        QCOMPARE(InvoiceNumbering::mark(m_settings.get()), 1000LL);

        QCOMPARE(m_printed.size(), 1);
        // A reference into the list: a later print may move the elements, so it must not be used
        // past the second document below.
        const Printed &p = m_printed.first();
        QVERIFY(!p.reprint);
        QCOMPARE(p.document.number, 1000LL);
        QCOMPARE(p.document.date(), QDate(2026, 3, 2));
        QCOMPARE(p.document.place, QStringLiteral("Пловдив"));
        QCOMPARE(p.document.bankAccountId, 2LL);
        QVERIFY(!p.document.printedBank().isEmpty());
        QCOMPARE(
            w->notice()->text(), QStringLiteral("Повторен печат на фактурата можете да направите от справка фактури"));
        // The editor was closed but still readable for its result and notice. It is deleted by
        // hand before its parent, so that the next editor opens with the first one gone.
        delete w;

        // Known now by name: not offered again; the sequence goes on.
        m_fx.prompt()->clear();
        frmInvoice next(context());
        QVERIFY(WindowFixture::showActive(next));
        QCOMPARE(text(next, "cxNo"), QStringLiteral("№ 0000001001"));
        typeLine(next, QStringLiteral("Труд"), 1, 10);
        recipient(next);
        // One answer is enough here. The comparison of texts after the click would show a second
        // question about the client.
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        click(next, "btnPrn");
        QCOMPARE(m_fx.prompt()->texts(), QStringList { QStringLiteral("Желаете ли да приключите фактурата?") });
        QCOMPARE(count(QStringLiteral("Clients")), 1LL);
        // The seeded 999 and the two recorded documents, 1000 and 1001.
        QCOMPARE(count(QStringLiteral("FactData")), 3LL);
    }

    // The checks stop the command in their order, with the focus on what is missing.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("focus");
        // Blanks count as nothing entered. The place row checks the same for cxPlace.
        QTest::newRow("name") << "trgName"
                              << "  "
                              << "trgName";
        QTest::newRow("address") << "trgAdres"
                                 << ""
                                 << "trgAdres";
        QTest::newRow("MOL") << "trgMOL"
                             << ""
                             << "trgMOL";
        QTest::newRow("VAT number") << "trgVAT"
                                    << ""
                                    << "trgVAT";
        QTest::newRow("receiver") << "Poluchatel"
                                  << ""
                                  << "Poluchatel";
        // Eleven digits are refused, while the nine that recipient() enters by default pass in the
        // other rows.
        QTest::newRow("code of 11") << "trgID"
                                    << "12345678901"
                                    << "trgID";
        QTest::newRow("place") << "cxPlace"
                               << " "
                               << "cxPlace";
        QTest::newRow("compiler") << "cxSyst"
                                  << ""
                                  << "cxSyst";
    }

    void checksInOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, focus);
        storeHeader(1);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, QStringLiteral("Труд"), 1, 10);
        recipient(w);
        // The temporary byte array lives until the end of this statement, long enough for the
        // lookup by name. Overwriting comes after recipient(), so exactly one field is wrong.
        c<QLineEdit>(w, field.toLatin1().constData())->setText(value);
        // Answers are ready even though the command should stop. If a check let the document
        // through, it would be recorded and the count below would fail.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        QCOMPARE(w.notice()->text(), QStringLiteral("Непълно въведени данни"));
        // The notice is the same for each check, so the focus is what tells which one stopped the
        // command.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(w.isVisible());
        QCOMPARE(count(QStringLiteral("FactData")), 1LL);
        QVERIFY(m_printed.isEmpty());
    }

    // Nothing happens without a total, a negative one is refused, and "No" to
    // the closing question leaves the document open.
    void totalsAndQuestion()
    {
        storeHeader(1);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // The document has no lines yet, so the command ends before the closing question; the
        // scripted prompt must not have been called at all.
        click(w, "btnPrn");
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        typeLine(w, QStringLiteral("Труд"), 1, 10);
        recipient(w);
        m_fx.prompt()->answer(Prompt::Answer::No);
        click(w, "btnPrn");
        QCOMPARE(m_fx.prompt()->texts(), QStringList { QStringLiteral("Желаете ли да приключите фактурата?") });
        QVERIFY(w.isVisible());
        QCOMPARE(count(QStringLiteral("FactData")), 1LL);
    }

    // A failure between the header and the lines leaves neither, says so in the
    // general error box, and the number stays free for the next try.
    void failureStoresNothing()
    {
        storeHeader(41);
        // The trigger lets the header in and stops the first line, which is the point where a
        // recording without a common transaction would leave a header behind. The count of headers
        // must still be 1, the seeded one.
        m_db.exec(QStringLiteral("CREATE TRIGGER refuse_lines BEFORE INSERT ON FactStocks "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, QStringLiteral("Труд"), 1, 10);
        recipient(w);
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        const ScriptedPrompt::Call error = m_fx.prompt()->last();
        QCOMPARE(error.kind, ScriptedPrompt::Kind::Error);
        QVERIFY(error.text.startsWith(QStringLiteral("Възникна неочаквана грешка. Действието не е завършено.")));
        QCOMPARE(count(QStringLiteral("FactData")), 1LL);
        QCOMPARE(count(QStringLiteral("FactStocks")), 0LL);
        // The mark is raised for a document that stands. Had the failed try raised it, the second
        // try would skip number 42.
        QCOMPARE(InvoiceNumbering::mark(m_settings.get()), 0LL);
        QVERIFY(m_printed.isEmpty());
        QVERIFY(w.isVisible());

        m_db.exec(QStringLiteral("DROP TRIGGER refuse_lines"));
        // The first pair of answers belonged to the failed try, so the questions need a new pair.
        // The same open editor is used, with its line and recipient still in place.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT idFact FROM FactStocks")).toLongLong(), 42LL);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Documents missing from the database (a reset, an older archive) keep
    // their numbers: numbering goes on above the mark, and the editor says so.
    void numberAfterMissingDocuments_data()
    {
        // The next number is one above the larger of the two: stored 3 and mark 5 give 6, stored 8
        // and mark 5 give 9. A message appears when the mark is above what is stored, and its
        // wording depends on whether anything is stored at all.
        QTest::addColumn<qlonglong>("stored");
        QTest::addColumn<qlonglong>("mark");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("number");
        QTest::newRow("after a reset")
            << 0LL << 5LL
            << "Фактурите до № 0000000005 липсват в базата данни.\rПоследната издадена фактура е № 0000000005, "
               "новата ще получи № 0000000006."
            << "№ 0000000006";
        QTest::newRow("an older archive")
            << 3LL << 5LL
            << "Фактури след № 0000000003 липсват в базата данни.\rПоследната издадена фактура е № 0000000005, "
               "новата ще получи № 0000000006."
            << "№ 0000000006";
        QTest::newRow("nothing missing") << 5LL << 5LL << ""
                                         << "№ 0000000006";
        QTest::newRow("another program went on") << 8LL << 5LL << ""
                                                 << "№ 0000000009";
    }

    void numberAfterMissingDocuments()
    {
        QFETCH(qlonglong, stored);
        QFETCH(qlonglong, mark);
        QFETCH(QString, message);
        QFETCH(QString, number);
        for (qlonglong n = 1; n <= stored; ++n)
            storeHeader(n);
        // The mark is set apart from the headers because storeHeader leaves it alone; that is how
        // the two can disagree. The editor reports it while being constructed, so the window need
        // not be shown.
        InvoiceNumbering::raiseMark(m_settings.get(), mark);
        frmInvoice w(context());
        QCOMPARE(m_fx.prompt()->texts(), message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(text(w, "cxNo"), number);
    }

    // Settings that cannot be written (a folder where the file should be):
    // the document is recorded all the same, the database keeps the mark,
    // and one message says so.
    void recordedWhenTheSettingsRefuseTheMark()
    {
        storeHeader(56);
        const QString path = m_fx.fresh(QStringLiteral("unwritable")) + QStringLiteral("settings.ini");
        // Makes a folder with the name of the settings file. That stops writing whatever rights
        // the user running the tests has, which a read-only file would not ensure.
        QVERIFY(QDir().mkpath(path));
        m_settings = std::make_unique<SettingsStore>(path);
        // Proves the premise of the case: this store really cannot keep a value. The prompt is
        // cleared next so that a message from this probe is not counted with those of the
        // recording.
        QVERIFY(!m_settings->keepString(QStringLiteral("probe"), QStringLiteral("1")));
        m_fx.prompt()->clear();

        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(text(w, "cxNo"), QStringLiteral("№ 0000000057"));
        typeLine(w, QStringLiteral("Труд"), 1, 10);
        recipient(w);
        // Nothing is offered from settings that hold nothing.
        c<QLineEdit>(w, "cxPlace")->setText(QStringLiteral("София"));
        c<QLineEdit>(w, "cxSyst")->setText(QStringLiteral("Иван Иванов"));
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(count(QStringLiteral("FactData WHERE idFact = 57")), 1LL);
        // The settings could not take the mark, so this is the place where 57 is still known.
        QCOMPARE(InvoiceNumbering::storedMark(m_db), 57LL);
        // The prompt has also noted the questions of the recording, so the warnings are picked out
        // before they are counted.
        QList<ScriptedPrompt::Call> warnings;
        for (const ScriptedPrompt::Call &call : m_fx.prompt()->calls()) {
            if (call.kind == ScriptedPrompt::Kind::Warning)
                warnings << call;
        }
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().caption, QStringLiteral("Съобщение"));
        QCOMPARE(warnings.first().text,
            QStringLiteral("Номерът на последната издадена фактура № 0000000057 не може да бъде записан в "
                           "настройките: %1.\rФактурата е записана, а номерът ѝ се пази и в базата данни.")
                .arg(path));
    }

    // The database's mark is written with the document or not at all.
    void storedMarkGoesWithTheDocument()
    {
        storeHeader(9);
        // A header inserted by hand does not touch the database's mark, so the case starts from
        // zero although number 9 is stored.
        QCOMPARE(InvoiceNumbering::storedMark(m_db), 0LL);
        m_db.exec(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE INSERT ON FactIssued "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The mark's row is refused after the document got its number. The header count of 1 below
        // is the seeded header alone, which shows that the new header was rolled back with the
        // mark.
        QVERIFY_THROWS_EXCEPTION(StoreError, recorded(true, { { -1, QStringLiteral("Труд"), QString(), 1, 10 } }));
        QCOMPARE(count(QStringLiteral("FactData")), 1LL);
        QCOMPARE(InvoiceNumbering::mark(m_settings.get()), 0LL);
        m_db.exec(QStringLiteral("DROP TRIGGER refuse_mark"));
        // The failed try used nothing up: the same line is now recorded as number 10, and both
        // marks follow.
        recorded(true, { { -1, QStringLiteral("Труд"), QString(), 1, 10 } });
        QCOMPARE(InvoiceNumbering::storedMark(m_db), 10LL);
        QCOMPARE(InvoiceNumbering::mark(m_settings.get()), 10LL);
        // A number below the database's mark is never given, though the
        // settings have none and the document of that number is gone.
        m_db.exec(QStringLiteral("DELETE FROM FactData WHERE idFact = 10"));
        QVERIFY(QFile::remove(m_settings->filePath()));
        // All other traces of number 10 are gone: its header is deleted and the new settings file
        // is empty. The headers alone, ending at 9, would give 10 a second time; the database's
        // mark makes it 11.
        m_settings = std::make_unique<SettingsStore>(m_fx.root() + QStringLiteral("another user.ini"));
        QCOMPARE(InvoiceNumbering::next(m_db, m_settings.get()), std::optional<qlonglong>(11));
    }

    // A number taken by another program since the editor opened gives way to
    // the next free one; the index refuses a second document of one number.
    void numberTakenMeanwhile()
    {
        storeHeader(9);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(text(w, "cxNo"), QStringLiteral("№ 0000000010"));
        // Plays the other program: number 10 is taken while the editor still shows it. What the
        // editor shows on opening is thus an offer, and the number is settled when the document is
        // recorded.
        storeHeader(10);
        typeLine(w, QStringLiteral("Труд"), 1, 10);
        recipient(w);
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT max(idFact) FROM FactData")).toLongLong(), 11LL);
        // The paper must carry the number that was stored, 11, and not the 10 shown when the
        // editor opened.
        QCOMPARE(m_printed.first().document.number, 11LL);
        QCOMPARE(InvoiceNumbering::mark(m_settings.get()), 11LL);

        QVERIFY_THROWS_EXCEPTION(StoreError, storeHeader(11));
        QCOMPARE(count(QStringLiteral("FactData WHERE idFact = 11")), 1LL);
    }

    // A file of an earlier version that holds a number twice opens without the
    // unique index, and the numbers are named.
    void duplicatesInAnOldFile()
    {
        // Without this the second storeHeader(7) would throw.
        m_db.exec(QStringLiteral("DROP INDEX FactData_idFact_unique"));
        storeHeader(7);
        storeHeader(7);
        storeHeader(8);
        // Must get through despite the duplicate: the index is left out and no exception ends the
        // case.
        SchemaUpgrade::run(m_db);
        QVERIFY(!m_db.hasIndex(QStringLiteral("FactData"), QStringLiteral("FactData_idFact_unique")));
        QCOMPARE(SchemaUpgrade::duplicateInvoiceNumbers(m_db), QList<qlonglong> { 7 });
        // Deletes the later of the two rows. The next run looks at the data afresh and creates the
        // index, so running the upgrade repeatedly on one database is expected to work.
        m_db.exec(QStringLiteral("DELETE FROM FactData WHERE id = (SELECT max(id) FROM FactData WHERE idFact = 7)"));
        SchemaUpgrade::run(m_db);
        QVERIFY(m_db.hasIndex(QStringLiteral("FactData"), QStringLiteral("FactData_idFact_unique")));
    }

    // The document's date is the day it is recorded.
    void dateTakenAtRecording()
    {
        storeHeader(1);
        Clock::set(QDateTime(QDate(2026, 3, 2), QTime(23, 58)));
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(text(w, "cxDate"), QStringLiteral("02.03.2026"));
        typeLine(w, QStringLiteral("Труд"), 1, 10);
        recipient(w);
        // Midnight passes while the editor is open. It was opened on 2 March and showed that date,
        // so a date fixed on opening would fail the checks below.
        Clock::set(QDateTime(QDate(2026, 3, 3), QTime(0, 1)));
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        click(w, "btnPrn");
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT data FROM FactData WHERE idFact = 2")).toString(),
            QStringLiteral("2026-03-03"));
        QCOMPARE(m_printed.first().document.date(), QDate(2026, 3, 3));
    }

    // A note keeps the invoice it amends; a private person needs no VAT number;
    // a long name is found again as the list keeps it, not added twice.
    void noteForAPrivatePerson()
    {
        storeHeader(56);
        const QString longName = QStringLiteral("Иван Петров Иванов-Гео Търговия И Сервиз");
        // Guards the test data: a shorter name would fit the client list unchanged and the second
        // round would prove nothing.
        QVERIFY(longName.size() > 30);
        // The first round records 57 and adds the client, the second records 58 and must find that
        // client by the long name.
        for (int round = 0; round < 2; ++round) {
            m_fx.prompt()->clear();
            frmInvoice w(context());
            QVERIFY(WindowFixture::showActive(w));
            // Entry 2 is the credit note, as the type name checked at the end confirms.
            c<QComboBox>(w, "cxType")->setCurrentIndex(2);
            typeLine(w, QStringLiteral("Връщане"), 1, 10);
            recipient(w, longName, InvoiceDocument::privatePersonCode, QString());
            c<QLineEdit>(w, "eRefNo")->setText(QStringLiteral("56"));
            // A date typed beside an invoice of the database gives way to the invoice's own.
            c<QLineEdit>(w, "eRefDate")->setText(QStringLiteral("27.02.2026"));
            // The second Yes is needed in the first round alone. If the client were offered again
            // in the second round, this answer would add it and both checks after the loop would
            // fail.
            m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::Yes });
            click(w, "btnPrn");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // Offered the first time only.
        QCOMPARE(m_fx.prompt()->texts(), QStringList { QStringLiteral("Желаете ли да приключите фактурата?") });
        QCOMPARE(count(QStringLiteral("Clients")), 1LL);
        Statement h = m_db.prepare(
            QStringLiteral("SELECT idType, refFactNo, refData, clientVat, ClientBul FROM FactData WHERE idFact = 57"));
        QVERIFY(h.step());
        QCOMPARE(h.integer(0), 2LL);
        QCOMPARE(h.text(1), QStringLiteral("0000000056"));
        // The date of the stored header 56, not the 27.02.2026 typed beside it.
        QCOMPARE(h.date(2), QDate(2026, 1, 5));
        QCOMPARE(h.text(3), QString());
        QCOMPARE(h.text(4), QStringLiteral("0000000000"));

        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(
            m_db, m_db.scalar(QStringLiteral("SELECT id FROM FactData WHERE idFact = 57")).toLongLong());
        QVERIFY(stored);
        QCOMPARE(stored->document.amendedNumber, QStringLiteral("0000000056"));
        QCOMPARE(stored->document.amendedDate, QDate(2026, 1, 5));
        QCOMPARE(stored->document.typeName(), QStringLiteral("ДАНЪЧНО КРЕДИТНО ИЗВЕСТИЕ"));
    }

    // An issued document is reprinted as issued: the supplier, the tax
    // event's date, the receipt block and the payment come from the stored
    // document, whatever the firm changed since; the firm window and a change
    // of registration opened from the reprint touch nothing stored.
    void reprintKeepsTheIssuedDocument()
    {
        addBank(1, QStringLiteral("Банка А"), QStringLiteral("BG80BNBG96611020345678"));
        m_settings->setInteger(QStringLiteral("idBank"), 1);
        const qlonglong number = issue(100);
        QVERIFY(number > 0);
        // The row as issued is the yardstick for the whole case: it is compared again after an
        // unchanged reprint and, with one value replaced, after a changed one.
        const QString issuedRow = storedRow(number);
        QVERIFY2(issuedRow.contains(QStringLiteral("|Ремонт ЕООД|София, ул. Лом 1|200300400|BG200300400|")),
            qPrintable(issuedRow));
        // Paid in cash: no bank account is named, on the paper or in the row.
        QVERIFY(m_printed.first().document.printedBank().isEmpty());
        QVERIFY(!issuedRow.contains(QStringLiteral("BG80")));

        // The firm moved and dropped its VAT registration.
        firm(false);
        CurrentSettings::current().eAdres = QStringLiteral("Варна, бул. Приморски 9");
        m_printed.clear();
        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(m_db, headerId(number));
        QVERIFY(stored && stored->paperKept);
        InvoiceContext ctx = context();
        // Declared outside the block because the callback counts through a reference while the
        // editor is open.
        int firmWindows = 0;
        ctx.openFirmData = [&firmWindows](QWidget *) { ++firmWindows; };
        {
            frmInvoice w(ctx, *stored);
            QVERIFY(WindowFixture::showActive(w));
            QCOMPARE(text(w, "srcAdres"), QStringLiteral("София, ул. Лом 1"));
            QCOMPARE(text(w, "srcVAT"), QStringLiteral("BG200300400"));
            QCOMPARE(text(w, "datePol"), QStringLiteral("27.02.2026"));
            QCOMPARE(text(w, "LK"), QStringLiteral("645123789"));
            QCOMPARE(text(w, "cxPlace"), QStringLiteral("София"));
            QCOMPARE(w.notice()->text(), QString());
            // Sends the link's signal directly, as if the label had been clicked. The supplier and
            // VAT mode are checked again afterwards, since coming back from the firm window must
            // not reload today's data into the document.
            emit c<QLabel>(w, "lbIzdatel")->linkActivated(QString());
            QCOMPARE(firmWindows, 1);
            QCOMPARE(w.document().lineCount(), 1);
            QVERIFY(w.document().vatMode());
            QCOMPARE(text(w, "srcAdres"), QStringLiteral("София, ул. Лом 1"));
            QCOMPARE(c<QComboBox>(w, "cxType")->currentText(), QStringLiteral("ДАНЪЧНА ФАКТУРА"));
            click(w, "btnPrn");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QCOMPARE(storedRow(number), issuedRow);
        QCOMPARE(m_printed.size(), 1);
        const InvoiceDocument &printed = m_printed.first().document;
        QVERIFY(printed.vatMode());
        QCOMPARE(printed.typeName(), QStringLiteral("ДАНЪЧНА ФАКТУРА"));
        // The price of 100 plus VAT of 20, although the firm is no longer registered at the time
        // of the reprint.
        QCOMPARE(printed.total(), 120.0);
        QCOMPARE(printed.publisher.adres, QStringLiteral("София, ул. Лом 1"));
        QCOMPARE(printed.publisher.vat, QStringLiteral("BG200300400"));
        QCOMPARE(printed.receivedOn, QStringLiteral("27.02.2026"));
        QCOMPARE(printed.date(), QDate(2026, 3, 2));
        QVERIFY(printed.printedBank().isEmpty());

        // What the operator changes in a reprint is stored, and only that.
        {
            frmInvoice w(context(), *InvoiceRecord::load(m_db, headerId(number)));
            QVERIFY(WindowFixture::showActive(w));
            c<QLineEdit>(w, "LK")->setText(QStringLiteral("111222333"));
            click(w, "btnPrn");
        }
        QString expected = issuedRow;
        // The bars tie the replacement to a whole column. Comparing the complete row then shows
        // that the changed receipt field was written and that the other columns kept their values.
        expected.replace(QStringLiteral("|645123789|"), QStringLiteral("|111222333|"));
        QCOMPARE(storedRow(number), expected);
    }

    // A supplier not registered for VAT has no VAT number: none is shown,
    // none is asked for, none is stored or printed.
    void unregisteredSupplierHasNoVatNumber()
    {
        firm(false);
        CurrentSettings::current().eVat.clear();
        // Without VAT mode the price already contains the tax, and the header stores the net
        // amount, a sixth lower: 120 - 20 = 100. With VAT mode the sum of the lines is stored as
        // it stands.
        const qlonglong number = issue(120);
        QVERIFY(number > 0);
        Statement h = m_db.prepare(QStringLiteral("SELECT pubFirm, pubVat, endSum FROM FactData WHERE idFact = ?"));
        h.bindAll({ number });
        QVERIFY(h.step());
        QCOMPARE(h.text(0), QStringLiteral("Ремонт ЕООД"));
        QCOMPARE(h.text(1), QString());
        QCOMPARE(h.real(2), 100.0);

        // A VAT number left in the settings from the registration is not printed either.
        CurrentSettings::current().eVat = QStringLiteral("BG200300400");
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(text(w, "srcVAT"), QString());
    }

    // A note names an invoice of the database, not annulled and not itself a
    // note, and takes its date; another number only after a question, with a
    // typed date not after the note's.
    void noteReference_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("outside"); // the answer to "not in the database": -1 none asked, 0 No, 1 Yes
        QTest::addColumn<QString>("refusal"); // empty: recorded
        // Tells the test whether the note was recorded: empty means yes. The refusal column cannot
        // tell, because a No to the outside question stops the command without any message.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QDate>("stored");
        const QString later = QStringLiteral("Фактура № 0000000042 е с дата 05.03.2026, по-късна от датата на "
                                             "известието.");
        QTest::newRow("invoice of the database") << "40"
                                                 << "" << -1 << ""
                                                 << "" << QDate(2026, 2, 20);
        QTest::newRow("typed date gives way") << "40"
                                              << "01.01.2026" << -1 << ""
                                              << "" << QDate(2026, 2, 20);
        QTest::newRow("annulled") << "41"
                                  << "" << -1
                                  << "Фактура № 0000000041 е анулирана.\rИзвестие към анулирана фактура не "
                                     "може да се издаде."
                                  << "eRefNo" << QDate();
        QTest::newRow("later than the note") << "42"
                                             << "" << -1 << later << "eRefNo" << QDate();
        QTest::newRow("a note") << "43"
                                << "" << -1
                                << "Документ № 0000000043 е известие, а не фактура.\rМоля, въведете номера на "
                                   "фактурата."
                                << "eRefNo" << QDate();
        QTest::newRow("outside, refused") << "1000"
                                          << "20.02.2026" << 0 << ""
                                          << "eRefNo" << QDate();
        QTest::newRow("outside, dated") << "1000"
                                        << "20.02.2026" << 1 << ""
                                        << "" << QDate(2026, 2, 20);
        QTest::newRow("outside, no date")
            << "1000"
            << "" << 1 << "Моля, въведете датата на фактура № 0000001000 във вида дд.мм.гггг."
            << "eRefDate" << QDate();
        // 31 February is no calendar date and gets the same message as an empty field.
        QTest::newRow("outside, not a date") << "1000"
                                             << "31.02.2026" << 1
                                             << "Моля, въведете датата на фактура № 0000001000 във вида "
                                                "дд.мм.гггг."
                                             << "eRefDate" << QDate();
        QTest::newRow("outside, after the note")
            << "1000"
            << "25.12.2026" << 1 << "Фактура № 0000001000 е с дата 25.12.2026, по-късна от датата на известието."
            << "eRefDate" << QDate();
        QTest::newRow("no number") << ""
                                   << "" << -1 << "Моля, въведете номера на фактурата, към която е известието."
                                   << "eRefNo" << QDate();
    }

    void noteReference()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(int, outside);
        QFETCH(QString, refusal);
        QFETCH(QString, focus);
        QFETCH(QDate, stored);
        // Unlike storeHeader this also sets the day, the type and the annulled flag, which are
        // what the reference check decides by.
        auto header = [this](qlonglong n, const QDate &day, int type, bool annulled) {
            m_db.insert(QStringLiteral("FactData"),
                { { QStringLiteral("idFact"), n }, { QStringLiteral("FactNo"), InvoiceNumbering::padded(n) },
                    { QStringLiteral("data"), day }, { QStringLiteral("idType"), type },
                    { QStringLiteral("Anulated"), annulled } });
        };
        header(40, QDate(2026, 2, 20), 0, false);
        header(41, QDate(2026, 2, 21), 0, true);
        header(42, QDate(2026, 3, 5), 0, false); // the clock stands at 02.03.2026
        header(43, QDate(2026, 2, 22), 2, false);

        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        c<QComboBox>(w, "cxType")->setCurrentIndex(2);
        typeLine(w, QStringLiteral("Връщане"), 1, 10);
        recipient(w);
        QLineEdit *refNo = c<QLineEdit>(w, "eRefNo");
        refNo->setFocus();
        QTest::keyClicks(refNo, number);
        // Tab takes the focus out of the field, and the lookup of the number has to happen by
        // then: the date is checked before anything else is entered.
        QTest::keyClick(refNo, Qt::Key_Tab);
        // An invoice of the database brings its date at once.
        if (number == QStringLiteral("40")) {
            QCOMPARE(text(w, "eRefDate"), QStringLiteral("20.02.2026"));
            QVERIFY(c<QLineEdit>(w, "eRefDate")->isReadOnly());
        }
        // setText() would write into a read-only field as well, which the operator cannot do, so
        // the typed date is left out once the invoice has brought its own.
        if (!date.isEmpty() && !c<QLineEdit>(w, "eRefDate")->isReadOnly())
            c<QLineEdit>(w, "eRefDate")->setText(date);

        QList<Prompt::Answer> answers { Prompt::Answer::Yes };
        // The queue has to match the questions of the row. An answer for a question that is not
        // asked would be taken by the next one, here the client's.
        if (outside >= 0)
            answers << (outside ? Prompt::Answer::Yes : Prompt::Answer::No);
        answers << Prompt::Answer::No; // the client is not added to the list
        for (const Prompt::Answer answer : answers)
            m_fx.prompt()->answer(answer);
        click(w, "btnPrn");

        const QStringList texts = m_fx.prompt()->texts();
        if (outside >= 0)
            QVERIFY2(texts.contains(QStringLiteral("Фактура № %1 не е в базата данни.\r\rЖелаете ли да издадете "
                                                   "известието към фактура, издадена извън програмата?")
                                        .arg(InvoiceNumbering::padded(number.toLongLong()))),
                qPrintable(texts.join(QLatin1Char('|'))));
        if (!refusal.isEmpty()) {
            QCOMPARE(texts.last(), refusal);
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        }
        if (!focus.isEmpty()) {
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(w.isVisible());
            // The four headers stored above and nothing more.
            QCOMPARE(count(QStringLiteral("FactData")), 4LL);
            return;
        }
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Number 43 is a note too, so the condition on idFact is needed to reach the new one,
        // which gets 44.
        Statement h = m_db.prepare(QStringLiteral("SELECT refFactNo, refData FROM FactData WHERE idType = 2 AND "
                                                  "idFact > 43"));
        QVERIFY(h.step());
        QCOMPARE(h.text(0), InvoiceNumbering::padded(number.toLongLong()));
        QCOMPARE(h.date(1), stored);
    }

    // The calendar of the reference date opens on the current month.
    void referenceCalendar()
    {
        storeHeader(40);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        c<QComboBox>(w, "cxType")->setCurrentIndex(1);
        // Queued before the click because the date is compared as soon as mouseClick returns: the
        // calendar has to be answered while the click is still being handled. The emitted signal
        // takes the place of picking a day.
        QTimer::singleShot(0, this, [&w] {
            auto *calendar = w.findChild<QCalendarWidget *>(QStringLiteral("refCalendar"));
            QVERIFY(calendar);
            QCOMPARE(calendar->yearShown(), 2026);
            QCOMPARE(calendar->monthShown(), 3);
            emit calendar->clicked(QDate(2026, 2, 14));
        });
        QTest::mouseClick(c<QToolButton>(w, "btnRefDate"), Qt::LeftButton);
        QCOMPARE(text(w, "eRefDate"), QStringLiteral("14.02.2026"));
    }

    // A stored document comes back as it was issued, in both VAT modes and for
    // totals where the net amount a sixth lower rounds close to the lines' sum.
    void reprintAsRecorded_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<double>("price");
        // Each price runs in both modes. Without VAT the net amount is a sixth lower, so 120 gives
        // 100, but 0.03 gives 0.025, where rounding to cents decides what comes back.
        for (const double price : { 0.01, 0.02, 0.03, 0.09, 100.05, 120.0, 1234.56 }) {
            const QByteArray figure = QByteArray::number(price, 'f', 2);
            QTest::newRow(("VAT " + figure).constData()) << true << price;
            QTest::newRow(("no VAT " + figure).constData()) << false << price;
        }
    }

    void reprintAsRecorded()
    {
        QFETCH(bool, vat);
        QFETCH(double, price);
        InvoiceLine line;
        line.item = QStringLiteral("Труд");
        line.unit = QStringLiteral("бр.");
        line.price = price;
        // A second document with the same line that is not recorded. Its figures are the yardstick
        // for the one that went through the database, so no amounts need to be written into the
        // rows.
        InvoiceDocument issued(vat, QDate(2026, 2, 10));
        issued.post(line, false);
        const qlonglong id = recorded(vat, { line });
        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(m_db, id);
        QVERIFY(stored);
        QCOMPARE(stored->document.vatMode(), vat);
        QCOMPARE(stored->document.base(), issued.base());
        QCOMPARE(stored->document.vat(), issued.vat());
        QCOMPARE(stored->document.total(), issued.total());
        QCOMPARE(stored->document.typeName(), issued.typeName());
    }

    // Documents of earlier versions carry no VAT mode: it is told by their
    // figures. Below 0,04 a document without VAT stores a net amount that
    // rounds onto its lines' sum, exactly what a document with VAT stores:
    // such a document reads as one with VAT (new documents keep their mode).
    void vatModeOfOlderDocuments_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<double>("linesSum");
        QTest::addColumn<bool>("read");
        // Here the net amount is 0.03 - 0.005 = 0.025, which rounds to 0.03, the sum of the lines.
        // The expected mode is therefore the opposite of the one recorded.
        QTest::newRow("no VAT 0.03, told apart by nothing") << false << 0.03 << true;
        for (const double sum : { 0.03, 0.04, 0.09, 0.1, 1.0, 100.05, 120.0, 99999.99 }) {
            const QByteArray figure = QByteArray::number(sum, 'f', 2);
            QTest::newRow(("VAT " + figure).constData()) << true << sum << true;
            // Leaves out 0.03, which has its own row above, by a limit between two cents, so no
            // exact comparison of doubles is needed. From 0.04 the modes differ: the net amount
            // 0.0333 rounds to 0.03 and not to 0.04.
            if (sum > 0.035)
                QTest::newRow(("no VAT " + figure).constData()) << false << sum << false;
        }
    }

    void vatModeOfOlderDocuments()
    {
        QFETCH(bool, vat);
        QFETCH(double, linesSum);
        QFETCH(bool, read);
        InvoiceLine line;
        line.price = linesSum;
        const qlonglong id = recorded(vat, { line });
        // Turns the document just recorded into one of an earlier version, so that load() has to
        // work the mode out from the figures.
        m_db.exec(QStringLiteral("UPDATE FactData SET vatMode = NULL"));
        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(m_db, id);
        QVERIFY(stored);
        QCOMPARE(stored->document.vatMode(), read);
    }

    // "Повторен печат": the stored document shown as issued and fixed; only a
    // payment changed now is stored; no question on closing; annulled refused.
    void reprintMode()
    {
        addBank(1, QStringLiteral("Банка А"), QStringLiteral("BG80BNBG96611020345678"));
        // The lines come to 11.25 + 51 = 62.25 and with VAT to 74.70, the total that the rest of
        // the case counts on.
        InvoiceLine a { -1, QStringLiteral("Кабел"), QStringLiteral("кг."), 1.125, 10 };
        InvoiceLine b { -1, QStringLiteral("Труд"), QStringLiteral("бр."), 2, 25.5 };
        const qlonglong id = recorded(true, { a, b });
        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(m_db, id);
        QVERIFY(stored);
        firm(false); // the registration changed since: the document still prints with VAT
        {
            frmInvoice w(context(), *stored);
            QVERIFY(WindowFixture::showActive(w));
            QVERIFY(w.isReprint());
            QCOMPARE(c<QPushButton>(w, "btnPrn")->text(), QStringLiteral("Повторен печат"));
            QCOMPARE(text(w, "cxNo"),
                stored->document.number > 0 ? InvoiceNumbering::shown(stored->document.number) : QString());
            QCOMPARE(text(w, "cxDate"), QStringLiteral("10.02.2026"));
            QCOMPARE(c<QComboBox>(w, "cxType")->currentText(), QStringLiteral("ДАНЪЧНА ФАКТУРА"));
            QVERIFY(!c<QComboBox>(w, "cxType")->isEnabled());
            QCOMPARE(text(w, "trgName"), QStringLiteral("Клиент ООД"));
            for (const char *name : { "trgName", "trgAdres", "trgID", "trgMOL", "trgVAT" })
                QVERIFY(c<QLineEdit>(w, name)->isReadOnly());
            for (const char *name : { "lbIns", "lbEdit", "lbDel", "lbOtst" })
                QVERIFY(!c<QPushButton>(w, name)->isVisible());
            QVERIFY(!c<QCheckBox>(w, "chkDDS")->isVisible());
            // No receiver was given when the document was recorded, so the recipient's MOL is
            // shown in the field.
            QCOMPARE(text(w, "Poluchatel"), QStringLiteral("Мария Иванова"));
            QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("74,70 €"));
            // Recorded without its supplier: today's, and the reprint says so.
            QCOMPARE(text(w, "srcName"), QStringLiteral("Ремонт ЕООД"));
            QVERIFY2(w.notice()->text().contains(QStringLiteral("по-ранна версия")), qPrintable(w.notice()->text()));
            // With the buttons hidden the key is the other way to a new line; the count of 2 shows
            // that it is closed as well.
            QTest::keyClick(c<QWidget>(w, "grid"), Qt::Key_Insert);
            QCOMPARE(w.document().lineCount(), 2);

            // Printed again unchanged: nothing is written.
            const qlonglong changes = m_db.totalChanges();
            click(w, "btnPrn");
            QCOMPARE(m_db.totalChanges(), changes);
            QCOMPARE(m_printed.size(), 1);
            QVERIFY(m_printed.first().reprint);
            QVERIFY(m_printed.first().document.vatMode());
            QCOMPARE(m_printed.first().document.total(), 74.7);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(m_fx.prompt()->calls().isEmpty());
        }
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT sumCash FROM FactData WHERE id = ?"), { id }).toDouble(), 74.7);

        {
            InvoiceContext ctx = context();
            // Takes the place of the bank accounts window and chooses account 1, which was added
            // at the start of the case.
            ctx.openBankAccounts = [](QWidget *) { return std::optional<qlonglong>(1); };
            frmInvoice w(ctx, *stored);
            QVERIFY(WindowFixture::showActive(w));
            c<QCheckBox>(w, "chkBank")->click();
            // The cash part goes down to 4.70, so the bank part must become 74.70 - 4.70 = 70.
            c<MoneyBox>(w, "eCash")->setValue(4.7);
            emit c<QLabel>(w, "lbBank")->linkActivated(QString());
            click(w, "btnPrn");
        }
        Statement h
            = m_db.prepare(QStringLiteral("SELECT sumCash, sumBank, idBank, ClientName FROM FactData WHERE id = ?"));
        h.bindAll({ id });
        QVERIFY(h.step());
        QCOMPARE(h.real(0), 4.7);
        QCOMPARE(h.real(1), 70.0);
        QCOMPARE(h.integer(2), 1LL);
        QCOMPARE(h.text(3), QStringLiteral("Клиент ООД"));

        {
            // Closed without a question.
            frmInvoice w(context(), *stored);
            QVERIFY(WindowFixture::showActive(w));
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QVERIFY(m_fx.prompt()->calls().isEmpty());
        }

        // Annulled in the database after `stored` was loaded. reprint() gets the row id and not
        // that copy, so it sees the new state and refuses.
        m_db.exec(QStringLiteral("UPDATE FactData SET Anulated = 1 WHERE id = ?"), { id });
        frmInvoice::reprint(context(), id, nullptr);
        QCOMPARE(m_fx.prompt()->texts(), QStringList { QStringLiteral("Не може да отпечатате анулирана фактура!") });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
    }
};

// Provides main() with the application object that the widgets need. The class is declared in a
// .cpp file, so the moc output is included below; without it the Q_OBJECT members would have no
// definition at link time.
QTEST_MAIN(TestInvoiceRecording)
#include "test_invoice_recording.moc"
