/*
 * Drives the report window frmOtchet as an operator would, by keys and clicks, and checks what it
 * shows, asks and stores. Before each test function and data row, init lays down one order for the
 * own service and one for an external service, so no row sees what another stored. A typical test
 * loads an order, hands it to prepare, shows the window, types, presses btnRec and reads the order
 * and the Payments rows back from the database. The clock is fixed for the whole run, and
 * questions go to ScriptedPrompt, which needs its answers before the click that raises them.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "service/ServiceOrder.h"
#include "service/frmOtchet.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Own service (idService 0).
constexpr qlonglong OwnOrder = 12;
// Sent to the external service 3, taken in on 05.03.2026.
constexpr qlonglong ExternalOrder = 13;
constexpr qlonglong ExternalService = 3;

// Expected for a price of zero; LessQuestion is for a price below repair value plus external
// amount, and does not follow this one. The texts are compared whole, the \r included.
const QString ZeroQuestion = QStringLiteral("Стойността към клиента е нула,\rжелаете ли да продължите?");
const QString LessQuestion
    = QStringLiteral("Стойността към клиента е по-малка от стойността на ремонта,\rжелаете ли да продължите?");

using Answers = QList<bool>; // true: Yes

// One row of Payments as the tests compare it. The defaulted == takes in every field and compares
// suma exactly, which holds for whole amounts such as 30 and -30.
struct Payment {
    QString data;
    QString chas;
    qlonglong idDost = 0;
    double suma = 0;
    QString notes;
    int idVal = 1; // the currency of its date: euro for every row booked here
    bool operator==(const Payment &) const = default;
};

// Gives the failure message in storesTheReport, where the rows are compared with a bare == that
// prints nothing.
QString describe(const QList<Payment> &rows)
{
    QStringList lines;
    for (const Payment &p : rows)
        lines << QStringLiteral("%1 %2 service %3: %4 \"%5\" currency %6")
                     .arg(p.data, p.chas)
                     .arg(p.idDost)
                     .arg(p.suma)
                     .arg(p.notes)
                     .arg(p.idVal);
    return lines.join(QStringLiteral("; "));
}

// The focused control as the window names it (a spin box's inner line edit
// counts as the spin box).
QString focusName()
{
    // Climbs from the focused widget past unnamed ones and Qt's own qt_ names, so the line edit
    // inside eSuma is reported as eSuma. With no focus the result is an empty string.
    QWidget *w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// QTest::keyClicks types Latin-1 only; the operator types Cyrillic.
void typeText(QWidget *widget, const QString &text)
{
    // Sends one key event per QChar. The event's text is what the field inserts; the key code
    // follows Qt's custom of using the upper-case character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

Q_DECLARE_METATYPE(Payment)

class TestReport : public QObject {
    Q_OBJECT

private:
    // Declared before m_db, which binds to the Database inside it when the test object is built.
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    ServiceOrder order(qlonglong id)
    {
        // Reads the row anew on each call, so a check made after saving sees what was stored and
        // not the copy handed to the window. The id must exist.
        const std::optional<ServiceOrder> o = ServiceOrder::load(m_db, id);
        Q_ASSERT(o);
        return *o;
    }

    QList<Payment> payments()
    {
        QList<Payment> rows;
        // Ordered by id, because the expected lists put a charge ahead of the payment that settles
        // it.
        Statement st
            = m_db.prepare(QStringLiteral("SELECT Data, Chas, idDost, Suma, Notes, idVal FROM Payments ORDER BY id"));
        while (st.step()) {
            // A null currency becomes -1, which no expected Payment holds, so a row without one
            // cannot pass for currency 1.
            rows.append({ st.text(0), st.text(1), st.integer(2), st.real(3), st.text(4),
                st.isNull(5) ? -1 : int(st.integer(5)) });
        }
        return rows;
    }

    template <typename T> static T *child(QWidget &w, const char *name) { return WindowFixture::control<T>(w, name); }

    // Types over the whole content, as the operator would after tabbing in.
    static void type(QDoubleSpinBox *box, const QString &text)
    {
        // Without the selection the keys would go into the text already there, such as 50,00,
        // instead of replacing it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        // Typing an empty text would send no key at all, so the selected content is removed with
        // Delete.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeText(edit, text);
    }

    static void click(QWidget &w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

private slots:
    // The readyDate of a stored report and the Data and Chas of its booked rows are checked
    // against this time. Clock is shared by the whole process, hence the reset at the end.
    void initTestCase() { Clock::set(QDateTime(QDate(2026, 3, 14), QTime(10, 15, 30))); }
    void cleanupTestCase() { Clock::reset(); }

    void init()
    {
        QVERIFY(m_fx.init());
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), ExternalService }, { QStringLiteral("Name"), QStringLiteral("Сервиз Юг") } });
        // Fills in the client details the two orders have in common; the parameters are what sets
        // them apart. Both start neither ready nor payed, and with no status given.
        auto add = [this](qlonglong id, qlonglong service, double suma, const QDate &date, const QString &art,
                       const QString &note, const QString &trud) {
            m_db.insert(QStringLiteral("serv_orders"),
                { { QStringLiteral("idPor"), id }, { QStringLiteral("PorDate"), date },
                    { QStringLiteral("ClientNames"), QStringLiteral("Петя Илиева") },
                    { QStringLiteral("ClientAdres"), QStringLiteral("гр. Русе, ул. Дунав 4") },
                    { QStringLiteral("ClientPhones"), QStringLiteral("0888 123 456") }, { QStringLiteral("Art"), art },
                    { QStringLiteral("Serial"), QStringLiteral("SN-%1").arg(id) },
                    { QStringLiteral("Aks"), QStringLiteral("зарядно, калъф") },
                    { QStringLiteral("Defect"), QStringLiteral("не се включва") }, { QStringLiteral("por_note"), note },
                    { QStringLiteral("Trud"), trud }, { QStringLiteral("Suma"), suma },
                    { QStringLiteral("idService"), service }, { QStringLiteral("ready"), false },
                    { QStringLiteral("payed"), false } });
        };
        add(OwnOrder, 0, 45, QDate(2026, 3, 2), QStringLiteral("ТЕЛЕФОН ALFA 7"), QStringLiteral("Без SIM карта"),
            QString());
        // Unlike the own order it has a Trud text, so a description left behind in the window
        // would be noticed when the own order follows.
        add(ExternalOrder, ExternalService, 50, QDate(2026, 3, 5), QStringLiteral("ЛАПТОП BETA X2"),
            QStringLiteral("Спешно"), QStringLiteral("Диагностика"));
    }

    void cleanup() { m_fx.cleanup(); }

    // The window is reused from order to order: everything has to come from
    // the order being reported, nothing may stay behind from the previous one.
    void showsTheOrderAndStartsAfresh()
    {
        frmOtchet w(m_db);
        QCOMPARE(w.windowTitle(), QStringLiteral("Отчет на поръчка от сервиза"));
        w.prepare(order(ExternalOrder));
        QVERIFY(WindowFixture::showActive(w));

        for (const auto &[name, text] : QList<std::pair<const char *, QString>> { { "lPorNo", QStringLiteral("13") },
                 { "lArt", QStringLiteral("ЛАПТОП BETA X2") }, { "lSerial", QStringLiteral("SN-13") },
                 { "lDefect", QStringLiteral("не се включва") }, { "lClientNames", QStringLiteral("Петя Илиева") },
                 { "lClientAdres", QStringLiteral("гр. Русе, ул. Дунав 4") },
                 { "lClientPhones", QStringLiteral("0888 123 456") }, { "lAks", QStringLiteral("зарядно, калъф") },
                 { "lService", QStringLiteral("Сервиз Юг") } })
            QCOMPARE(child<QLabel>(w, name)->text(), text);

        auto *status = child<QComboBox>(w, "cmbStatus");
        QCOMPARE(status->count(), 5);
        // The stored number is the list position plus one: 1 to 5 stand at positions 0 to 4.
        // storesTheReport relies on this when it counts Down presses.
        for (int i = 0; i < status->count(); ++i) {
            QCOMPARE(status->itemData(i).toInt(), i + 1);
            QCOMPARE(status->itemText(i), OrderStatus::text(i + 1));
            QVERIFY2(!status->itemIcon(i).isNull(), "status picture missing from the resources");
        }
        QCOMPARE(status->currentData().toInt(), 1);
        QCOMPARE(focusName(), QStringLiteral("cmbStatus"));
        QCOMPARE(child<QPlainTextEdit>(w, "eTrud")->toPlainText(), QStringLiteral("Диагностика"));
        // The intake's Defect appears in the lDefect label alone. This field is stored as
        // defectMore and starts empty, even though the order has a Defect.
        QCOMPARE(child<QLineEdit>(w, "eDefect")->text(), QString());
        QCOMPARE(child<QLineEdit>(w, "eNote")->text(), QStringLiteral("Спешно"));
        QCOMPARE(child<QDoubleSpinBox>(w, "eInnerValue")->value(), 0.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "toService")->value(), 0.0);
        QVERIFY(child<QDoubleSpinBox>(w, "toService")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "cmbPay")->currentText(), QStringLiteral("Отложено плащане"));
        QVERIFY(child<QComboBox>(w, "cmbPay")->isEnabled());
        // The price starts from the order's Suma, shown with a decimal comma and two places.
        QCOMPARE(child<QDoubleSpinBox>(w, "eSuma")->value(), 50.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "eSuma")->text(), QStringLiteral("50,00"));

        // The operator fills everything in, then cancels and opens the next order.
        status->setCurrentIndex(3);
        child<QPlainTextEdit>(w, "eTrud")->setPlainText(QStringLiteral("смяна на дънна платка"));
        type(child<QLineEdit>(w, "eDefect"), QStringLiteral("счупен пант"));
        type(child<QDoubleSpinBox>(w, "eInnerValue"), QStringLiteral("25"));
        type(child<QDoubleSpinBox>(w, "toService"), QStringLiteral("40"));
        child<QComboBox>(w, "cmbPay")->setCurrentIndex(1);
        // Escape hides the window but the object lives on, so the next prepare has to clear fields
        // that were really changed.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());

        w.prepare(order(OwnOrder));
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(child<QLabel>(w, "lPorNo")->text(), QStringLiteral("12"));
        QCOMPARE(child<QLabel>(w, "lService")->text(), QStringLiteral("Собствен сервиз"));
        QCOMPARE(status->currentData().toInt(), 1);
        QCOMPARE(focusName(), QStringLiteral("cmbStatus"));
        QCOMPARE(child<QPlainTextEdit>(w, "eTrud")->toPlainText(), QString());
        QCOMPARE(child<QLineEdit>(w, "eDefect")->text(), QString());
        QCOMPARE(child<QLineEdit>(w, "eNote")->text(), QStringLiteral("Без SIM карта"));
        QCOMPARE(child<QDoubleSpinBox>(w, "eInnerValue")->value(), 0.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "toService")->value(), 0.0);
        // For idService 0 both the external amount and the way of paying it are locked, though
        // they were open for the previous order.
        QVERIFY(!child<QDoubleSpinBox>(w, "toService")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "cmbPay")->currentIndex(), 0);
        QVERIFY(!child<QComboBox>(w, "cmbPay")->isEnabled());
        QCOMPARE(child<QDoubleSpinBox>(w, "eSuma")->value(), 45.0);
        // Leaving with changed fields raised no question, and the abandoned report was not stored.
        QCOMPARE(m_fx.prompt()->calls().size(), 0);
        QVERIFY(!order(ExternalOrder).ready);

        // Its caption begins with a Latin K, which looks the same as the Cyrillic one.
        int captions = 0;
        for (const QLabel *label : w.findChildren<QLabel *>()) {
            // Looks from the second letter on, so the label is found whichever K it begins with;
            // the exact comparison then decides.
            if (label->text().endsWith(QStringLiteral("ъм външен сервиз"))) {
                QCOMPARE(label->text(), QStringLiteral("Kъм външен сервиз"));
                ++captions;
            }
        }
        // With no such label the loop would check nothing and pass, hence the count.
        QCOMPARE(captions, 1);
    }

    // What the order holds is shown as it was typed, markup and all; the
    // captions are the program's own Bulgarian.
    void recordTextIsShownAsTyped()
    {
        // The positions matter: below, 0 to 6 are written to the order by index and 7 to the
        // service's name.
        const QList<std::pair<const char *, QString>> shown { { "lArt", QStringLiteral("<h1>ЛАПТОП</h1> BETA") },
            { "lSerial", QStringLiteral("<i>SN</i>-13") }, { "lDefect", QStringLiteral("<b>счупен</b>") },
            { "lClientNames", QStringLiteral("<a href=\"x\">Петя</a>") },
            { "lClientAdres", QStringLiteral("ул. <u>Дунав</u> 4") }, { "lClientPhones", QStringLiteral("<br>0888") },
            { "lAks", QStringLiteral("калъф &amp; зарядно") }, { "lService", QStringLiteral("<s>Юг</s>") } };
        m_db.update(QStringLiteral("serv_orders"),
            { { QStringLiteral("Art"), shown.at(0).second }, { QStringLiteral("Serial"), shown.at(1).second },
                { QStringLiteral("Defect"), shown.at(2).second }, { QStringLiteral("ClientNames"), shown.at(3).second },
                { QStringLiteral("ClientAdres"), shown.at(4).second },
                { QStringLiteral("ClientPhones"), shown.at(5).second }, { QStringLiteral("Aks"), shown.at(6).second } },
            QStringLiteral("idPor = ?"), { ExternalOrder });
        m_db.update(QStringLiteral("Services"), { { QStringLiteral("Name"), shown.at(7).second } },
            QStringLiteral("id = ?"), { ExternalService });

        frmOtchet w(m_db);
        w.prepare(order(ExternalOrder));
        QVERIFY(WindowFixture::showActive(w));
        for (const auto &[name, text] : shown) {
            QLabel *label = child<QLabel>(w, name);
            QCOMPARE(label->text(), text);
            // What the operator sees and can select, not only what was set.
            label->setSelection(0, int(text.size()));
            // The text() check passes whichever way the label draws its string. Drawn as rich
            // text, lDefect would have 6 characters to select instead of the 13 that were set.
            QCOMPARE(label->selectedText(), text);
        }

        QStringList captions;
        for (const QLabel *label : w.findChildren<QLabel *>())
            captions << label->text();
        for (const QString &caption :
            { QStringLiteral("Поръчка №:"), QStringLiteral("Уред:"), QStringLiteral("Сериен №:") })
            QVERIFY2(captions.contains(caption), qPrintable(caption));
        QVERIFY(!captions.contains(QStringLiteral("Апарат:")));
    }

    void tabOrder_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QStringList>("chain");
        // The full chain, starting at the control that has the focus when the window opens. A
        // disabled widget takes no Tab focus, so the own order's chain loses toService and cmbPay
        // and has 8 stops instead of 10.
        const QStringList all { QStringLiteral("cmbStatus"), QStringLiteral("eTrud"), QStringLiteral("eDefect"),
            QStringLiteral("eNote"), QStringLiteral("eInnerValue"), QStringLiteral("toService"),
            QStringLiteral("cmbPay"), QStringLiteral("eSuma"), QStringLiteral("btnRec"), QStringLiteral("btnCancel") };
        QStringList own = all;
        own.removeAll(QStringLiteral("toService"));
        own.removeAll(QStringLiteral("cmbPay"));
        QTest::newRow("external service") << ExternalOrder << all;
        QTest::newRow("own service skips the disabled amount") << OwnOrder << own;
    }

    void tabOrder()
    {
        QFETCH(qlonglong, id);
        QFETCH(QStringList, chain);
        frmOtchet w(m_db);
        w.prepare(order(id));
        QVERIFY(WindowFixture::showActive(w));
        QStringList visited;
        for (int i = 0; i < chain.size(); ++i) {
            visited << focusName();
            // The name is noted before Tab is sent, so the first entry is the initial focus. A
            // QPlainTextEdit by default types a tab character on this key, so the chain gets past
            // eTrud only if the field lets Tab move the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, chain);
    }

    void minusKeyIsIgnored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("repair value") << QStringLiteral("eInnerValue");
        QTest::newRow("external service") << QStringLiteral("toService");
        QTest::newRow("price") << QStringLiteral("eSuma");
    }

    void minusKeyIsIgnored()
    {
        QFETCH(QString, field);
        frmOtchet w(m_db);
        w.prepare(order(ExternalOrder));
        w.show();
        auto *box = w.findChild<QDoubleSpinBox *>(field);
        QVERIFY(box);
        type(box, QStringLiteral("-12,5"));
        QCOMPARE(box->value(), 12.5);
        // The minus is dropped and the keys after it still count. The text stays 12,5 and not
        // 12,50 because editing in the field has not finished yet.
        QCOMPARE(box->text(), QStringLiteral("12,5"));
    }

    void repairDescriptionHoldsAtMost400()
    {
        frmOtchet w(m_db);
        w.prepare(order(OwnOrder));
        QVERIFY(WindowFixture::showActive(w));
        auto *trud = child<QPlainTextEdit>(w, "eTrud");
        trud->setFocus();
        QTest::keyClicks(trud, QString(398, QLatin1Char('a')));
        // 398 letters leave room for two, so of bcde only bc goes in.
        QTest::keyClicks(trud, QStringLiteral("bcde"));
        QCOMPARE(trud->toPlainText(), QString(398, QLatin1Char('a')) + QStringLiteral("bc"));

        // A paste in the middle keeps what was there and loses its own tail.
        QTest::keyClick(trud, Qt::Key_Backspace);
        QTest::keyClick(trud, Qt::Key_Backspace);
        QTest::keyClick(trud, Qt::Key_Backspace);
        QTextCursor cursor = trud->textCursor();
        // Three Backspaces took c, b and one a, leaving 397. The insertion at 10 has room for
        // three characters, so W is lost and the letters behind it stay: 10 + 3 + 387 = 400.
        cursor.setPosition(10);
        trud->setTextCursor(cursor);
        trud->insertPlainText(QStringLiteral("XYZW"));
        QCOMPARE(trud->toPlainText().size(), 400);
        QCOMPARE(trud->toPlainText(),
            QString(10, QLatin1Char('a')) + QStringLiteral("XYZ") + QString(387, QLatin1Char('a')));

        // The stored description is cut to what the field holds.
        click(w, "btnRec");
        // 10 + 3 + 242 = 255, so the first 255 of the field's 400 characters are stored.
        QCOMPARE(order(OwnOrder).trud,
            QString(10, QLatin1Char('a')) + QStringLiteral("XYZ") + QString(242, QLatin1Char('a')));
    }

    // The limit never leaves half of a character made of two units.
    void repairDescriptionLimitKeepsWholeCharacters()
    {
        frmOtchet w(m_db);
        w.prepare(order(OwnOrder));
        QVERIFY(WindowFixture::showActive(w));
        auto *trud = child<QPlainTextEdit>(w, "eTrud");
        trud->setPlainText(QString(399, QLatin1Char('a')));
        trud->moveCursor(QTextCursor::End);
        // The character needs two QChars and there is room for one, so it is refused whole and the
        // length stays 399.
        trud->insertPlainText(QString::fromUtf8("\xF0\x9F\x98\x80"));
        QCOMPARE(trud->toPlainText(), QString(399, QLatin1Char('a')));
    }

    void storesTheReport_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<int>("statusDown"); // Down presses on the status list
        QTest::addColumn<QString>("toService");
        QTest::addColumn<bool>("payNow");
        QTest::addColumn<double>("sumServ");
        QTest::addColumn<QList<Payment>>("booked");

        // The note names the order and its intake date, 5 March, not the day of the report.
        const QString note = QStringLiteral("Сервизна поръчка No13/05.03.2026");
        const Payment charge { QStringLiteral("2026-03-14"), QStringLiteral("10:15:30"), ExternalService, 30, note };
        Payment paid = charge;
        // Paying at once books a second row with the negative amount and leaves the charge as it
        // is.
        paid.suma = -30;

        // The external amount cannot be typed for the own service: the field is disabled.
        QTest::newRow("own service") << OwnOrder << 0 << QStringLiteral("30") << false << 0.0 << QList<Payment> {};
        // Payment at once is chosen but no amount is typed: no row is booked, not even one of
        // zero.
        QTest::newRow("external, nothing charged")
            << ExternalOrder << 1 << QString() << true << 0.0 << QList<Payment> {};
        QTest::newRow("external, deferred")
            << ExternalOrder << 2 << QStringLiteral("30") << false << 30.0 << QList<Payment> { charge };
        QTest::newRow("external, paid at once")
            << ExternalOrder << 4 << QStringLiteral("30") << true << 30.0 << QList<Payment> { charge, paid };
    }

    void storesTheReport()
    {
        QFETCH(qlonglong, id);
        QFETCH(int, statusDown);
        QFETCH(QString, toService);
        QFETCH(bool, payNow);
        QFETCH(double, sumServ);
        QFETCH(QList<Payment>, booked);

        frmOtchet w(m_db);
        w.prepare(order(id));
        QVERIFY(WindowFixture::showActive(w));
        // Each Down moves the selection one entry on from the first, so 4 presses give status 5.
        for (int i = 0; i < statusDown; ++i)
            QTest::keyClick(child<QComboBox>(w, "cmbStatus"), Qt::Key_Down);
        // Goes by Tab from cmbStatus to eTrud and then to eDefect, so it depends on the order that
        // tabOrder checks. The blanks typed around both texts must be gone when they are stored.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); // over the intake's text
        typeText(QApplication::focusWidget(), QStringLiteral("  смяна на бутон "));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(QApplication::focusWidget(), QStringLiteral(" надраскан екран  "));
        type(child<QDoubleSpinBox>(w, "eInnerValue"), QStringLiteral("20"));
        if (!toService.isEmpty())
            type(child<QDoubleSpinBox>(w, "toService"), toService);
        if (payNow)
            QTest::keyClick(child<QComboBox>(w, "cmbPay"), Qt::Key_Down);
        // 60 is above 20 + 30, the largest sum these rows reach, so no price question comes up and
        // no answer is scripted.
        type(child<QDoubleSpinBox>(w, "eSuma"), QStringLiteral("60"));
        click(w, "btnRec");

        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));

        const ServiceOrder stored = order(id);
        QVERIFY(stored.ready);
        // Reporting makes the order ready but not payed, also when the external service is paid at
        // once.
        QVERIFY(!stored.payed);
        QCOMPARE(stored.readyDate, QDate(2026, 3, 14));
        // status is an optional. A failed QVERIFY returns from the test, so the dereference below
        // is reached only with a value.
        QVERIFY(stored.status);
        QCOMPARE(*stored.status, 1 + statusDown);
        QCOMPARE(stored.trud, QStringLiteral("смяна на бутон"));
        QCOMPARE(stored.defectMore, QStringLiteral("надраскан екран"));
        QCOMPARE(stored.suma, 60.0);
        QCOMPARE(stored.innerValue, 20.0);
        QCOMPARE(stored.sumServ, sumServ);
        QVERIFY2(payments() == booked, qPrintable(describe(payments())));
        // A charge paid at once leaves the service's balance where it was.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT coalesce(sum(Suma), 0) FROM Payments WHERE idDost = ?"),
                         { ExternalService })
                     .toDouble(),
            payNow ? 0.0 : sumServ);
    }

    void priceQuestions_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("innerValue");
        QTest::addColumn<QString>("toService");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("stored");

        const Answers yes { true };
        const Answers no { false };
        // With a zero price the comparison is not made, though 0 is less than 60.
        QTest::newRow("zero price, no") << ExternalOrder << "0"
                                        << "20"
                                        << "40" << no << QStringList { ZeroQuestion } << false;
        QTest::newRow("zero price, yes") << ExternalOrder << "0"
                                         << "20"
                                         << "40" << yes << QStringList { ZeroQuestion } << true;
        QTest::newRow("below value plus service, no") << ExternalOrder << "50"
                                                      << "20"
                                                      << "40" << no << QStringList { LessQuestion } << false;
        QTest::newRow("below value plus service, yes") << ExternalOrder << "50"
                                                       << "20"
                                                       << "40" << yes << QStringList { LessQuestion } << true;
        // The comparison is strict: 60 against 20 + 40 raises nothing, while 59,99 in the next row
        // is enough to raise the question.
        QTest::newRow("equal to value plus service") << ExternalOrder << "60"
                                                     << "20"
                                                     << "40" << Answers {} << QStringList {} << true;
        QTest::newRow("one stotinka below") << ExternalOrder << "59,99"
                                            << "20"
                                            << "40" << yes << QStringList { LessQuestion } << true;
        // 0.1 + 0.2 is a hair above 0.3 as doubles; in leva it is exactly 0,30.
        QTest::newRow("stotinki adding up") << ExternalOrder << "0,3"
                                            << "0,1"
                                            << "0,2" << Answers {} << QStringList {} << true;
        // No external amount is typed here, so 45 is compared with the repair value of 50 alone.
        QTest::newRow("own service, below value") << OwnOrder << "45"
                                                  << "50" << QString() << no << QStringList { LessQuestion } << false;
    }

    void priceQuestions()
    {
        QFETCH(qlonglong, id);
        QFETCH(QString, price);
        QFETCH(QString, innerValue);
        QFETCH(QString, toService);
        QFETCH(Answers, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, stored);

        for (const bool a : answers)
            m_fx.prompt()->answer(a ? Prompt::Answer::Yes : Prompt::Answer::No);
        frmOtchet w(m_db);
        w.prepare(order(id));
        QVERIFY(WindowFixture::showActive(w));
        type(child<QDoubleSpinBox>(w, "eInnerValue"), innerValue);
        if (!toService.isEmpty())
            type(child<QDoubleSpinBox>(w, "toService"), toService);
        type(child<QDoubleSpinBox>(w, "eSuma"), price);
        click(w, "btnRec");

        // The whole list is compared, so a zero price accepted with yes must not lead on to the
        // second question.
        QCOMPARE(m_fx.prompt()->texts(), asked);
        for (const ScriptedPrompt::Call &call : m_fx.prompt()->calls()) {
            QCOMPARE(call.kind, ScriptedPrompt::Kind::Question);
            QCOMPARE(call.icon, Prompt::Icon::Question);
            QCOMPARE(call.caption, QStringLiteral("Съобщение"));
        }
        // An answer left over would mean that an expected question did not come.
        QCOMPARE(m_fx.prompt()->unusedAnswers(), 0);
        QCOMPARE(order(id).ready, stored);
        QCOMPARE(w.isVisible(), !stored);
        // After a no, the window stays open with the focus on the price, nothing is booked, and
        // the order keeps the Suma that init gave it.
        if (!stored) {
            QCOMPARE(focusName(), QStringLiteral("eSuma"));
            QVERIFY(payments().isEmpty());
            QCOMPARE(order(id).suma, id == OwnOrder ? 45.0 : 50.0);
        }
    }

    void noteIsReplaced_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("edited") << QStringLiteral("  Клиентът ще се обади ") << QStringLiteral("Клиентът ще се обади");
        QTest::newRow("cleared") << QString() << QString();
        QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
    }

    void noteIsReplaced()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        frmOtchet w(m_db);
        w.prepare(order(OwnOrder));
        w.show();
        type(child<QLineEdit>(w, "eNote"), typed);
        click(w, "btnRec");
        // The order begins with a note, so an empty result shows that clearing was stored and not
        // passed over. QCOMPARE counts null and empty strings as equal, so either form will do.
        QCOMPARE(order(OwnOrder).porNote, kept);
    }

    void runIsModal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Запис") << QStringLiteral("btnRec") << true;
        QTest::newRow("Отказ") << QStringLiteral("btnCancel") << false;
        QTest::newRow("Escape") << QString() << false;
    }

    void runIsModal()
    {
        QFETCH(QString, how);
        QFETCH(bool, stored);
        frmOtchet w(m_db);
        bool ran = false;
        // run blocks until the window closes, so the input is queued beforehand and plays while
        // the window is open. The lambda has to close the window on each path, or run would not
        // return.
        QTimer::singleShot(0, this, [&] {
            // Kept in a flag and checked after run, because a failed check in here would leave the
            // lambda before the window is closed.
            ran = QApplication::activeModalWidget() == &w;
            type(child<QDoubleSpinBox>(w, "toService"), QStringLiteral("30"));
            if (how.isEmpty())
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                QTest::mouseClick(w.findChild<QPushButton *>(how), Qt::LeftButton);
        });
        QCOMPARE(w.run(order(ExternalOrder)), stored);
        QVERIFY(ran);
        QCOMPARE(order(ExternalOrder).ready, stored);
        // The way of paying is left at deferred, so a stored report books the charge of 30 and
        // nothing else.
        QCOMPARE(payments().size(), stored ? 1 : 0);
    }

    // Storing is all or nothing: a failure on the way leaves the order not
    // ready and the services' account untouched, and the window open.
    void failureStoresNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("order update fails") << QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON serv_orders BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // Refuses negative amounts alone, so the charge of 30 goes in before the payment of -30
        // fails. Writes that had succeeded then have to be undone as well.
        QTest::newRow("payment row fails") << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Payments WHEN "
                                                             "NEW.Suma < 0 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    void failureStoresNothing()
    {
        QFETCH(QString, trigger);
        m_db.exec(trigger);
        frmOtchet w(m_db);
        w.prepare(order(ExternalOrder));
        w.show();
        type(child<QDoubleSpinBox>(w, "toService"), QStringLiteral("30"));
        // Chooses payment at once; without it the second trigger would have no negative row to
        // refuse.
        QTest::keyClick(child<QComboBox>(w, "cmbPay"), Qt::Key_Down);
        type(child<QDoubleSpinBox>(w, "eSuma"), QStringLiteral("80"));
        // save is called directly and not through a click, because Qt does not support exceptions
        // passing through its event handling.
        QVERIFY_THROWS_EXCEPTION(StoreError, w.save());
        QVERIFY(w.isVisible());
        QVERIFY(!order(ExternalOrder).ready);
        QCOMPARE(order(ExternalOrder).suma, 50.0);
        QVERIFY(payments().isEmpty());
        // SQLite does not nest transactions, so one left open would stand in the way of the next
        // save.
        QVERIFY(!m_db.inTransaction());
    }
};

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(TestReport)
#include "test_report.moc"
