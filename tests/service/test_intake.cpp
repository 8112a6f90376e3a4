/*
 * Drives the new-order window as an operator would, typing, clicking and pressing keys, and checks
 * the row stored, the card made and the messages shown. Before each test, init() gives a prepared
 * data folder, fresh settings and a fixed clock. A test then queues the answers the window will
 * ask for, opens the window, fills it and saves. A fixture takes the place of prompts and program
 * starts, so what the window asked and started can be read afterwards. One test goes further and
 * prints through the real program to a PDF, and another fills a card template with no window at
 * all.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "documents/PrintDispatch.h"
#include "service/Catalogue.h"
#include "service/ServiceCard.h"
#include "service/ServiceOrder.h"
#include "service/frmNewServ.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The fixed "now" that expected dates are reckoned from: with the default of two days, the back
// date on the card is 16.03.2025.
const QDate today(2025, 3, 14);
const QString shopName = QStringLiteral("Сервиз Велмора");
// The blanks and dashes belong to the item's text, which the tests compare and look up whole.
const QString ownService = QStringLiteral(" --- собствен сервиз --- ");

using Fixtures::writeFile;

// Decodes the file's bytes as UTF-8, so that a card can be searched for Cyrillic text and the №
// sign.
QString readFile(const QString &path)
{
    return QString::fromUtf8(Fixtures::readFile(path));
}

// What the operator types in a new order; every required field filled.
struct Input {
    QString name = QStringLiteral("Иван Петров");
    QString address = QStringLiteral("гр. Плевен, ул. Вит 3");
    QString phone = QStringLiteral("0888 123 456");
    QString brand = QStringLiteral("SAMSUNG");
    QString model = QStringLiteral("Galaxy S3");
    QString serial = QStringLiteral("R58M12345");
    QString accessories = QStringLiteral("зарядно");
    QString defect = QStringLiteral("не зарежда");
    // Optional, as are the accessories: neither is among the fields requiredFields() blanks out.
    QString note = QString();
    // Zero stands for no estimate; the card then gets a dotted line instead of an amount.
    double price = 0;
};

} // namespace

// Qt Test runs each private slot as a test, once for each row of its _data slot, with init()
// before and cleanup() after each run. No order stored by one row is there for the next, which is
// why several checks read serv_orders without a WHERE.
class TestIntake : public QObject {
    Q_OBJECT

private:
    // shop.mdb and the card's template in the data folder; a stand-in printhtml,
    // never run: the fixture's starter records its starts.
    WindowFixture m_fx;
    // Must stay declared after m_fx: members are initialised in the order of declaration, and this
    // one calls into the fixture.
    Database &m_db = m_fx.db();

    // An empty `programFolder` means the fixture's own folder; printedCard() and printNotStarted()
    // pass another to change what there is to start. The context holds a plain pointer to the
    // fixture's database and does not own it.
    ServiceContext context(const QString &programFolder = QString())
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_fx.data();
        ctx.programFolder = programFolder.isEmpty() ? m_fx.program() : programFolder;
        ctx.documentsFolder = m_fx.root();
        return ctx;
    }

    // A shown, active window that records its prints instead of making them.
    void open(frmNewServ &w)
    {
        // Any test that wants another dispatch has to set it after open(), since this call would
        // replace it.
        w.setPrintDispatch(m_fx.dispatch());
        QVERIFY(WindowFixture::showActive(w));
    }

    // Finds a control by its object name, so a control renamed in the window must be renamed in
    // the strings here too.
    template <typename T> static T *field(frmNewServ &w, const char *name)
    {
        return WindowFixture::control<T>(w, name);
    }
    static QLineEdit *edit(frmNewServ &w, const char *name) { return field<QLineEdit>(w, name); }
    static QComboBox *combo(frmNewServ &w, const char *name) { return field<QComboBox>(w, name); }

    // Typing as the operator does: into the field with the focus, then on to
    // the next one, so that leaving it does what it does.
    static void type(QWidget *target, const QString &text)
    {
        // Taking the focus and running the pending events lets the field left behind finish its
        // own handling before the first key arrives.
        target->setFocus();
        QApplication::processEvents();
        // The target must be a line edit or an editable combo box; with anything else `line` stays
        // null and the next calls would use it.
        QLineEdit *line = qobject_cast<QLineEdit *>(target);
        if (auto *box = qobject_cast<QComboBox *>(target))
            line = box->lineEdit();
        // Clears what the field held, so the text replaces it and an empty text leaves the field
        // empty.
        line->selectAll();
        line->del();
        // Key events carry Latin-1 only; Cyrillic arrives as typed input.
        bool latin = true;
        // The bound is ASCII, narrower than Latin-1: a single letter from 128 up sends the whole
        // text through insert().
        for (const QChar c : text)
            latin = latin && c.unicode() < 128;
        // An empty text also takes the other branch, where inserting nothing changes nothing.
        if (latin && !text.isEmpty())
            QTest::keyClicks(line, text);
        else
            line->insert(text);
    }

    // Enters the fields from top to bottom as type() does, so that leaving one field acts before
    // the next is typed. The price is the exception: it is set directly, without focus or keys.
    // Fields already filled are overwritten.
    static void fill(frmNewServ &w, const Input &in)
    {
        type(combo(w, "eClName"), in.name);
        type(edit(w, "eClAdres"), in.address);
        type(edit(w, "eClPhone"), in.phone);
        type(combo(w, "eMarka"), in.brand);
        type(combo(w, "eModels"), in.model);
        type(edit(w, "eSerial"), in.serial);
        type(edit(w, "eAks"), in.accessories);
        type(edit(w, "eDefect"), in.defect);
        type(edit(w, "eNote"), in.note);
        field<QDoubleSpinBox>(w, "eSuma")->setValue(in.price);
        // Setting the price did not move the focus, which is still in the note; this leaves it, so
        // that no field has its leaving still to come when the test goes on.
        edit(w, "eSerial")->setFocus();
        QApplication::processEvents();
    }

    // The click is delivered before this returns, so tests check the stored row, the prompts and
    // the window straight afterwards. A choice the window will ask for must be queued before the
    // call.
    static void save(frmNewServ &w) { QTest::mouseClick(field<QPushButton>(w, "btnRec"), Qt::LeftButton); }

    // Writes the row directly, so the test sets the id and can make storage order differ from id
    // order.
    void addService(qlonglong id, const QString &name)
    {
        m_db.insert(QStringLiteral("Services"), { { QStringLiteral("id"), id }, { QStringLiteral("Name"), name } });
    }

    // Tells whether a save reached the database, whatever the window shows.
    int orders() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM serv_orders")).toInt(); }

private slots:
    void init()
    {
        QVERIFY(m_fx.init());
        QVERIFY(m_fx.copyTemplate(QStringLiteral("serv_order.html"), ServiceCard::templateName));
        // Stored out of id order: the choice lists them by id.
        addService(5, QStringLiteral("Електрон"));
        // Ids 5 and 3 make the choice read own service, 3, 5: the external ones sit at indexes 1
        // and 2.
        addService(3, QStringLiteral("Сервиз Юг"));
        Catalogue catalogue(m_db);
        // addBrand() gives the id that addModel() files the model under. This one brand is the
        // whole brand list that startsAfreshOnEveryShow() counts.
        catalogue.addModel(catalogue.addBrand(QStringLiteral("SAMSUNG")), QStringLiteral("Galaxy S3"));

        // The settings are shared by the whole process; starting from default ones keeps a value
        // set in one test out of the next.
        CurrentSettings::current() = CurrentSettings();
        // Card filling needs a shop name, and printedCard() and cardFilling() look for this one on
        // the card.
        CurrentSettings::current().eShopName = shopName;
        CurrentSettings::current().eAdres = QStringLiteral("гр. Плевен, ул. Дунав 1");
        // Holds for the whole process until cleanup() resets it.
        Clock::set(QDateTime(today, QTime(10, 30)));
    }

    // Qt Test calls this after a failed test as well, so the fixed clock does not outlive the test
    // that set it.
    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    // Types values with stray blanks and too much length, then reads the row back column by column
    // to see what tidying and cutting left of them.
    void firstOrderStoresEveryField()
    {
        // Saving asks for the printer in the middle of its work, so the answer has to be waiting
        // beforehand.
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmNewServ w(context());
        open(w);
        QCOMPARE(edit(w, "eNomer")->text(), QStringLiteral("1"));

        Input in;
        in.name = QStringLiteral("ivan   petrov ");
        in.address = QStringLiteral("  гр. Плевен, ул. Вит 3 ");
        // A lone dash is what the field starts with; it counts as filled and is stored as it is.
        in.phone = QStringLiteral("-");
        // A blank and 30 digits, 31 characters. The field takes 30 of them, trimming removes the
        // blank and leaves 29 digits, and the column gets the first 25.
        in.serial = QStringLiteral(" 123456789012345678901234567890");
        in.accessories = QStringLiteral(" зарядно, калъф ");
        in.defect = QStringLiteral(" не зарежда ");
        // 110 characters fit the field, which takes 120, but the order keeps 100 of them.
        in.note = QString(110, QLatin1Char('n'));
        in.price = 45.5;
        fill(w, in);
        // Leaving the name tidied it up.
        QCOMPARE(combo(w, "eClName")->currentText(), QStringLiteral("Ivan Petrov"));
        // Picked by its text; this is the service with id 5, which the stored idService must
        // match.
        combo(w, "cmbServ")->setCurrentIndex(combo(w, "cmbServ")->findText(QStringLiteral("Електрон")));

        // The spy has to exist before the save, as it records signals from its creation on. The
        // order's number is the signal's first argument.
        QSignalSpy stored(&w, &frmNewServ::orderStored);
        save(w);

        // No message was shown: the printer was asked for, but nothing went wrong.
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QCOMPARE(w.lastStoredNumber(), 1);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).at(0).toLongLong(), 1);
        // The checks below go by column number, so a column added anywhere but at the end shifts
        // the ones after it.
        Statement st = m_db.prepare(QStringLiteral(
            "SELECT idPor, PorDate, Art, Serial, Aks, Defect, por_note, Suma, ClientNames, ClientAdres, ClientPhones, "
            "idService, Marka, Model, ready, payed, status, ReadyDate, PayDate, Trud, DefectMore, sumServ, InnerValue, "
            "outPrice FROM serv_orders"));
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 1);
        // Dates are stored as text in the form yyyy-MM-dd, unlike the dd.MM.yyyy shown in the
        // window and on the card.
        QCOMPARE(st.text(1), QStringLiteral("2025-03-14"));
        // The device is stored twice over: brand and model joined by a blank here, and apart in
        // Marka and Model below.
        QCOMPARE(st.text(2), QStringLiteral("SAMSUNG Galaxy S3"));
        QCOMPARE(st.text(3), QStringLiteral("1234567890123456789012345"));
        QCOMPARE(st.text(4), QStringLiteral("зарядно, калъф"));
        QCOMPARE(st.text(5), QStringLiteral("не зарежда"));
        QCOMPARE(st.text(6), QString(100, QLatin1Char('n')));
        QCOMPARE(st.real(7), 45.5);
        QCOMPARE(st.text(8), QStringLiteral("Ivan Petrov"));
        QCOMPARE(st.text(9), QStringLiteral("гр. Плевен, ул. Вит 3"));
        QCOMPARE(st.text(10), QStringLiteral("-"));
        QCOMPARE(st.integer(11), 5);
        QCOMPARE(st.text(12), QStringLiteral("SAMSUNG"));
        QCOMPARE(st.text(13), QStringLiteral("Galaxy S3"));
        QCOMPARE(st.integer(14), 0);
        QCOMPARE(st.integer(15), 0);
        // Columns 16 to 23, status to outPrice, stay NULL in a new order. The message names the
        // column that was not.
        for (int column = 16; column <= 23; ++column)
            QVERIFY2(st.isNull(column), qPrintable(st.columnName(column)));
        // No second row: one click stored one order.
        QVERIFY(!st.step());

        // Printed once, then closed.
        QCOMPARE(m_fx.starts().size(), 1);
        // The printer chosen in the prompt reaches the print program as an argument.
        QVERIFY(m_fx.starts().at(0).contains(QStringLiteral("printername=HP LaserJet")));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void serviceChoice_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<qlonglong>("idService");

        // The own service has no row in Services; an order for it stores 0.
        QTest::newRow("own service") << ownService << qlonglong(0);
        QTest::newRow("external service") << QStringLiteral("Сервиз Юг") << qlonglong(3);
    }

    void serviceChoice()
    {
        QFETCH(QString, chosen);
        QFETCH(qlonglong, idService);

        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmNewServ w(context());
        open(w);
        QComboBox *services = combo(w, "cmbServ");
        // The own service once, first; the rest by id.
        QStringList items;
        for (int i = 0; i < services->count(); ++i)
            items << services->itemText(i);
        // Expected ids in order: none for the own service, then 3, then 5, though 5 was stored
        // first.
        QCOMPARE(items, (QStringList { ownService, QStringLiteral("Сервиз Юг"), QStringLiteral("Електрон") }));
        QCOMPARE(services->currentIndex(), 0);

        fill(w, Input());
        services->setCurrentIndex(services->findText(chosen));
        save(w);
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT idService FROM serv_orders")).toLongLong(), idService);
    }

    // Both columns hold object names: `emptied` the controls to blank out, `focused` the one that
    // must have the keyboard after the refused save.
    void requiredFields_data()
    {
        QTest::addColumn<QStringList>("emptied"); // given only blanks
        QTest::addColumn<QString>("focused");

        QTest::newRow("name") << QStringList { "eClName" } << "eClName";
        QTest::newRow("address") << QStringList { "eClAdres" } << "eClAdres";
        QTest::newRow("telephone") << QStringList { "eClPhone" } << "eClPhone";
        QTest::newRow("brand") << QStringList { "eMarka" } << "eMarka";
        // A missing model sends the operator back to the brand, not to the model field.
        QTest::newRow("model goes to the brand") << QStringList { "eModels" } << "eMarka";
        QTest::newRow("serial") << QStringList { "eSerial" } << "eSerial";
        QTest::newRow("defect") << QStringList { "eDefect" } << "eDefect";
        // Which field comes first when several are missing: test_order_rules.
        QTest::newRow("name before the rest")
            << QStringList { "eDefect", "eSerial", "eMarka", "eClPhone", "eClName" } << "eClName";
    }

    void requiredFields()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, focused);

        frmNewServ w(context());
        open(w);
        fill(w, Input());
        // Three blanks typed over a good value: a field counts as empty when nothing is left after
        // trimming.
        for (const QString &name : emptied)
            type(w.findChild<QWidget *>(name), QStringLiteral("   "));
        // The accessories field is not an expected target in any row, so a focus found on the
        // right field was put there by the save.
        edit(w, "eAks")->setFocus();
        QApplication::processEvents();

        save(w);

        QWidget *expected = w.findChild<QWidget *>(focused);
        // The focus may be on the control itself or on a child inside it; either counts.
        QVERIFY2(expected == w.focusWidget() || expected->isAncestorOf(w.focusWidget()),
            qPrintable(w.focusWidget()->objectName()));
        QCOMPARE(orders(), 0);
        // Neither a message nor a printer choice: the move of the focus is all the operator gets,
        // and the save stops before any printing.
        QCOMPARE(m_fx.prompt()->calls().size(), 0);
        QVERIFY(m_fx.starts().isEmpty());
        QVERIFY(w.isVisible());
        // Zero means this window has stored no order yet.
        QCOMPARE(w.lastStoredNumber(), 0);
    }

    // The address field already holds "ул. Вит 3" when the name is entered, so each row also says
    // whether that text survives.
    void earlierClient_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("picked"); // row of the list picked after typing; -1: none
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("phone");

        // The list, by name then address:
        // 0 Мария Иванова | гр. Русе    | 082 111 222
        // 1 Мария Иванова | гр. Сливен  | 044 333 444
        // 2 Петър Петров  |             | 0899 000 111
        QTest::newRow("picked from the list") << "" << 1 << "Мария Иванова"
                                              << "гр. Сливен"
                                              << "044 333 444";
        // Two rows bear this name; the first in the list answers, and "гр. Русе" sorts before "гр.
        // Сливен".
        QTest::newRow("typed, letter case and blanks aside") << "мария   иванова" << -1 << "Мария Иванова"
                                                             << "гр. Русе"
                                                             << "082 111 222";
        // Taking over goes field by field: the empty address leaves the typed one alone, while the
        // telephone is still filled in.
        QTest::newRow("an empty address is not taken over") << "Петър Петров" << -1 << "Петър Петров"
                                                            << "ул. Вит 3"
                                                            << "0899 000 111";
        // A name not in the list is only tidied: blanks reduced to one, words capitalised. The
        // telephone keeps its starting dash.
        QTest::newRow("a new client") << "георги  георгиев" << -1 << "Георги Георгиев"
                                      << "ул. Вит 3"
                                      << "-";
        // Row 0 brings "гр. Русе" and 082 111 222. Once another name is typed over it neither may
        // remain, and the address typed earlier is back.
        QTest::newRow("picked, then typed over") << "Петко" << 0 << "Петко"
                                                 << "ул. Вит 3"
                                                 << "-";
    }

    void earlierClient()
    {
        QFETCH(QString, typed);
        QFETCH(int, picked);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, phone);

        // Stores through the same service code as the window, dated ten days back. The literals
        // are UTF-8 bytes and have to be decoded as such.
        auto earlier = [this](const char *names, const char *adres, const char *phones) {
            NewOrder o;
            o.clientNames = QString::fromUtf8(names);
            o.clientAdres = QString::fromUtf8(adres);
            o.clientPhones = QString::fromUtf8(phones);
            ServiceOrders::store(m_db, o, today.addDays(-10));
        };
        // Stored in the reverse of the list's order, so the rows checked below come out right only
        // if the list is sorted.
        earlier("Петър Петров", "", "0899 000 111");
        earlier("Мария Иванова", "гр. Сливен", "044 333 444");
        earlier("Мария Иванова", "гр. Русе", "082 111 222");

        frmNewServ w(context());
        open(w);
        QComboBox *box = combo(w, "eClName");
        auto *list = qobject_cast<QTableView *>(box->view());
        QVERIFY(list);
        // Watches the model for the rest of the test and reports a broken rule as a test failure.
        // Declared after the window, it is destroyed first.
        QAbstractItemModelTester tester(box->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Name, address and telephones, the same columns the checks below index.
        QCOMPARE(box->model()->columnCount(), 3);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->model()->index(1, 1).data().toString(), QStringLiteral("гр. Сливен"));
        QCOMPARE(box->model()->index(2, 2).data().toString(), QStringLiteral("0899 000 111"));
        QVERIFY(list->horizontalHeader()->isHidden());
        QVERIFY(list->verticalHeader()->isHidden());
        QCOMPARE(list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(box->maxVisibleItems(), 12);

        // Put in before the name, to show when taking over a client replaces an address and when
        // it does not.
        edit(w, "eClAdres")->setText(QStringLiteral("ул. Вит 3"));
        box->setFocus();
        QApplication::processEvents();
        // Three ways in: typed with picked -1 only types, an empty `typed` only picks, and both
        // given picks first and then types over it.
        if (!typed.isEmpty() && picked < 0) {
            type(box, typed);
        } else {
            box->setCurrentIndex(picked);
            if (!typed.isEmpty())
                type(box, typed);
        }
        // Leaving the name is what completes a typed client, so the checks have to wait for it.
        edit(w, "eClAdres")->setFocus();
        QApplication::processEvents();

        QCOMPARE(box->currentText(), name);
        QCOMPARE(edit(w, "eClAdres")->text(), address);
        QCOMPARE(edit(w, "eClPhone")->text(), phone);
    }

    // Shows one window object twice. The first showing is filled in and cancelled; the second, a
    // day later, must carry over nothing from it.
    void startsAfreshOnEveryShow()
    {
        NewOrder earlier;
        // This order takes number 1 and supplies the single client the list is expected to hold.
        earlier.clientNames = QStringLiteral("Мария Иванова");
        ServiceOrders::store(m_db, earlier, today.addDays(-3));

        frmNewServ w(context());
        open(w);
        fill(w, Input { .price = 80 });
        // Any index but 0 would do, so that a return to the own service can be seen.
        combo(w, "cmbServ")->setCurrentIndex(2);
        // Escape closes without storing: the count stays at the one earlier order.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(orders(), 1);

        // Moving the clock between the two showings proves that dates are taken when the window is
        // shown, not when it is made.
        Clock::set(QDateTime(today.addDays(1), QTime(9, 0)));
        open(w);
        // Still 2, as in the first showing: a cancelled order uses up no number.
        QCOMPARE(edit(w, "eNomer")->text(), QStringLiteral("2"));
        QCOMPARE(field<QDateEdit>(w, "getDate")->date(), today.addDays(1));
        QVERIFY(field<QDateEdit>(w, "getDate")->isReadOnly());
        QCOMPARE(field<QDateEdit>(w, "getDate")->text(), QStringLiteral("15.03.2025"));
        QCOMPARE(combo(w, "eClName")->currentText(), QString());
        // The name typed in the cancelled order did not join the list.
        QCOMPARE(combo(w, "eClName")->count(), 1);
        for (const char *name : { "eClAdres", "eSerial", "eAks", "eDefect", "eNote" })
            QVERIFY2(edit(w, name)->text().isEmpty(), name);
        QCOMPARE(edit(w, "eClPhone")->text(), QStringLiteral("-"));
        QCOMPARE(combo(w, "eMarka")->currentText(), QString());
        QCOMPARE(combo(w, "eModels")->currentText(), QString());
        QCOMPARE(combo(w, "eMarka")->count(), 1);
        QCOMPARE(field<QDoubleSpinBox>(w, "eSuma")->value(), 0.0);
        // Two days after the new date: the 15th gives the 17th, three days after `today`.
        QCOMPARE(field<QDateEdit>(w, "backDate")->date(), today.addDays(3));
        QCOMPARE(combo(w, "cmbServ")->currentIndex(), 0);
        QCOMPARE(w.focusWidget(), combo(w, "eClName"));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("maxLength"); // -1: not a text field of its own

        QTest::newRow("number") << "eNomer"
                                << "Номер и дата на поръчката" << -1;
        QTest::newRow("client") << "eClName"
                                << "Име на клиента" << -1;
        QTest::newRow("address") << "eClAdres"
                                 << "Адрес на клиента" << 60;
        // Latin T and A at the start, as on the shop's forms.
        QTest::newRow("telephone") << "eClPhone"
                                   << "T\u0435лефон на клиента" << 30;
        QTest::newRow("brand") << "eMarka"
                               << "Марка" << -1;
        QTest::newRow("model") << "eModels"
                               << "Модел" << -1;
        // The field lets in more than is stored: 30 characters here against 25 in the column, as
        // firstOrderStoresEveryField() shows. The note has 120 against 100.
        QTest::newRow("serial") << "eSerial"
                                << "Сериен номер" << 30;
        QTest::newRow("accessories") << "eAks"
                                     << "A\u043a\u0441\u0435\u0441\u043e\u0430\u0440\u0438" << 60;
        QTest::newRow("defect") << "eDefect"
                                << "Описание на дефекта според клиента" << 120;
        QTest::newRow("note") << "eNote"
                              << "Забележка (напр. какъв уред е даден за временно ползване)" << 120;
        QTest::newRow("service") << "cmbServ"
                                 << "Избор на сервиз" << -1;
        QTest::newRow("price") << "eSuma"
                               << "Очаквана стойност на поръчката" << -1;
        QTest::newRow("back date") << "backDate"
                                   << "Очаквана дата на връщане" << -1;
    }

    // Checks the window as built, without showing it.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, maxLength);

        frmNewServ w(context());
        QCOMPARE(w.windowTitle(), QStringLiteral("Нова сервизна поръчка"));
        QWidget *control = w.findChild<QWidget *>(name);
        QVERIFY(control);
        QStringList captions;
        // A caption belongs to a control through the label's buddy. Collecting every label that
        // names the control makes a second caption fail as well as a missing one.
        for (const QLabel *label : w.findChildren<QLabel *>()) {
            if (label->buddy() == control)
                captions << label->text();
        }
        QCOMPARE(captions, QStringList { caption });
        // The cast gives null for anything but a line edit, so combo boxes, spin boxes and date
        // fields must have -1 in the table.
        if (maxLength >= 0)
            QCOMPARE(qobject_cast<QLineEdit *>(control)->maxLength(), maxLength);
    }

    void tabOrder()
    {
        frmNewServ w(context());
        const QStringList expected { "eNomer", "getDate", "eClName", "eClAdres", "eClPhone", "eMarka", "eModels",
            "eSerial", "eAks", "eDefect", "eNote", "cmbServ", "BitBtn5", "eSuma", "backDate", "btnRec", "btnCancel" };
        QStringList order;
        QWidget *widget = w.findChild<QWidget *>(QStringLiteral("eNomer"));
        // The focus chain is a ring that also runs through widgets not listed here, such as labels
        // and inner editors. The walk starts at the number and ends when all names are found, or
        // after 200 steps if one is missing.
        for (int i = 0; i < 200 && order.size() < expected.size(); ++i, widget = widget->nextInFocusChain()) {
            // Skips unlisted widgets, and names met again if the walk goes round the ring.
            if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
                order << widget->objectName();
        }
        QCOMPARE(order, expected);
    }

    // With `today` the 14th, a back date before it is raised to it and a later one is left alone.
    void backDate_data()
    {
        QTest::addColumn<QDate>("set");
        QTest::addColumn<bool>("typed"); // else picked
        QTest::addColumn<QDate>("shown");

        QTest::newRow("yesterday becomes today") << today.addDays(-1) << false << today;
        QTest::newRow("yesterday typed becomes today") << today.addDays(-1) << true << today;
        QTest::newRow("a year ago typed becomes today") << today.addYears(-1) << true << today;
        QTest::newRow("today stays") << today << false << today;
        QTest::newRow("next week typed stays") << today.addDays(7) << true << today.addDays(7);
        // Typed day by day it passes 13.03.2025 on the way.
        QTest::newRow("next year typed stays") << QDate(2026, 1, 13) << true << QDate(2026, 1, 13);
        QTest::newRow("next week stays") << today.addDays(7) << false << today.addDays(7);
    }

    void backDate()
    {
        QFETCH(QDate, set);
        QFETCH(bool, typed);
        QFETCH(QDate, shown);

        frmNewServ w(context());
        open(w);
        auto *back = field<QDateEdit>(w, "backDate");
        // The starting value is two days on, 16.03.2025, and differs from every expected result,
        // so a change that had no effect would show.
        QCOMPARE(back->date(), today.addDays(2));
        QVERIFY(back->calendarPopup());
        if (typed) {
            back->setFocus();
            // Digits go to the selected section, so typing has to start from the day.
            back->setSelectedSection(QDateTimeEdit::DaySection);
            // Each full section moves on to the next by itself.
            QTest::keyClicks(back, set.toString(QStringLiteral("ddMMyyyy")));
            // A typed date is judged on leaving. Typing 13012026 over 16.03.2025 first makes the
            // 13th of March, already past; a correction at that moment would spoil the digits
            // still to come.
            edit(w, "eNote")->setFocus();
            QApplication::processEvents();
        } else {
            // Set without the focus, as by picking: the correction must come at once, since
            // nothing is left here.
            back->setDate(set);
        }
        QCOMPARE(back->date(), shown);
        // The card gets the corrected date, not the one entered.
        QCOMPARE(w.cardFields().backDate, shown.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // A `value` of -1 marks text that must be refused; `shown` is then the text left in the field.
    void priceField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");

        // Comma and point are both taken as the decimal sign; the field shows a comma, two
        // decimals and a gap between thousands.
        QTest::newRow("decimal comma") << "1234,5" << 1234.5 << "1 234,50";
        QTest::newRow("decimal point") << "12.25" << 12.25 << "12,25";
        QTest::newRow("whole leva") << "80" << 80.0 << "80,00";
        // The third decimal never gets in, so the result is 9,99 and not a rounded 10,00.
        QTest::newRow("a third decimal is refused") << "9,999" << 9.99 << "9,99";
        // Not a number: kept as typed, not made into 15 by dropping the letter, and
        // refused on leaving with the keyboard back in the field.
        QTest::newRow("letters are refused") << "1a5" << -1.0 << "1a5";
        QTest::newRow("exponent form is refused") << "1e308" << -1.0 << "1e308";
    }

    void priceField()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);

        frmNewServ w(context());
        open(w);
        auto *price = field<QDoubleSpinBox>(w, "eSuma");
        QCOMPARE(price->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(price->text(), QStringLiteral("0,00"));
        price->setFocus();
        // The typed text has to replace the "0,00" the field starts with, not join it.
        price->selectAll();
        QTest::keyClicks(price, typed);
        // Leaving the field completes the entry: it is brought to its final form, or refused with
        // a message.
        edit(w, "eNote")->setFocus();
        QApplication::processEvents();
        QCOMPARE(price->text(), shown);
        if (value >= 0) {
            QCOMPARE(price->value(), value);
            QVERIFY(m_fx.prompt()->calls().isEmpty());
            return;
        }
        QCOMPARE(m_fx.prompt()->texts(), QStringList { "Моля, въведете число от 0,00 до 999 999 999,00." });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        // Asks for the application's focus, where keys really go, to show that the operator is
        // held in the field.
        QCOMPARE(QApplication::focusWidget(), price);
    }

    void servicesButtonReloadsTheChoice()
    {
        int opened = 0;
        ServiceContext ctx = context();
        // Stands for the services window: adds a service while the order window is open and
        // returns its id. `opened` is captured by reference and so is declared before the window
        // that may call this.
        ctx.openServices = [this, &opened] {
            ++opened;
            addService(4, QStringLiteral("Техносервиз"));
            return qlonglong(4);
        };
        frmNewServ w(ctx);
        open(w);
        QComboBox *services = combo(w, "cmbServ");
        // Index 2 is the service with id 5, a choice that differs from the one expected after the
        // reload.
        services->setCurrentIndex(2);

        QTest::mouseClick(field<QToolButton>(w, "BitBtn5"), Qt::LeftButton);

        QCOMPARE(opened, 1);
        QCOMPARE(services->count(), 4);
        // Sorted in by id: own service, 3, 4, 5 puts the new one at index 2.
        QCOMPARE(services->itemText(2), QStringLiteral("Техносервиз"));
        // After the reload the own service is chosen again, neither the earlier choice nor the id
        // the callback returned.
        QCOMPARE(services->currentIndex(), 0);
        QCOMPARE(w.focusWidget(), services);
    }

    // The number shown on opening is a forecast. The one that counts is taken when the order is
    // stored, and field, row and card must all follow it.
    void numberIsTakenAgainAtStoring()
    {
        // Takes number 1, so the window opens showing 2.
        ServiceOrders::store(m_db, NewOrder(), today);
        frmNewServ w(context());
        open(w);
        QCOMPARE(edit(w, "eNomer")->text(), QStringLiteral("2"));
        fill(w, Input());
        // Another order stored meanwhile, say from a second window.
        ServiceOrders::store(m_db, NewOrder(), today);

        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        save(w);

        QCOMPARE(w.lastStoredNumber(), 3);
        QCOMPARE(edit(w, "eNomer")->text(), QStringLiteral("3"));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT ClientNames FROM serv_orders WHERE idPor = 3")).toString(),
            QStringLiteral("Иван Петров"));
        // The card carries the number stored, not the one first shown.
        const QString card = readFile(m_fx.work() + ServiceCard::templateName);
        // The closing tag is part of the search, so a number that merely begins with 3 does not
        // pass.
        QVERIFY2(card.contains(QStringLiteral("№ 3</span>")), qPrintable(card));
    }

    // The whole way from window to paper: stores, fills the real template, runs printhtml and
    // reads the text back from the PDF. Needs pdftotext where programs are looked up.
    void printedCard()
    {
#ifndef QUILLMAR_HAS_PRINTHTML
        QSKIP("this build has no printhtml target");
#endif
        const QString program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
        QVERIFY2(QFile::exists(program + PrintDispatch::programName), "printhtml was not built");
        // A blank and Cyrillic letters in the name make the path a test of how arguments are
        // passed on.
        const QString pdf = m_fx.root() + QStringLiteral("карта 1.pdf");
        // Without this, a file left from an earlier run could pass for a new one.
        QFile::remove(pdf);
        // The same prompt that elsewhere answers with a printer here answers with a file path, and
        // the card goes to that file.
        m_fx.prompt()->choose(pdf);

        frmNewServ w(context(program));
        open(w);
        PrintDispatch dispatch(program, m_fx.work());
        QString output;
        // The PDF is looked for right after the save, so the starter has to wait for the program.
        // `output` collects what it said, for the failure message.
        dispatch.setStarter(PrintDispatch::waitingStarter(240000, &output));
        // Has to come after open(), which puts in the dispatch that only records.
        w.setPrintDispatch(dispatch);
        Input in;
        in.name = QStringLiteral("Ivan Petrov");
        // Markup in an operator's text must come out as the characters typed, not as bold print.
        in.note = QStringLiteral("<b>дисплей</b> & батерия");
        fill(w, in);
        save(w);

        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        QVERIFY(!w.isVisible());
        QProcess reader;
        // The final dash sends the text to standard output, from where it is read below.
        reader.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(reader.waitForFinished(60000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        // Both halves: the client's and the shop's.
        QCOMPARE(text.count(shopName), 2);
        QCOMPARE(text.count(QStringLiteral("№ 1")), 2);
        // At least two, one for each half; the template may name the client more often.
        QVERIFY2(text.count(QStringLiteral("Ivan Petrov")) >= 2, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("................ лв.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SAMSUNG Galaxy S3")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<b>дисплей</b> & батерия")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("14.03.2025")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("16.03.2025")), qPrintable(text));
        // Placeholders begin with a percent sign, so one left in the text means a field was not
        // filled.
        QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
    }

    void cardNotPrinted_data()
    {
        QTest::addColumn<QByteArray>("card"); // the template; empty: none
        QTest::addColumn<ScriptedPrompt::Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");

        QTest::newRow("no template") << QByteArray() << ScriptedPrompt::Kind::Error << "Грешка"
                                     << "Не е намерен файла за сервизната поръчка";
        // Placeholders are matched with their letter case. %SERVICENAME is not %servicename, so
        // this card counts as having no shop name.
        QTest::newRow("no shop name in it")
            << QByteArray("<html><body><p>%SERVICENAME %nomer %clientname</p></body></html>")
            << ScriptedPrompt::Kind::Warning << "Съобщение"
            << "Не е намерена променливата за името на сервиза!\rНе можете да отпечатате сервизна карта";
    }

    // The order is kept and the window closes: nothing the operator can do
    // here brings the template back.
    void cardNotPrinted()
    {
        QFETCH(QByteArray, card);
        QFETCH(ScriptedPrompt::Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, text);

        // init() has put the good template there; it goes first, and the row's own text, if it has
        // one, takes its place.
        QVERIFY(QFile::remove(m_fx.data() + ServiceCard::templateName));
        if (!card.isEmpty())
            QVERIFY(writeFile(m_fx.data() + ServiceCard::templateName, card));
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmNewServ w(context());
        open(w);
        fill(w, Input());
        save(w);

        // The order is stored before the card is made, so a card that fails does not undo it.
        QCOMPARE(orders(), 1);
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().kind, kind);
        QCOMPARE(m_fx.prompt()->last().caption, caption);
        QCOMPARE(m_fx.prompt()->last().text, text);
        // The printer queued above was never asked for: the card is checked before the operator
        // has to choose.
        QCOMPARE(m_fx.prompt()->unusedChoices(), 1);
        QVERIFY(m_fx.starts().isEmpty());
        QVERIFY(!w.isVisible());
    }

    void printNotStarted_data()
    {
        QTest::addColumn<QString>("printer"); // empty: the choice cancelled
        QTest::addColumn<bool>("programThere");
        QTest::addColumn<QStringList>("messages");

        // Cancelling is the operator's own decision, so no message follows.
        QTest::newRow("printer choice cancelled") << "" << true << QStringList();
        QTest::newRow("printhtml missing")
            << "HP LaserJet" << false << QStringList { "Не е намерен модулът за печат на темплейти" };
    }

    // The window stays for another try; each try stores an order of its own.
    void printNotStarted()
    {
        QFETCH(QString, printer);
        QFETCH(bool, programThere);
        QFETCH(QStringList, messages);

        // The second row gets a fresh folder without the print program, and the same folder goes
        // to the context and the dispatch.
        const QString program = programThere ? m_fx.program() : m_fx.fresh(QStringLiteral("empty"));
        frmNewServ w(context(program));
        open(w);
        PrintDispatch dispatch(program, m_fx.work());
        // Records starts instead of making them; the empty list at the end shows that neither try
        // got that far.
        dispatch.setStarter(m_fx.recordingStarter());
        w.setPrintDispatch(dispatch);
        fill(w, Input());

        m_fx.prompt()->choose(printer);
        save(w);
        QVERIFY(w.isVisible());
        QCOMPARE(w.lastStoredNumber(), 1);
        QCOMPARE(orders(), 1);
        QCOMPARE(m_fx.prompt()->texts(), messages);

        // A queued answer serves one save, so the second try needs its own.
        m_fx.prompt()->choose(printer);
        save(w);
        QVERIFY(w.isVisible());
        QCOMPARE(w.lastStoredNumber(), 2);
        QCOMPARE(edit(w, "eNomer")->text(), QStringLiteral("2"));
        // Two orders with one serial number: the window kept its fields, and the second try stored
        // the same device again under number 2.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(DISTINCT Serial) FROM serv_orders")).toInt(), 1);
        QVERIFY(m_fx.starts().isEmpty());
    }

    void cardFilling_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("priceText");

        QTest::newRow("no estimate: a line to write on") << 0.0 << "................";
        QTest::newRow("with thousands") << 1234.5 << "1 234,50";
        // Five hundredths is still an estimate: only zero gives the dotted line.
        QTest::newRow("stotinki") << 0.05 << "0,05";
    }

    // Fills a small template directly and compares the whole text, so anything changed outside the
    // placeholders fails as well.
    void cardFilling()
    {
        QFETCH(double, price);
        QFETCH(QString, priceText);

        ServiceCard::Fields f;
        f.number = QStringLiteral("42");
        f.date = QStringLiteral("04.03.2025");
        f.device = QStringLiteral("LG G4");
        // Longer than the card takes: 255 of the 300 letters are kept.
        f.clientName = QString(300, QChar(0x0436)); // ж
        // Its brackets must come out as &lt; and &gt;, so that a value cannot add markup to the
        // card.
        f.clientPhone = QStringLiteral("<i>0888</i>");
        f.backDate = QStringLiteral("06.03.2025");
        f.price = price;
        // The part between the two header comments is filled and then repeated above the last
        // comment, giving the shop's half a heading too. %Price with a capital is not a
        // placeholder and must stay as it is.
        DocumentTemplate card(QStringLiteral("<!-- begin of the header -->\n"
                                             "<h1>%servicename</h1><p>№ %nomer / %date</p>\n"
                                             "<!-- end of the header -->\n"
                                             "<p>%ured|%clientname|%clientphone|%backdate|%price|%Price</p>\n"
                                             "<hr>\n"
                                             "<!-- insert second header before this line -->\n"));
        QVERIFY(ServiceCard::fill(card, f, CurrentSettings::current()));

        // %1 occurs twice, for the header and its copy. The one arg() call with three texts puts
        // them in together, so a percent sign within a text would not be taken for a marker, and
        // %Price has no number to match.
        const QString expected = QStringLiteral("<!-- begin of the header -->\n"
                                                "<h1>%1</h1><p>№ 42 / 04.03.2025</p>\n"
                                                "<!-- end of the header -->\n"
                                                "<p>LG G4|%2|&lt;i&gt;0888&lt;/i&gt;|06.03.2025|%3|%Price</p>\n"
                                                "<hr>\n"
                                                "<h1>%1</h1><p>№ 42 / 04.03.2025</p>\n"
                                                "<!-- insert second header before this line -->\n")
                                     .arg(shopName, QString(255, QChar(0x0436)), priceText);
        QCOMPARE(card.text(), expected);
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }
};

// Makes the main function with a QApplication, which the widgets need before any of them is
// created.
QTEST_MAIN(TestIntake)
#include "test_intake.moc"
