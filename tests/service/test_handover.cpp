/*
 * Runs the hand-over window on two finished, unpaid orders and checks what is proposed, asked,
 * stored and listed afterwards. The tests load an order, pass it to prepare() or run(), and work
 * the window with real key presses, so it has to be shown and active before keys are sent. An
 * order is then loaded again, and the register's filters show whether it has moved from the
 * waiting list to the handed-over one. The clock stands still for the whole run, because the
 * payment date and the register's period are both compared with the same day.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "service/OrderRegister.h"
#include "service/ServiceOrder.h"
#include "service/frmPayServ.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr qlonglong PricedOrder = 21; // reported with a price of 80
constexpr qlonglong FreeOrder = 22; // reported with a price of 0 (a warranty refusal)

// Serves as the clock's date, the expected payment date and both ends of the register's period, so
// these agree by construction.
const QDate Today(2026, 3, 14);

// Besides being an expected text, this tells save() which of the recorded prompts has to carry the
// warning icon.
const QString NegativeWarning = QStringLiteral("Не може да въвеждате отрицателна стойност!");
const QString DifferentQuestion = QStringLiteral("Въведената цена е различна от обявената!\rЖелаете ли да продължите?");

} // namespace

class TestHandOver : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    // Loads afresh on each call, so a copy taken before the window acts can be compared with one
    // taken after. The order must exist.
    ServiceOrder order(qlonglong id)
    {
        const std::optional<ServiceOrder> o = ServiceOrder::load(m_db, id);
        Q_ASSERT(o);
        return *o;
    }

    // Found by object name, so renaming the control in the window breaks these tests.
    static QDoubleSpinBox *amount(QWidget &w) { return w.findChild<QDoubleSpinBox *>(QStringLiteral("eSuma")); }

    // The order numbers a register filter lists.
    QList<qlonglong> listed(OrderRegister::Filter filter)
    {
        // The position of the number column is looked up by its key, which keeps the test
        // independent of the order of the columns.
        const QList<GridColumn> columns = OrderRegister::columns();
        int key = -1;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).key == QLatin1String("idPor"))
                key = c;
        }
        Q_ASSERT(key >= 0);
        // With Today at both ends the period is a single day, so an order counts as handed over
        // only if it was paid on that day.
        const GridRows rows = OrderRegister::byFilter(m_db, filter, Today, Today);
        QList<qlonglong> ids;
        for (int r = 0; r < rows.rowCount(); ++r)
            ids << rows.at(r, key).toLongLong();
        return ids;
    }

private slots:
    void initTestCase() { Clock::set(QDateTime(Today, QTime(16, 40))); }
    void cleanupTestCase() { Clock::reset(); }

    void init()
    {
        QVERIFY(m_fx.init());
        // Both orders start ready and unpaid, which places them among those waiting to be handed
        // over. They differ only in number, price and status.
        auto add = [this](qlonglong id, double suma, int status) {
            m_db.insert(QStringLiteral("serv_orders"),
                { { QStringLiteral("idPor"), id }, { QStringLiteral("PorDate"), QDate(2026, 3, 2) },
                    { QStringLiteral("ReadyDate"), QDate(2026, 3, 10) },
                    { QStringLiteral("ClientNames"), QStringLiteral("Калин Стоев") },
                    { QStringLiteral("Art"), QStringLiteral("ПРАХОСМУКАЧКА GAMMA 3") },
                    { QStringLiteral("Suma"), suma }, { QStringLiteral("idService"), 0 },
                    { QStringLiteral("status"), status }, { QStringLiteral("ready"), true },
                    { QStringLiteral("payed"), false } });
        };
        add(PricedOrder, 80, 1);
        add(FreeOrder, 0, 4);
    }

    void cleanup() { m_fx.cleanup(); }

    void proposesThePriceReadyToOverwrite()
    {
        frmPayServ w(m_db);
        QCOMPARE(w.windowTitle(), QStringLiteral("Издаване и плащане "));
        w.prepare(order(PricedOrder));
        // Selection and focus are checked next, and both depend on a window that is shown and
        // active.
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(WindowFixture::control<QLabel>(w, "lPorNo")->text(), QStringLiteral("21"));
        QCOMPARE(WindowFixture::control<QLabel>(w, "lClientNames")->text(), QStringLiteral("Калин Стоев"));
        QCOMPARE(amount(w)->value(), 80.0);
        QCOMPARE(amount(w)->text(), QStringLiteral("80,00"));
        QVERIFY(amount(w)->alignment() & Qt::AlignRight);
        // The whole proposal must be selected; otherwise typed digits would be mixed into "80,00".
        QCOMPARE(amount(w)->findChild<QLineEdit *>()->selectedText(), QStringLiteral("80,00"));
        QVERIFY(amount(w)->hasFocus());
        QVERIFY(WindowFixture::control<QPushButton>(w, "btnRec")->isDefault());

        // Typing replaces the proposal rather than adding to it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("75"));
        QCOMPARE(amount(w)->value(), 75.0);
    }

    // The order's texts are shown as typed, markup and all.
    void recordTextIsShownAsTyped()
    {
        const QString art = QStringLiteral("<b>ПРАХОСМУКАЧКА</b> <a href=\"x\">GAMMA</a>");
        const QString client = QStringLiteral("<h1>Калин</h1> Стоев");
        // Changed in the table before the order is loaded, so the markup takes the same way into
        // the window as any stored text.
        m_db.update(QStringLiteral("serv_orders"),
            { { QStringLiteral("Art"), art }, { QStringLiteral("ClientNames"), client } }, QStringLiteral("idPor = ?"),
            { PricedOrder });
        frmPayServ w(m_db);
        w.prepare(order(PricedOrder));
        QVERIFY(WindowFixture::showActive(w));
        for (const auto &[name, text] : QList<std::pair<const char *, QString>> {
                 { "lPorNo", QStringLiteral("21") }, { "lArt", art }, { "lClientNames", client } }) {
            auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
            QCOMPARE(label->text(), text);
            // text() returns the source even if the label renders it as markup. The selection
            // covers the displayed characters, so with rich text the tags would be lacking and the
            // comparison would fail. The label must also allow its text to be selected.
            label->setSelection(0, int(text.size()));
            QCOMPARE(label->selectedText(), text);
        }
        QStringList captions;
        for (const QLabel *label : w.findChildren<QLabel *>())
            captions << label->text();
        QVERIFY(captions.contains(QStringLiteral("Поръчка №:")));
        QVERIFY(captions.contains(QStringLiteral("Уред:")));
        QVERIFY(!captions.contains(QStringLiteral("Апарат:")));
    }

    void save_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QString>("typed"); // empty: the proposal is left as it is
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("stored");
        // Counts only for stored rows; after a refusal the amount is compared with the original
        // proposal instead.
        QTest::addColumn<double>("paid");

        QTest::newRow("proposed amount") << PricedOrder << QString() << true << QStringList() << true << 80.0;
        // The comparison is by value: "80" typed over "80,00" is no different price, so nothing is
        // asked.
        QTest::newRow("same amount retyped") << PricedOrder << "80" << true << QStringList() << true << 80.0;
        // 65,50 differs from the announced 80, and Yes stores the typed amount, not the announced
        // one.
        QTest::newRow("lower amount, yes")
            << PricedOrder << "65,50" << true << QStringList { DifferentQuestion } << true << 65.5;
        QTest::newRow("higher amount, no")
            << PricedOrder << "95" << false << QStringList { DifferentQuestion } << false << 0.0;
        // A negative amount is refused with a warning alone. The question about a different price
        // must not follow, although -5 also differs from 80.
        QTest::newRow("negative") << PricedOrder << "-5" << true << QStringList { NegativeWarning } << false << 0.0;
        // Zero is valid when it is the announced price, so a free order is handed over without a
        // question.
        QTest::newRow("zero as proposed") << FreeOrder << "0" << true << QStringList() << true << 0.0;
        QTest::newRow("something for a free repair, yes")
            << FreeOrder << "10" << true << QStringList { DifferentQuestion } << true << 10.0;
    }

    void save()
    {
        QFETCH(qlonglong, id);
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(QStringList, told);
        QFETCH(bool, stored);
        QFETCH(double, paid);

        // Queued for each row, even where no question is expected; whether one was asked is
        // settled by comparing the texts below.
        m_fx.prompt()->answer(answer ? Prompt::Answer::Yes : Prompt::Answer::No);
        const ServiceOrder before = order(id);
        const double proposed = before.suma;
        frmPayServ w(m_db);
        // The order is loaded a second time for the window, leaving "before" as an untouched
        // record for the comparison.
        w.prepare(order(id));
        QVERIFY(WindowFixture::showActive(w));
        if (!typed.isEmpty())
            QTest::keyClicks(amount(w), typed);
        // Enter runs "Запис".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QCOMPARE(m_fx.prompt()->texts(), told);
        for (const ScriptedPrompt::Call &call : m_fx.prompt()->calls()) {
            QCOMPARE(call.caption, QStringLiteral("Съобщение"));
            QCOMPARE(call.icon, call.text == NegativeWarning ? Prompt::Icon::Warning : Prompt::Icon::Question);
        }

        const ServiceOrder after = order(id);
        QCOMPARE(after.payed, stored);
        // The window closes only after a successful save; after a refusal or a No it stays open
        // for another try.
        QCOMPARE(w.isVisible(), !stored);
        QVERIFY(after.ready);
        // Handing over changes the payment data, not the outcome of the repair.
        QVERIFY(after.status == before.status);
        if (stored) {
            QCOMPARE(after.suma, paid);
            QCOMPARE(after.payDate, Today);
            // A paid order has to leave one list and appear in the other; a refused one must still
            // be waiting.
            QVERIFY(!listed(OrderRegister::Filter::ReadyNotHandedOver).contains(id));
            QVERIFY(listed(OrderRegister::Filter::HandedOverForPeriod).contains(id));
        } else {
            QCOMPARE(after.suma, proposed);
            QVERIFY(after.payDate.isNull());
            // The proposal is back, whole, for the next try.
            QCOMPARE(amount(w)->value(), proposed);
            QCOMPARE(amount(w)->findChild<QLineEdit *>()->selectedText(), amount(w)->text());
            QVERIFY(amount(w)->hasFocus());
            QVERIFY(listed(OrderRegister::Filter::ReadyNotHandedOver).contains(id));
        }
        // The amount is kept in the order itself, and no row may be added to Payments.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM Payments")).toInt(), 0);
    }

    void runIsModal_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void runIsModal()
    {
        QFETCH(int, key);
        QFETCH(bool, stored);
        frmPayServ w(m_db);
        bool ran = false;
        // run() blocks until the window closes, so the key press is scheduled beforehand and fires
        // once the window's own event loop is running.
        QTimer::singleShot(0, this, [&] {
            // Recorded here and checked after run() returns; it becomes true only if this window
            // is the active modal one at that moment.
            ran = QApplication::activeModalWidget() == &w;
            QTest::keyClick(&w, Qt::Key(key));
        });
        // Enter accepts the unchanged proposal of 80 and gives true, Escape gives false. Neither
        // may raise a question.
        QCOMPARE(w.run(order(PricedOrder)), stored);
        QVERIFY(ran);
        QCOMPARE(order(PricedOrder).payed, stored);
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }
};

QTEST_MAIN(TestHandOver)
#include "test_handover.moc"
