/*
 * Qt Test suite for an account of charges from services and payments to them: first the queries
 * and texts of Liabilities on their own, then the srTransact window driven by keys, clicks and
 * actions. Before each test the database gets two services and the five rows of Account, and the
 * clock stands at 14.03.2026 10:15:30 unless a test moves it, so expected rows and balances are
 * plain literals. Window tests typically pick a service, run the report, open the payment panel,
 * type, and compare grid, balance, focus and stored rows. Prompts are scripted, and an answer must
 * be queued before the key or click that raises the question. Stored rows, workbook and printed
 * page are read back by separate programs.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "grid/GridModel.h"
#include "grid/GridPrinter.h"
#include "grid/GridView.h"
#include "service/Liabilities.h"
#include "service/srTransact.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// init() inserts the two services under these ids. The own service is expected under id 0, which
// is why the data tables below need -1, not 0, to mean every service.
constexpr qlonglong South = 3; // "Сервиз Юг"
constexpr qlonglong Electro = 5; // "Ел Сервиз": after South in the table, before it by name
const QString SouthName = QStringLiteral("Сервиз Юг");
const QString ElectroName = QStringLiteral("Ел Сервиз");
const QString OwnName = QStringLiteral("Собствен сервиз");
// The last entry of the service choice. choose() looks it up by exact text, so the blanks and
// dashes count.
const QString All = QStringLiteral(" ---  всички сервизи --- ");

// What the operator is told when a payment is saved: NotPositive is expected as an error, NoReason
// as a warning and Confirm as a question.
const QString NotPositive = QStringLiteral("Моля въведете положително число!");
const QString NoReason = QStringLiteral("Моля въведете основание за транзакцията на сумата!");
const QString Confirm = QStringLiteral("Моля потвърдете транзакцията!");

// The account as the fixture books it, in the order of the ids 1 to 5.
struct Booked {
    QDate data;
    // Plain ASCII, read as Latin-1 in init(), while the notes are Cyrillic and read as UTF-8.
    const char *chas;
    qlonglong service;
    // Signed: above zero is a charge by the service, below zero a payment to it. The balance is
    // the plain sum.
    double suma;
    const char *notes;
};
// Expected values throughout the tests derive from these rows: South owes 120 - 50 = 70, Electro
// 40 + 30 - 20 = 50, together 120. Only the February row lies before the month the window opens
// on, which is what tells a period total from a balance over all dates. Changing or reordering a
// row shifts ids, sums and lists in many tests.
const QList<Booked> Account = {
    { QDate(2026, 2, 10), "09:00:00", Electro, 40, "Сервизна поръчка No9/01.02.2026" },
    { QDate(2026, 3, 2), "11:20:00", South, 120, "Сервизна поръчка No13/01.03.2026" },
    { QDate(2026, 3, 3), "12:00:00", Electro, 30, "Сервизна поръчка No14/02.03.2026" },
    { QDate(2026, 3, 5), "16:45:00", South, -50, "в брой" },
    { QDate(2026, 3, 9), "10:00:00", Electro, -20, "по сметка" },
};

// The focused control as the window names it (a spin box's inner line edit
// counts as the spin box).
QString focusName()
{
    // Climbs from the focused widget to the first ancestor with a name of its own; names beginning
    // with "qt_" are Qt's internal ones. With no focus at all the loop ends at once and the result
    // is empty.
    QWidget *w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// QTest::keyClicks types Latin-1 only; the operator types Cyrillic.
void typeText(QWidget *widget, const QString &text)
{
    // The text carried by the event is what a line edit inserts. The key code is derived from the
    // upper-case letter, as Qt does for letter keys, and no modifier is sent even for capitals.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Each view row of a list as the operator reads it: a group header's text, or
// the shown cells joined by '|'.
QStringList shown(const GridView *grid)
{
    // Reads the model, not the pixels, but only through the columns the view shows, so the hidden
    // service name never appears as a cell. The unused one of the two money columns leaves an
    // empty cell: a charge reads "120,00||EUR", a payment "|50,00|EUR".
    const GridModel *model = grid->gridModel();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Group headers are rows of the model too, so the line count is data rows plus groups.
        if (model->isGroupRow(row)) {
            lines << QStringLiteral("# ") + model->groupText(row);
            continue;
        }
        QStringList cells;
        for (int column : grid->shownColumns())
            cells << model->displayText(row, column);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// Reduces a result to its ids in the order the query returned them, so a comparison checks the
// order as well as the selection.
QList<qlonglong> ids(const GridRows &rows)
{
    QList<qlonglong> list;
    for (int r = 0; r < rows.rowCount(); ++r)
        list << rows.at(r, Liabilities::Id).toLongLong();
    return list;
}

// The rows of the first sheet of a workbook as openpyxl reads them.
const char *const SheetReader = R"(
import json, sys, datetime, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = []
for row in sheet.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date)):
            v = v.strftime('%Y-%m-%d')
        cells.append('' if v is None else str(v))
    rows.append('|'.join(cells).rstrip('|'))
print(json.dumps(rows, ensure_ascii=False))
)";

// Runs SheetReader on the workbook and returns one string per sheet row, cells joined by '|'.
// Empty cells at the end of a row are stripped, so a group header with text in its first cell only
// compares as bare text. Dates come back as yyyy-MM-dd only if the workbook holds real dates, and
// numbers without currency or padding.
QStringList readSheet(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(SheetReader), path });
    // False also when the interpreter could not be started. The script's error output goes to the
    // test log, and the empty list makes the caller's comparisons fail without reading out of
    // range, since they use value().
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    QStringList rows;
    // One line of JSON carries the rows, so Cyrillic text and cell contents need no splitting or
    // quoting here.
    for (const QJsonValue &v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows << v.toString();
    return rows;
}

} // namespace

using Lines = QStringList;

// QTest runs the private slots as tests, with init() and cleanup() around each one and around each
// row of its data table. A slot ending in _data only fills the table for the slot of the same
// name, whose QFETCH names and types must match the added columns.
class TestTransact : public QObject {
    Q_OBJECT

private:
    // Has to stay declared before m_db: members are initialised in order of declaration, and the
    // reference below is taken from this object.
    WindowFixture m_fx;
    // Bound once, when the test object is built, while m_fx.init() runs before every test. The
    // suite thus relies on db() naming the same object throughout.
    Database &m_db = m_fx.db();

    template <typename T> static T *child(QWidget &w, const char *name) { return WindowFixture::control<T>(w, name); }

    static QAction *action(QWidget &w, const char *name) { return child<QAction>(w, name); }

    // Picks a service as the operator would and runs "Справка".
    static void choose(srTransact &w, const QString &service, const QDate &from = {})
    {
        auto *combo = child<QComboBox>(w, "cmbService");
        const int index = combo->findText(service);
        QVERIFY2(index >= 0, qPrintable(service));
        combo->setCurrentIndex(index);
        if (from.isValid())
            child<QDateEdit>(w, "dtFrom")->setDate(from);
        // The report is enabled only when the controls differ from the list shown. Choosing the
        // service that is already listed, with no new date, therefore fails here instead of
        // showing up later as a puzzling list.
        QVERIFY(action(w, "btnReport")->isEnabled());
        action(w, "btnReport")->trigger();
    }

    // The id, date, time, service, amount, reason and currency of every row,
    // read by the independent command-line tool from the file.
    QStringList stored(const QString &where = QString())
    {
        // The optional WHERE clause lands between table name and ORDER BY. Tests use "id > 5" to
        // get just the rows added after the five of Account.
        const QString out = Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(),
            QStringLiteral("SELECT id, Data, Chas, idDost, Suma, Notes, idVal FROM Payments %1 ORDER BY id;")
                .arg(where));
        // Without SkipEmptyParts an empty output would give one empty string, and the final line
        // break an extra entry.
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Asks through the tests' own connection. It stays at 5, the size of Account, as long as
    // nothing is booked.
    int paymentCount() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM Payments")).toInt(); }

    // Types over the old amount. An empty string stands for an amount that was wiped and never
    // typed, which is not the same input as "0" though both must be refused.
    static void typeAmount(srTransact &w, const QString &amount)
    {
        auto *sum = child<QDoubleSpinBox>(w, "eSum");
        sum->setFocus();
        // Selecting first makes the typed digits replace "0,00" instead of being inserted into it.
        sum->selectAll();
        if (amount.isEmpty())
            QTest::keyClick(sum, Qt::Key_Delete);
        else
            QTest::keyClicks(sum, amount);
    }

    // Clears the field with Delete before typing, because an empty reason sends no keys and would
    // otherwise leave the earlier text in place.
    static void typeReason(srTransact &w, const QString &reason)
    {
        auto *notes = child<QLineEdit>(w, "eNotes");
        notes->setFocus();
        notes->selectAll();
        QTest::keyClick(notes, Qt::Key_Delete);
        typeText(notes, reason);
    }

    // The commands and areas that a payment being typed locks.
    static void verifyLocked(srTransact &w, bool locked)
    {
        for (const char *name : { "btnReport", "btnTransact", "btnPrint", "btnExport", "btnExit" }) {
            // Tested only while locked. After unlocking, the state of a command depends on the
            // list and the choice: the report, for example, stays disabled while the list is up to
            // date.
            if (locked)
                QVERIFY2(!action(w, name)->isEnabled(), name);
        }
        QCOMPARE(child<QWidget>(w, "ToolBar")->isEnabled(), !locked);
        QCOMPARE(child<QWidget>(w, "TopPanel")->isEnabled(), !locked);
        QCOMPARE(child<QWidget>(w, "cxGrid")->isEnabled(), !locked);
        QCOMPARE(child<QFrame>(w, "TransactPanel")->isVisible(), locked);
        QCOMPARE(w.isTransacting(), locked);
    }

private slots:
    // Decides what "today" and "this month" mean in the tests: the period opens as 01.03.2026 to
    // 14.03.2026, later dates are in the future, and a payment is stamped 10:15:30. It is set
    // once, not per test.
    void initTestCase() { Clock::set(QDateTime(QDate(2026, 3, 14), QTime(10, 15, 30))); }
    void cleanupTestCase() { Clock::reset(); }

    // Builds the same starting data for every test and data row, so a test may delete or add
    // payments freely.
    void init()
    {
        QVERIFY(m_fx.init());
        m_db.insert(
            QStringLiteral("Services"), { { QStringLiteral("id"), South }, { QStringLiteral("Name"), SouthName } });
        m_db.insert(
            QStringLiteral("Services"), { { QStringLiteral("id"), Electro }, { QStringLiteral("Name"), ElectroName } });
        // No id is given, so the ids 1 to 5 come from the order of insertion, and the next payment
        // booked gets 6. Several tests compare with that number.
        for (const Booked &b : Account)
            m_db.insert(QStringLiteral("Payments"),
                { { QStringLiteral("Data"), b.data }, { QStringLiteral("Chas"), QString::fromLatin1(b.chas) },
                    { QStringLiteral("idDost"), b.service }, { QStringLiteral("Suma"), b.suma },
                    { QStringLiteral("Notes"), QString::fromUtf8(b.notes) } });
    }

    void cleanup() { m_fx.cleanup(); }

    // ---- the account without the window ----

    void columnsOfTheList()
    {
        GridView grid;
        grid.setColumns(Liabilities::columns());
        QStringList captions;
        for (int column : grid.shownColumns())
            captions << grid.gridModel()->column(column).caption;
        QCOMPARE(captions, (QStringList { "Дата", "Час", "Задължение", "Изплатени", "Валута", "Основание" }));
        const GridColumn &service = grid.gridModel()->column(Liabilities::ServiceName);
        QCOMPARE(service.key, QString::fromLatin1(Liabilities::ServiceKey));
        QVERIFY(!service.visible);
        QCOMPARE(grid.gridModel()->column(Liabilities::Charged).kind, GridKind::Money);
        QCOMPARE(grid.gridModel()->column(Liabilities::Paid).kind, GridKind::Money);
    }

    // The own service comes first with id 0, then the others by id. By name "Ел Сервиз" would
    // stand before "Сервиз Юг", so the expected order tells the two sortings apart.
    void servicesInTableOrder()
    {
        QStringList listed;
        for (const Liabilities::Service &s : Liabilities::services(m_db))
            listed << QStringLiteral("%1 %2").arg(s.id).arg(s.name);
        QCOMPARE(listed, (QStringList { "0 " + OwnName, "3 " + SouthName, "5 " + ElectroName }));
    }

    // Dates of Account against the period: from 01.03 the February row 1 drops out and Electro
    // keeps 3 and 5, while an invalid first date means no lower limit and brings 1 back. The
    // period 03.03 to 05.03 returns rows 3 and 4, which lie exactly on its two ends.
    void rowsOfServiceAndPeriod_data()
    {
        QTest::addColumn<qlonglong>("service"); // -1: every service
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<qlonglong>>("ids");
        const QDate march1(2026, 3, 1), today(2026, 3, 14);
        QTest::newRow("one service, this month") << South << march1 << today << QList<qlonglong> { 2, 4 };
        QTest::newRow("older month left out") << Electro << march1 << today << QList<qlonglong> { 3, 5 };
        QTest::newRow("no first date") << Electro << QDate() << today << QList<qlonglong> { 1, 3, 5 };
        QTest::newRow("every service") << qlonglong(-1) << QDate(2026, 2, 1) << today
                                       << QList<qlonglong> { 1, 2, 3, 4, 5 };
        QTest::newRow("both ends belong to the period")
            << qlonglong(-1) << QDate(2026, 3, 3) << QDate(2026, 3, 5) << QList<qlonglong> { 3, 4 };
        QTest::newRow("a service without rows") << qlonglong(0) << QDate() << today << QList<qlonglong> {};
    }

    void rowsOfServiceAndPeriod()
    {
        QFETCH(qlonglong, service);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<qlonglong>, ids);
        // A table column cannot easily leave a value out, so -1 is turned into "no service chosen"
        // here. Service 0 is a real id and has to pass as a choice.
        const std::optional<qlonglong> chosen = service >= 0 ? std::optional<qlonglong>(service) : std::nullopt;
        // The leading :: is needed because QFETCH has just declared a local variable with the name
        // of the helper function.
        QCOMPARE(::ids(Liabilities::rows(m_db, chosen, from, to)), ids);
    }

    // The stored amount is split by sign into two cells and the other cell stays null, not 0. -50
    // gives Paid 50 with the sign dropped, 0.01 is already a charge, and 0 falls on the paid side.
    void chargeOrPaymentColumn_data()
    {
        QTest::addColumn<double>("suma");
        QTest::addColumn<QVariant>("charged");
        QTest::addColumn<QVariant>("paid");
        QTest::newRow("charge") << 120.0 << QVariant(120.0) << QVariant();
        QTest::newRow("payment") << -50.0 << QVariant() << QVariant(50.0);
        QTest::newRow("zero counts as paid") << 0.0 << QVariant() << QVariant(0.0);
        QTest::newRow("one stotinka charged") << 0.01 << QVariant(0.01) << QVariant();
    }

    void chargeOrPaymentColumn()
    {
        QFETCH(double, suma);
        QFETCH(QVariant, charged);
        QFETCH(QVariant, paid);
        // Leaves the inserted row as the only one, so row 0 of the result is certain to be it.
        m_db.exec(QStringLiteral("DELETE FROM Payments"));
        // The time is stored from a QTime here, while init() stores text. It must still come back
        // as the text "08:05:00", with leading zeros.
        const qlonglong id = m_db.insert(QStringLiteral("Payments"),
            { { QStringLiteral("Data"), QDate(2026, 3, 7) }, { QStringLiteral("Chas"), QTime(8, 5, 0) },
                { QStringLiteral("idDost"), South }, { QStringLiteral("Suma"), suma },
                { QStringLiteral("Notes"), QStringLiteral("х") } });
        const GridRows rows = Liabilities::rows(m_db, South, QDate(), QDate(2026, 3, 14));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.at(0, Liabilities::Charged), charged);
        QCOMPARE(rows.at(0, Liabilities::Paid), paid);
        QCOMPARE(rows.at(0, Liabilities::Data).toDate(), QDate(2026, 3, 7));
        QCOMPARE(rows.at(0, Liabilities::Chas).toString(), QStringLiteral("08:05:00"));
        QCOMPARE(rows.at(0, Liabilities::ServiceName).toString(), SouthName);
        // One row read on its own has the same cells.
        const QVariantList one = Liabilities::row(m_db, id);
        QCOMPARE(one.size(), qsizetype(Liabilities::ColumnCount));
        // Holds row() and rows() together cell by cell, so a column changed in one of them but not
        // in the other is noticed.
        for (int c = 0; c < one.size(); ++c)
            QCOMPARE(one.at(c), rows.at(0, c));
    }

    // The balance takes no period. Electro gives 50 because the 40 of February counts; the rows of
    // March alone would give 30 - 20 = 10. An unknown service gives 0, like one without rows.
    void balanceOverAllDates_data()
    {
        QTest::addColumn<qlonglong>("service"); // -1: every service
        QTest::addColumn<double>("balance");
        QTest::newRow("charge 120, paid 50") << South << 70.0;
        QTest::newRow("an older charge counts") << Electro << 50.0;
        QTest::newRow("every service") << qlonglong(-1) << 120.0;
        QTest::newRow("no rows") << qlonglong(0) << 0.0;
        QTest::newRow("no such service") << qlonglong(99) << 0.0;
    }

    void balanceOverAllDates()
    {
        QFETCH(qlonglong, service);
        QFETCH(double, balance);
        const std::optional<qlonglong> chosen = service >= 0 ? std::optional<qlonglong>(service) : std::nullopt;
        QCOMPARE(Liabilities::balance(m_db, chosen), balance);
    }

    // Summing over no rows has to end in a number, not in a null value or an error.
    void balanceOfAnEmptyAccount()
    {
        m_db.exec(QStringLiteral("DELETE FROM Payments"));
        QCOMPARE(Liabilities::balance(m_db, std::nullopt), 0.0);
    }

    // The caller passes a positive amount and the row holds it negated. In the second row the
    // reason has 48 + 5 = 53 letters; the first 50 stay, so of the last word only two letters are
    // left. The limit counts characters, not bytes, as a Cyrillic letter takes two bytes in UTF-8.
    void paymentIsStoredNegative_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("row"); // as the command-line tool prints it
        QTest::newRow("cash") << 50.0 << QStringLiteral("в брой")
                              << QStringLiteral("6|2026-03-14|10:15:30|3|-50.0|в брой|1");
        QTest::newRow("reason cut to 50")
            << 12.35 << QString(48, QChar(0x0431)) + QStringLiteral("краят")
            << QStringLiteral("6|2026-03-14|10:15:30|3|-12.35|") + QString(48, QChar(0x0431)) + QStringLiteral("кр|1");
    }

    void paymentIsStoredNegative()
    {
        QFETCH(double, amount);
        QFETCH(QString, notes);
        QFETCH(QString, row);
        const qlonglong id = Liabilities::pay(m_db, South, amount, notes, QDate(2026, 3, 14), QTime(10, 15, 30));
        // The returned id is that of the new row, the sixth.
        QCOMPARE(id, qlonglong(6));
        QCOMPARE(stored(QStringLiteral("WHERE id = 6")), QStringList { row });
        // The amount has to lower the balance by exactly itself: 70 - 50 = 20 and 70 - 12.35 =
        // 57.65.
        QCOMPARE(Liabilities::balance(m_db, South), 70.0 - amount);
    }

    // The text follows the service name in the group header, hence the blanks at its start. Halves
    // round away from zero: 0.125 becomes 0,13, where rounding halves to even would give 0,12. The
    // double nearest to 2.675 lies just below it, so 2,68 needs rounding that works on the decimal
    // value, not on the raw binary one.
    void groupSummary_data()
    {
        QTest::addColumn<double>("charged");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << 120.0 << 50.0 << QStringLiteral("      задължение: 120,00 €, изплатени 50,00 €");
        QTest::newRow("nothing") << 0.0 << 0.0 << QStringLiteral("      задължение: 0,00 €, изплатени 0,00 €");
        QTest::newRow("thousands grouped")
            << 1234.5 << 0.125 << QStringLiteral("      задължение: 1 234,50 €, изплатени 0,13 €");
        QTest::newRow("halves up") << 0.375 << 2.675 << QStringLiteral("      задължение: 0,38 €, изплатени 2,68 €");
    }

    void groupSummary()
    {
        QFETCH(double, charged);
        QFETCH(double, paid);
        QFETCH(QString, text);
        QCOMPARE(Liabilities::groupSummary(charged, paid), text);
    }

    // The amount is padded on the left to eight characters: "70,00" and "-5,50" have five and get
    // three blanks. "1 234 567,89" has twelve and is neither cut nor padded, so it touches the
    // colon. Without a first date the last line names only the end of the period.
    void printTitle_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one service") << SouthName << 70.0 << QDate(2026, 3, 1)
                                     << QStringList { SouthName, QString(),
                                            QStringLiteral("Oбщо задължение:   70,00 €; "),
                                            QStringLiteral(
                                                "Финансови операции за периода oт 01.03.2026 до 14.03.2026") };
        QTest::newRow("wider than eight")
            << All << 1234567.891 << QDate(2026, 1, 5)
            << QStringList { All, QString(), QStringLiteral("Oбщо задължение:1 234 567,89 €; "),
                   QStringLiteral("Финансови операции за периода oт 05.01.2026 до 14.03.2026") };
        QTest::newRow("overpaid, no first date")
            << SouthName << -5.5 << QDate()
            << QStringList { SouthName, QString(), QStringLiteral("Oбщо задължение:   -5,50 €; "),
                   QStringLiteral("Финансови операции за периода до 14.03.2026") };
    }

    void printTitle()
    {
        QFETCH(QString, service);
        QFETCH(double, balance);
        QFETCH(QDate, from);
        QFETCH(QStringList, lines);
        QCOMPARE(Liabilities::printTitle(service, balance, from, QDate(2026, 3, 14)), lines);
    }

    // ---- the window ----

    void opensOnThisMonthAndTheFirstService()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Задължения и плащания към доставчици"));
        QVERIFY(w.isModal());

        QStringList commands;
        for (const char *name : { "btnReport", "btnTransact", "btnPrint", "btnExport", "btnExit" })
            commands << action(w, name)->text();
        QCOMPARE(commands, (QStringList { "Справка", "Транзакция", "Печат", "Експорт", "Изход " }));
        QCOMPARE(action(w, "btnPrint")->toolTip(), QStringLiteral("Печат на таблицата"));
        QCOMPARE(action(w, "btnExport")->toolTip(), QStringLiteral("Експорт в Еxcel"));

        // Both dates derive from the clock set in initTestCase().
        QCOMPARE(child<QDateEdit>(w, "dtFrom")->date(), QDate(2026, 3, 1));
        QCOMPARE(child<QDateEdit>(w, "dtTo")->date(), QDate(2026, 3, 14));
        auto *combo = child<QComboBox>(w, "cmbService");
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        // Services in table order with the entry for all of them at the end. Other tests pick by
        // position: index 1 is South, index 2 Electro.
        QCOMPARE(entries, (QStringList { OwnName, SouthName, ElectroName, All }));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->maxVisibleItems(), 15);
        QVERIFY(!combo->isEditable());
        QCOMPARE(focusName(), QStringLiteral("cmbService"));

        // Loaded for the own service, which has no rows.
        QVERIFY(w.grid()->isEmpty());
        // Disabled because the list already matches the controls. A payment is possible at once,
        // since a single service is chosen.
        QVERIFY(!action(w, "btnReport")->isEnabled());
        QVERIFY(action(w, "btnTransact")->isEnabled());
        QVERIFY(child<QLineEdit>(w, "eBalance")->isReadOnly());
        QCOMPARE(child<QLineEdit>(w, "eBalance")->text(), QStringLiteral("0,00 €"));
        QCOMPARE(child<QLabel>(w, "lbBalance")->text(), QStringLiteral("Oбщо задължение:"));
        QVERIFY(!child<QFrame>(w, "TransactPanel")->isVisible());
        QVERIFY(child<QToolButton>(w, "btnToday1")->isVisible());
        QVERIFY(child<QToolButton>(w, "btnToday2")->isVisible());
    }

    // Header sums cover the listed rows, the balance covers all dates. For Electro in March the
    // header says 30 and 20 while the balance is 50; from 01.02 the header says 40 + 30 = 70 and
    // the balance is still 50. An invalid first date keeps the month the window opened on.
    void listsGroupedByService_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<double>("balanceValue");
        QTest::addColumn<bool>("transact");

        const QString south1 = QStringLiteral("02.03.2026|11:20:00|120,00||EUR|Сервизна поръчка No13/01.03.2026");
        const QString south2 = QStringLiteral("05.03.2026|16:45:00||50,00|EUR|в брой");
        const QString el1 = QStringLiteral("10.02.2026|09:00:00|40,00||EUR|Сервизна поръчка No9/01.02.2026");
        const QString el2 = QStringLiteral("03.03.2026|12:00:00|30,00||EUR|Сервизна поръчка No14/02.03.2026");
        const QString el3 = QStringLiteral("09.03.2026|10:00:00||20,00|EUR|по сметка");
        const QString southGroup = QStringLiteral("# Сервиз Юг      задължение: 120,00 €, изплатени 50,00 €");

        QTest::newRow("charge 120 and payment 50") << SouthName << QDate() << Lines { southGroup, south1, south2 }
                                                   << QStringLiteral("70,00 €") << 70.0 << true;
        QTest::newRow("this month only, balance of every date")
            << ElectroName << QDate()
            << Lines { QStringLiteral("# Ел Сервиз      задължение: 30,00 €, изплатени 20,00 €"), el2, el3 }
            << QStringLiteral("50,00 €") << 50.0 << true;
        QTest::newRow("a longer period") << ElectroName << QDate(2026, 2, 1)
                                         << Lines { QStringLiteral(
                                                        "# Ел Сервиз      задължение: 70,00 €, изплатени 20,00 €"),
                                                el1, el2, el3 }
                                         << QStringLiteral("50,00 €") << 50.0 << true;
        // Groups are sorted by name, so Electro precedes South here although the service choice
        // lists them the other way round. With no single service to pay to, a payment is disabled.
        QTest::newRow("every service, groups by name")
            << All << QDate(2026, 2, 1)
            << Lines { QStringLiteral("# Ел Сервиз      задължение: 70,00 €, изплатени 20,00 €"), el1, el2, el3,
                   southGroup, south1, south2 }
            << QStringLiteral("120,00 €") << 120.0 << false;
    }

    void listsGroupedByService()
    {
        QFETCH(QString, service);
        QFETCH(QDate, from);
        QFETCH(Lines, lines);
        QFETCH(QString, balance);
        QFETCH(double, balanceValue);
        QFETCH(bool, transact);

        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        // Attached before the report runs, so it watches the model while the rows are replaced.
        // Any broken model signal or index then counts as a test failure.
        QAbstractItemModelTester tester(w.grid()->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        choose(w, service, from);
        QCOMPARE(shown(w.grid()), lines);
        QCOMPARE(child<QLineEdit>(w, "eBalance")->text(), balance);
        // The window keeps the number beside the formatted text, and the two are checked
        // separately.
        QCOMPARE(w.balance(), balanceValue);
        QCOMPARE(action(w, "btnTransact")->isEnabled(), transact);
        QVERIFY(!action(w, "btnReport")->isEnabled());
        // The first row is current.
        QCOMPARE(w.grid()->currentSourceRow(), 0);
    }

    // Two rules meet here: no date goes past today, and the date just changed wins, dragging the
    // other along if the period would be reversed. They can chain: a first date of 20.04 snaps to
    // 14.03, which is after the second date of 10.03, so the second moves to 14.03 too. The button
    // rows pass an invalid date because the click supplies today.
    void dateRules_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("change"); // the date edit set, or the button clicked
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("expectFrom");
        QTest::addColumn<QDate>("expectTo");

        const QDate m1(2026, 3, 1), m5(2026, 3, 5), m10(2026, 3, 10), today(2026, 3, 14);
        QTest::newRow("second into the future snaps to today")
            << m1 << m10 << "dtTo" << QDate(2026, 3, 20) << m1 << today;
        QTest::newRow("second before the first pulls the first back")
            << m1 << m10 << "dtTo" << QDate(2026, 2, 20) << QDate(2026, 2, 20) << QDate(2026, 2, 20);
        QTest::newRow("second inside the period")
            << m1 << m10 << "dtTo" << QDate(2026, 3, 12) << m1 << QDate(2026, 3, 12);
        QTest::newRow("first after the second pulls the second along") << m1 << m5 << "dtFrom" << m10 << m10 << m10;
        QTest::newRow("first into the future snaps to today")
            << m1 << m10 << "dtFrom" << QDate(2026, 4, 20) << today << today;
        QTest::newRow("first inside the period")
            << m1 << m10 << "dtFrom" << QDate(2026, 3, 4) << QDate(2026, 3, 4) << m10;
        QTest::newRow("today beside the first") << QDate(2026, 2, 1) << m10 << "btnToday1" << QDate() << today << today;
        QTest::newRow("today beside the second")
            << QDate(2026, 2, 1) << m10 << "btnToday2" << QDate() << QDate(2026, 2, 1) << today;
    }

    void dateRules()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, change);
        QFETCH(QDate, date);
        QFETCH(QDate, expectFrom);
        QFETCH(QDate, expectTo);

        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        auto *dtFrom = child<QDateEdit>(w, "dtFrom");
        auto *dtTo = child<QDateEdit>(w, "dtTo");
        // The starting pairs all satisfy from <= to <= today, so no rule should act yet. The
        // comparisons make sure the case really starts from the intended period.
        dtFrom->setDate(from);
        dtTo->setDate(to);
        QCOMPARE(dtFrom->date(), from);
        QCOMPARE(dtTo->date(), to);
        // Running the report first disables the command, so finding it enabled at the end proves
        // that the date change did it.
        action(w, "btnReport")->trigger();
        QVERIFY(!action(w, "btnReport")->isEnabled());

        // The name in the table selects the kind of step: names with "btn" are buttons to click,
        // others are date edits to set.
        if (change.startsWith(QLatin1String("btn")))
            QTest::mouseClick(w.findChild<QToolButton *>(change), Qt::LeftButton);
        else
            w.findChild<QDateEdit *>(change)->setDate(date);
        QCOMPARE(dtFrom->date(), expectFrom);
        QCOMPARE(dtTo->date(), expectTo);
        QVERIFY(action(w, "btnReport")->isEnabled());
    }

    // Same rule as in dateRules(), but reached through the keyboard: the step up goes from 14.03
    // to 15.03 and is pulled back. The report is enabled afterwards even though the date ends
    // where it began.
    void typedDateFollowsTheRules()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        auto *dtTo = child<QDateEdit>(w, "dtTo");
        dtTo->setFocus();
        // The arrow key steps the section that is current, so the day has to be selected or the
        // month or year might change.
        dtTo->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(dtTo, Qt::Key_Up); // 15.03: tomorrow
        QCOMPARE(dtTo->date(), QDate(2026, 3, 14));
        QVERIFY(action(w, "btnReport")->isEnabled());
    }

    void enterRunsTheReport_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("in the service choice") << QStringLiteral("cmbService");
        QTest::newRow("in the first date") << QStringLiteral("dtFrom");
        QTest::newRow("in the second date") << QStringLiteral("dtTo");
    }

    // Changing the choice only marks the list as out of date; Enter in any of the three controls
    // then runs the report. The window must stay open, since Enter in a dialog can also press a
    // default button.
    void enterRunsTheReport()
    {
        QFETCH(QString, control);
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        QVERIFY(!action(w, "btnReport")->isEnabled());

        child<QComboBox>(w, "cmbService")->setCurrentIndex(1);
        QVERIFY(action(w, "btnReport")->isEnabled());
        QVERIFY(w.grid()->isEmpty()); // nothing runs before Enter

        auto *target = w.findChild<QWidget *>(control);
        target->setFocus();
        // The key goes to the widget that really holds the focus, as a keystroke would, and not
        // straight to the named control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // dataRowCount() leaves out the group header, unlike shown(), which is compared with 2
        // further down for one header and one payment.
        QCOMPARE(w.grid()->gridModel()->dataRowCount(), 2);
        QCOMPARE(w.balance(), 70.0);
        QVERIFY(!action(w, "btnReport")->isEnabled());
        QVERIFY(w.isVisible());

        // A date change asks for the report again; Enter on the keypad runs it.
        child<QDateEdit>(w, "dtFrom")->setDate(QDate(2026, 3, 3));
        QVERIFY(action(w, "btnReport")->isEnabled());
        target->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(shown(w.grid()).size(), qsizetype(2)); // the group and the payment of 05.03
        QVERIFY(!action(w, "btnReport")->isEnabled());
    }

    // The complete path of a payment: open the panel, type, save by Enter, confirm, then check the
    // stored row, the new balance, the list and the unlocked window.
    void paymentIsBookedAndListed()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, SouthName);
        QCOMPARE(w.balance(), 70.0);

        action(w, "btnTransact")->trigger();
        verifyLocked(w, true);
        auto *panel = child<QFrame>(w, "TransactPanel");
        // One pixel of tolerance, because centres of odd and even sizes are rounded to whole
        // pixels.
        QVERIFY(qAbs(panel->geometry().center().x() - w.rect().center().x()) <= 1);
        QVERIFY(qAbs(panel->geometry().center().y() - w.rect().center().y()) <= 1);
        auto *sum = child<QDoubleSpinBox>(w, "eSum");
        QCOMPARE(sum->value(), 0.0);
        QCOMPARE(sum->text(), QStringLiteral("0,00 €"));
        QCOMPARE(child<QLineEdit>(w, "eNotes")->text(), QString());
        QCOMPARE(focusName(), QStringLiteral("eSum"));
        QVERIFY(child<QPushButton>(w, "btnSave")->isDefault());

        // The window stays while a payment is typed.
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(panel->isVisible());

        typeAmount(w, QStringLiteral("50"));
        // While the field has the focus the text stays as typed, without the two decimals.
        QCOMPARE(sum->text(), QStringLiteral("50 €"));
        // The blanks around the reason are meant to be trimmed, both in the stored row and in the
        // field.
        typeReason(w, QStringLiteral("  в брой "));
        // Queued before the key press, because the question is asked and answered while that key
        // is being handled.
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        QTest::keyClick(child<QLineEdit>(w, "eNotes"), Qt::Key_Return); // "Запис" is the default

        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        const ScriptedPrompt::Call asked = m_fx.prompt()->last();
        QCOMPARE(asked.kind, ScriptedPrompt::Kind::Question);
        QCOMPARE(asked.caption, QStringLiteral("Съобщение"));
        QCOMPARE(asked.text, Confirm);
        QCOMPARE(asked.icon, Prompt::Icon::Warning);
        QCOMPARE(asked.answer, Prompt::Answer::Yes);

        // Amount negated, date and time taken from the clock, the service from the choice.
        QCOMPARE(stored(QStringLiteral("WHERE id > 5")),
            QStringList { QStringLiteral("6|2026-03-14|10:15:30|3|-50.0|в брой|1") });
        QCOMPARE(child<QLineEdit>(w, "eNotes")->text(), QStringLiteral("в брой"));
        // 70 - 50 = 20. The header's paid sum grows from 50 to 100 and the charge stays at 120, so
        // the list was updated without running the report by hand.
        QCOMPARE(w.balance(), 20.0);
        QCOMPARE(child<QLineEdit>(w, "eBalance")->text(), QStringLiteral("20,00 €"));
        QCOMPARE(shown(w.grid()),
            (Lines { QStringLiteral("# Сервиз Юг      задължение: 120,00 €, изплатени 100,00 €"),
                QStringLiteral("02.03.2026|11:20:00|120,00||EUR|Сервизна поръчка No13/01.03.2026"),
                QStringLiteral("05.03.2026|16:45:00||50,00|EUR|в брой"),
                QStringLiteral("14.03.2026|10:15:30||50,00|EUR|в брой") }));
        // The payment just booked becomes the current row.
        QCOMPARE(w.grid()->currentKey().toLongLong(), qlonglong(6));

        verifyLocked(w, false);
        QVERIFY(action(w, "btnTransact")->isEnabled());
        // The new row is already in the list, so there is nothing to ask for again.
        QVERIFY(!action(w, "btnReport")->isEnabled());
        QCOMPARE(focusName(), QStringLiteral("cmbService"));
    }

    // A payment typed in leva before midnight of 31.12.2025 and stored after
    // it is stored in euro at the fixed rate, and the operator is told.
    void paymentTypedAcrossTheChangeover()
    {
        // Set before the window is built, because the currency of the amount field depends on the
        // date: this one opens in leva.
        Clock::set(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 30)));
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, SouthName, QDate(2025, 12, 1));
        action(w, "btnTransact")->trigger();
        QCOMPARE(child<QDoubleSpinBox>(w, "eSum")->text(), QStringLiteral("0,00 лв."));
        typeAmount(w, QStringLiteral("100"));
        typeReason(w, QStringLiteral("в брой"));
        // The clock passes midnight between typing and saving. The row takes the new date, and the
        // amount is converted: 100 / 1.95583 = 51.129, stored as -51.13.
        Clock::set(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 10)));
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        QTest::keyClick(child<QLineEdit>(w, "eNotes"), Qt::Key_Return);

        QCOMPARE(stored(QStringLiteral("WHERE id > 5")),
            QStringList { QStringLiteral("6|2026-01-01|00:00:10|3|-51.13|в брой|1") });
        // Two prompts, the confirmation and then the notice with both amounts. Only the
        // confirmation has an answer queued.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Information);
        QVERIFY2(m_fx.prompt()->last().text.endsWith(QStringLiteral("Плащане: 51,13 € (100,00 лв.)")),
            qPrintable(m_fx.prompt()->last().text));
        // init() does not set the clock, so the tests that follow depend on it being put back.
        Clock::set(QDateTime(QDate(2026, 3, 14), QTime(10, 15, 30)));
    }

    void paymentToAServiceNotListed()
    {
        // The choice moved on without "Справка": the row still joins the list shown.
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        // Chooses Electro without running the report, so the grid still holds the empty list of
        // the own service.
        child<QComboBox>(w, "cmbService")->setCurrentIndex(2);
        action(w, "btnTransact")->trigger();
        // A decimal comma, as the operator types it; it is stored as -12.5.
        typeAmount(w, QStringLiteral("12,5"));
        typeReason(w, QStringLiteral("аванс"));
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("WHERE id > 5")),
            QStringList { QStringLiteral("6|2026-03-14|10:15:30|5|-12.5|аванс|1") });
        // Only the new row appears, under a header that sums just this row: 0 charged and 12,50
        // paid. Electro's earlier rows are not loaded.
        QCOMPARE(shown(w.grid()),
            (Lines { QStringLiteral("# Ел Сервиз      задължение: 0,00 €, изплатени 12,50 €"),
                QStringLiteral("14.03.2026|10:15:30||12,50|EUR|аванс") }));
        // The balance is Electro's over all dates, 50 - 12.5 = 37.5, although the list shows a
        // single row.
        QCOMPARE(w.balance(), 37.5);
        // Still enabled, since the list is not yet the full report of the chosen service.
        QVERIFY(action(w, "btnReport")->isEnabled());
    }

    // The amount is checked before the reason, so with both wrong only the amount is reported. A
    // reason of blanks counts as none and is left empty after the refusal. The focus goes to the
    // field to be corrected.
    void refusedPayment_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<ScriptedPrompt::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("reasonAfter");
        QTest::newRow("amount 0") << QStringLiteral("0") << QStringLiteral("в брой") << ScriptedPrompt::Kind::Error
                                  << NotPositive << QStringLiteral("eSum") << QStringLiteral("в брой");
        QTest::newRow("amount left empty") << QString() << QStringLiteral("в брой") << ScriptedPrompt::Kind::Error
                                           << NotPositive << QStringLiteral("eSum") << QStringLiteral("в брой");
        QTest::newRow("blank reason") << QStringLiteral("50") << QStringLiteral("    ") << ScriptedPrompt::Kind::Warning
                                      << NoReason << QStringLiteral("eNotes") << QString();
        QTest::newRow("both wrong: the amount first") << QStringLiteral("0") << QString() << ScriptedPrompt::Kind::Error
                                                      << NotPositive << QStringLiteral("eSum") << QString();
    }

    void refusedPayment()
    {
        QFETCH(QString, amount);
        QFETCH(QString, reason);
        QFETCH(ScriptedPrompt::Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        QFETCH(QString, reasonAfter);

        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, SouthName);
        action(w, "btnTransact")->trigger();
        typeAmount(w, amount);
        typeReason(w, reason);
        QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);

        // Exactly one prompt: the refusal comes in place of the confirmation question, not before
        // it.
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().kind, kind);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_fx.prompt()->last().text, text);
        QCOMPARE(focusName(), focus);
        QCOMPARE(child<QLineEdit>(w, "eNotes")->text(), reasonAfter);
        // The selection covers the number without the currency sign, so the next digits replace
        // it. The line edit is the one inside the spin box.
        if (focus == QLatin1String("eSum")) // selected, to be typed over
            QCOMPARE(
                child<QDoubleSpinBox>(w, "eSum")->findChild<QLineEdit *>()->selectedText(), QStringLiteral("0,00"));
        QCOMPARE(paymentCount(), 5);
        // The panel stays open for another try, and neither the table nor the balance has changed.
        verifyLocked(w, true);
        QCOMPARE(w.balance(), 70.0);
    }

    // Answering No differs from cancelling: the panel stays open with amount and reason as typed,
    // so the payment can be corrected or saved again.
    void unconfirmedPaymentStoresNothing()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, SouthName);
        action(w, "btnTransact")->trigger();
        typeAmount(w, QStringLiteral("50"));
        typeReason(w, QStringLiteral("в брой"));
        m_fx.prompt()->answer(Prompt::Answer::No);
        QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);

        QCOMPARE(m_fx.prompt()->texts(), QStringList { Confirm });
        QCOMPARE(paymentCount(), 5);
        verifyLocked(w, true);
        QCOMPARE(child<QDoubleSpinBox>(w, "eSum")->value(), 50.0);
        QCOMPARE(child<QLineEdit>(w, "eNotes")->text(), QStringLiteral("в брой"));
        QCOMPARE(w.balance(), 70.0);
        QCOMPARE(w.grid()->gridModel()->dataRowCount(), 2);
    }

    // Escape belongs to the panel while a payment is being typed, and must not close the window as
    // it does in exitCloses().
    void cancelledPayment_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Отказ") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelledPayment()
    {
        QFETCH(bool, escape);
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, SouthName);
        action(w, "btnTransact")->trigger();
        typeAmount(w, QStringLiteral("50"));
        typeReason(w, QStringLiteral("в брой"));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(w, "btnCancel"), Qt::LeftButton);

        QVERIFY(w.isVisible());
        verifyLocked(w, false);
        QCOMPARE(focusName(), QStringLiteral("cmbService"));
        QCOMPARE(paymentCount(), 5);
        // Typed values are dropped without a question.
        QCOMPARE(m_fx.prompt()->calls().size(), 0);

        // The next payment starts afresh.
        action(w, "btnTransact")->trigger();
        QCOMPARE(child<QDoubleSpinBox>(w, "eSum")->value(), 0.0);
        QCOMPARE(child<QLineEdit>(w, "eNotes")->text(), QString());
    }

    void exitCloses_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Изход ") << false;
        QTest::newRow("Escape") << true;
    }

    // With no payment open, Escape and the exit command end the same way: the dialog is hidden and
    // its result is Rejected.
    void exitCloses()
    {
        QFETCH(bool, escape);
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            action(w, "btnExit")->trigger();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // Checks the print settings first, then a real page: the grid is printed straight to a PDF
    // file, without the print dialog, and its text is extracted again.
    void printedPageHeaderAndFooter()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, SouthName);
        const GridPrintOptions options = w.printOptions();
        QCOMPARE(options.leftTitle,
            (QStringList { SouthName, QString(), QStringLiteral("Oбщо задължение:   70,00 €; "),
                QStringLiteral("Финансови операции за периода oт 01.03.2026 до 14.03.2026") }));
        // The placeholders are still unfilled in the options; the text of the page further down
        // must show them as "1 ot 1".
        QCOMPARE(options.pageText, QStringLiteral("стр. [Page #] ot [Total Pages]"));
        QVERIFY(options.fitToPageWidth);

        // What reaches the paper, read back by an independent reader.
        const QString pdf = m_fx.root() + QStringLiteral("payments.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QCOMPARE(GridPrinter(*w.grid(), options).print(printer), 1);
        QProcess reader;
        // pdftotext has to be found on the search path. "-layout" keeps the columns in place, and
        // the final "-" sends the text to standard output.
        reader.start(QStringLiteral("pdftotext"),
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(reader.waitForFinished(60000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        // The reader joins runs of blanks; the exact line is checked above.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Oбщо задължение:\\s+70,00 €;"))), qPrintable(text));
        for (const QString &expected :
            { QStringLiteral("Финансови операции за периода oт 01.03.2026 до 14.03.2026"),
                QStringLiteral("стр. 1 ot 1"), QStringLiteral("Сервиз Юг      задължение: 120,00 €, изплатени 50,00 €"),
                QStringLiteral("Основание"), QStringLiteral("в брой") })
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    }

    void printShowsThePrintDialogFirst_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("a list") << SouthName << true;
        QTest::newRow("an empty list: nothing") << OwnName << false;
    }

    // An empty list must not get as far as a dialog; a filled one must ask before anything is
    // printed.
    void printShowsThePrintDialogFirst()
    {
        QFETCH(QString, service);
        QFETCH(bool, dialog);
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        // The window opens on the own service with its list loaded. Choosing it again would leave
        // the report disabled and fail inside choose().
        if (child<QComboBox>(w, "cmbService")->currentText() != service)
            choose(w, service);
        // The print dialog goes through the prompt, which closes it unanswered.
        m_fx.prompt()->clear();
        action(w, "btnPrint")->trigger();
        // Lets queued events run, so a dialog opened with a delay is counted as well.
        QCoreApplication::processEvents();
        QCOMPARE(m_fx.prompt()->calls().size(), dialog ? 1 : 0);
        if (dialog)
            QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::PrintDialog);
        QVERIFY(w.isVisible());
    }

    // The workbook follows the list on screen, with caption row, group headers and the same column
    // order, but with real values in place of formatted text: 40 for "40,00" and a date for
    // "10.02.2026".
    void exportedAsShown()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        choose(w, All, QDate(2026, 2, 1));
        const QString file = m_fx.root() + QStringLiteral("payments.xlsx");
        // Queues the path the save dialog will return.
        m_fx.prompt()->choose(file);
        action(w, "btnExport")->trigger();

        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        const ScriptedPrompt::Call asked = m_fx.prompt()->last();
        QCOMPARE(asked.kind, ScriptedPrompt::Kind::SaveFile);
        QCOMPARE(asked.caption, QStringLiteral("Експорт в Excel"));
        // The name suggested to the operator has no extension; the filter offers *.xlsx.
        QCOMPARE(asked.text, m_fx.root() + QStringLiteral("payments"));
        QVERIFY2(asked.filter.contains(QLatin1String("*.xlsx")), qPrintable(asked.filter));

        const QStringList sheet = readSheet(file);
        QCOMPARE(sheet.value(0), QStringLiteral("Дата|Час|Задължение|Изплатени|Валута|Основание"));
        QCOMPARE(sheet.value(1), QStringLiteral("Ел Сервиз      задължение: 70,00 €, изплатени 20,00 €"));
        QCOMPARE(sheet.value(2), QStringLiteral("2026-02-10|09:00:00|40||EUR|Сервизна поръчка No9/01.02.2026"));
        QCOMPARE(sheet.value(4), QStringLiteral("2026-03-09|10:00:00||20|EUR|по сметка"));
        QCOMPARE(sheet.value(5), QStringLiteral("Сервиз Юг      задължение: 120,00 €, изплатени 50,00 €"));
        // One caption row, two group headers and the five rows of Account make 8. Together with
        // the headers at 1 and 5 this fixes where the groups begin.
        QCOMPARE(sheet.size(), qsizetype(8));
    }

    // The opening list of the own service is empty, so the command has to end before it even asks
    // for a file name.
    void nothingToExportFromAnEmptyList()
    {
        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        QVERIFY(w.grid()->isEmpty());
        action(w, "btnExport")->trigger();
        QCOMPARE(m_fx.prompt()->calls().size(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestTransact)
#include "test_transact.moc"
