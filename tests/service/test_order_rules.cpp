/*
 * Pins down the rules for pricing, intake checks, device and service texts, the reprinted card and
 * the register's filters by calling the functions directly with plain values. Qt Test runs each
 * checking slot once for every row its _data slot adds, and QFETCH picks a column by name and
 * type, so the two slots of a pair must change together. An order or list of services that a rule
 * needs is built afresh inside the slot. No state passes between slots, so they can run in any
 * order.
 */
#include "service/IntakeRules.h"
#include "service/OrderRegister.h"
#include "service/RepairPrice.h"
#include "service/ServiceCard.h"
#include "service/ServiceOrder.h"
#include "service/ServiceRecord.h"

#include <QTest>

// The service orders' rules without their windows or a database.
class TestOrderRules : public QObject {
    Q_OBJECT

private slots:
    // The cost in these rows is toService plus innerValue, so 40.0 and 20.0 set the limit at 60.0.
    // A price at the limit raises no question, and one under it gives BelowCost.
    void priceQuestion_data()
    {
        using Q = RepairPrice::Question;
        QTest::addColumn<double>("suma");
        QTest::addColumn<double>("toService");
        QTest::addColumn<double>("innerValue");
        QTest::addColumn<Q>("expected");
        // Zero is also below 60.0, so this row fixes the precedence: ZeroPrice has to win over
        // BelowCost.
        QTest::newRow("zero price, though below the cost") << 0.0 << 40.0 << 20.0 << Q::ZeroPrice;
        QTest::newRow("zero price of a free repair") << 0.0 << 0.0 << 0.0 << Q::ZeroPrice;
        QTest::newRow("equal to the cost") << 60.0 << 40.0 << 20.0 << Q::None;
        QTest::newRow("above the cost") << 75.5 << 40.0 << 20.0 << Q::None;
        QTest::newRow("one stotinka below") << 59.99 << 40.0 << 20.0 << Q::BelowCost;
        // As doubles 0.2 + 0.1 gives slightly more than 0.3, so a bare less-than on the raw values
        // would answer BelowCost here. The comparison has to work at the precision of money.
        QTest::newRow("0.1 + 0.2 is 0,30 in leva") << 0.3 << 0.2 << 0.1 << Q::None;
        QTest::newRow("own service: no charge") << 45.0 << 0.0 << 50.0 << Q::BelowCost;
    }

    void priceQuestion()
    {
        QFETCH(double, suma);
        QFETCH(double, toService);
        QFETCH(double, innerValue);
        QFETCH(RepairPrice::Question, expected);
        QCOMPARE(RepairPrice::questionFor(suma, toService, innerValue), expected);
    }

    // Rows name the fields to blank by the keys that firstMissing() maps to members. When several
    // are blank the expected answer follows a fixed priority: name, address, telephone, device,
    // serial, defect. The order within a row's list plays no part, since the check only asks
    // whether a name is in it.
    void firstMissing_data()
    {
        using F = IntakeRules::Field;
        QTest::addColumn<QByteArrayList>("blank"); // given only blanks
        QTest::addColumn<F>("expected");
        QTest::newRow("all there") << QByteArrayList() << F::None;
        QTest::newRow("note and accessories may be empty") << QByteArrayList { "porNote", "aks" } << F::None;
        QTest::newRow("name") << QByteArrayList { "clientNames" } << F::ClientName;
        QTest::newRow("address") << QByteArrayList { "clientAdres" } << F::ClientAddress;
        QTest::newRow("telephone") << QByteArrayList { "clientPhones" } << F::ClientPhone;
        QTest::newRow("brand") << QByteArrayList { "marka" } << F::Device;
        QTest::newRow("model") << QByteArrayList { "model" } << F::Device;
        QTest::newRow("serial") << QByteArrayList { "serial" } << F::Serial;
        QTest::newRow("defect") << QByteArrayList { "defect" } << F::Defect;
        QTest::newRow("name before the rest")
            << QByteArrayList { "defect", "serial", "marka", "clientPhones", "clientNames" } << F::ClientName;
        QTest::newRow("address before telephone")
            << QByteArrayList { "clientPhones", "clientAdres" } << F::ClientAddress;
        QTest::newRow("telephone before the device")
            << QByteArrayList { "serial", "model", "clientPhones" } << F::ClientPhone;
        QTest::newRow("device before serial") << QByteArrayList { "defect", "serial", "model" } << F::Device;
        QTest::newRow("serial before defect") << QByteArrayList { "defect", "serial" } << F::Serial;
    }

    void firstMissing()
    {
        QFETCH(QByteArrayList, blank);
        QFETCH(IntakeRules::Field, expected);
        NewOrder order;
        // Ties each key used in the rows to its member through a pointer into order, so order has
        // to outlive this list. A row key missing here would blank nothing, and that field would
        // count as filled in.
        const QList<std::pair<const char *, QString *>> texts = { { "clientNames", &order.clientNames },
            { "clientAdres", &order.clientAdres }, { "clientPhones", &order.clientPhones }, { "marka", &order.marka },
            { "model", &order.model }, { "serial", &order.serial }, { "aks", &order.aks }, { "defect", &order.defect },
            { "porNote", &order.porNote } };
        // Blanked fields get spaces and a tab instead of an empty string, so a check for emptiness
        // without trimming would miss them. The others keep blanks around the x, which must not
        // make them count as missing.
        for (const auto &[name, text] : texts)
            *text = blank.contains(name) ? QStringLiteral(" \t ") : QStringLiteral(" x ");
        QCOMPARE(IntakeRules::firstMissing(order), expected);
    }

    void deviceText_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        QTest::newRow("brand, one blank, model") << "Samsung"
                                                 << "UE40"
                                                 << "Samsung UE40";
        QTest::newRow("blanks inside the model kept") << "LG"
                                                      << "OLED 55 C1"
                                                      << "LG OLED 55 C1";
    }

    void deviceText()
    {
        QFETCH(QString, brand);
        QFETCH(QString, model);
        QFETCH(QString, expected);
        QCOMPARE(IntakeRules::deviceText(brand, model), expected);
    }

    void serviceChoices_data()
    {
        using Choices = QList<IntakeRules::ServiceChoice>;
        QTest::addColumn<QStringList>("names"); // the Services rows, ids from 0
        QTest::addColumn<Choices>("expected");
        const QString own = QStringLiteral(" --- собствен сервиз --- ");
        QTest::newRow("no services") << QStringList() << Choices { { own, 0 } };
        // The row with id 0 disappears, and the fixed own choice in front carries that id instead.
        // The others keep their stored ids 1 and 2.
        QTest::newRow("the own row left out, the rest in their order") << QStringList {
            QStringLiteral("Собствен сервиз"), QStringLiteral("Сервиз Юг"), QStringLiteral("Електрон")
        } << Choices { { own, 0 }, { QStringLiteral("Сервиз Юг"), 1 }, { QStringLiteral("Електрон"), 2 } };
        // A different case or a trailing blank makes another name: ids 2 and 3 stay in the list,
        // and only the record with id 0 goes.
        QTest::newRow("only the exact own name is left out")
            << QStringList { QStringLiteral("Собствен сервиз"), QStringLiteral("Сервиз Север"),
                   QStringLiteral("собствен сервиз"), QStringLiteral("Собствен сервиз ") }
            << Choices { { own, 0 }, { QStringLiteral("Сервиз Север"), 1 }, { QStringLiteral("собствен сервиз"), 2 },
                   { QStringLiteral("Собствен сервиз "), 3 } };
    }

    void serviceChoices()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<IntakeRules::ServiceChoice>, expected);
        QList<ServiceRecord> services;
        for (const QString &name : names) {
            ServiceRecord service;
            // size() is read before the append, so the first record gets id 0 and each later one
            // its index in names.
            service.id = services.size();
            service.name = name;
            services << service;
        }
        const QList<IntakeRules::ServiceChoice> choices = IntakeRules::serviceChoices(services);
        // A failed QCOMPARE returns from the slot, so unequal sizes never reach the loop, where
        // expected.at(i) could run past the end.
        QCOMPARE(choices.size(), expected.size());
        for (qsizetype i = 0; i < choices.size(); ++i) {
            QCOMPARE(choices.at(i).text, expected.at(i).text);
            QCOMPARE(choices.at(i).id, expected.at(i).id);
        }
    }

    void reprintFields_data()
    {
        QTest::addColumn<QDate>("porDate");
        QTest::addColumn<double>("suma");
        QTest::addColumn<QString>("date");
        QTest::newRow("with an estimate") << QDate(2026, 12, 3) << 45.5 << "03.12.2026";
        QTest::newRow("an estimate of nothing stays a number") << QDate(2026, 1, 31) << 0.0 << "31.01.2026";
    }

    // The reprint shows the order as stored, whatever the catalogue says of
    // its brand and model now.
    void reprintFields()
    {
        QFETCH(QDate, porDate);
        QFETCH(double, suma);
        QFETCH(QString, date);
        ServiceOrder order;
        order.idPor = 120;
        order.porDate = porDate;
        // The stored device text disagrees with marka and model below, so a card that rebuilt the
        // device from those two would fail.
        order.art = QStringLiteral("Bosch WAN 24");
        order.marka = QStringLiteral("Siemens");
        order.model = QStringLiteral("iQ300");
        order.serial = QStringLiteral("SN-77");
        order.aks = QStringLiteral("маркуч");
        order.defect = QStringLiteral("не центрофугира");
        order.porNote = QStringLiteral("спешно");
        order.clientNames = QStringLiteral("Иван Петров");
        order.clientAdres = QStringLiteral("гр. Русе");
        order.clientPhones = QStringLiteral("0888 123 456");
        order.suma = suma;

        const ServiceCard::Fields card = ServiceCard::fieldsOf(order);
        QCOMPARE(card.number, QStringLiteral("120"));
        QCOMPARE(card.date, date);
        QCOMPARE(card.device, QStringLiteral("Bosch WAN 24"));
        QCOMPARE(card.serial, QStringLiteral("SN-77"));
        QCOMPARE(card.accessories, QStringLiteral("маркуч"));
        QCOMPARE(card.defect, QStringLiteral("не центрофугира"));
        QCOMPARE(card.notes, QStringLiteral("спешно"));
        QCOMPARE(card.clientName, QStringLiteral("Иван Петров"));
        QCOMPARE(card.clientAddress, QStringLiteral("гр. Русе"));
        QCOMPARE(card.clientPhone, QStringLiteral("0888 123 456"));
        // This field stays blank on a reprint; QCOMPARE takes a null and an empty QString as
        // equal.
        QCOMPARE(card.backDate, QString());
        QCOMPARE(card.price, suma);
    }

    void listForCommand_data()
    {
        using F = OrderRegister::Filter;
        QTest::addColumn<RegisterCommand>("command");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<F>("filter");
        QTest::newRow("report: the orders not reported") << RegisterCommand::Report << true << F::NotReported;
        QTest::newRow("hand-over: ready, not handed over")
            << RegisterCommand::HandOver << true << F::ReadyNotHandedOver;
        // Where changes is false the filter column is only filler, as listForCommand() then skips
        // comparing it.
        QTest::newRow("new order: the list stays") << RegisterCommand::NewOrder << false << F::ReadyNotHandedOver;
        QTest::newRow("second-hand intake: not this register")
            << RegisterCommand::Intake << false << F::ReadyNotHandedOver;
        QTest::newRow("sale: not this register") << RegisterCommand::Sale << false << F::ReadyNotHandedOver;
    }

    void listForCommand()
    {
        QFETCH(RegisterCommand, command);
        QFETCH(bool, changes);
        QFETCH(OrderRegister::Filter, filter);
        const std::optional<OrderRegister::Filter> list = OrderRegister::listFor(command);
        // Has to pass before the dereference below: with changes true it proves that list holds a
        // value.
        QCOMPARE(list.has_value(), changes);
        if (changes)
            QCOMPARE(*list, filter);
    }

    // The filter choice lists its texts in the order of the enum.
    void filterTexts_data()
    {
        using F = OrderRegister::Filter;
        QTest::addColumn<F>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("period");
        // The first and last filters select by state alone, so they have no period; the three
        // between them need dates.
        QTest::newRow("ready") << F::ReadyNotHandedOver << "Готовите поръчки, неиздадени към клиенти" << false;
        QTest::newRow("taken in") << F::TakenInForPeriod << "Приети сервизни поръчки за период" << true;
        QTest::newRow("ready in period") << F::ReadyForPeriod << "Готови сервизни поръчки за период" << true;
        QTest::newRow("handed over") << F::HandedOverForPeriod << "Издадени поръчки към клиенти за период" << true;
        QTest::newRow("not reported") << F::NotReported << "Неотчетени сервизни поръчки" << false;
    }

    void filterTexts()
    {
        QFETCH(OrderRegister::Filter, filter);
        QFETCH(QString, text);
        QFETCH(bool, period);
        // The enum value serves as the index, so reordering only the enum or only the texts breaks
        // the pairing. value() returns an empty text for an index out of range, which shows up as
        // a failed comparison instead of a crash.
        QCOMPARE(OrderRegister::filterTexts().value(int(filter)), text);
        QCOMPARE(OrderRegister::hasPeriod(filter), period);
    }
};

// Starts a QCoreApplication only, so tests that create widgets can't run here. The include after
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOrderRules)
#include "test_order_rules.moc"
