/*
 * Fills an empty database with about six years of made-up trade for a repair shop: orders,
 * settlements with external services, consignments and invoices. run() takes the steps in a fixed
 * order, because the later ones draw on lists the earlier ones leave behind: clients, charges,
 * paid orders and sold devices. Every choice comes from the one seeded random source, so adding,
 * removing or reordering a draw changes the values after it. Row numbers are counted here rather
 * than read back, so the tables must start empty and be filled in list order. Amounts are in leva
 * or euro by the date they were set, with the leva kept beside those converted later.
 */
#include "bench/DemoGenerator.h"

#include "bench/DemoDevices.h"
#include "bench/DemoPeople.h"
#include "bench/RowWriter.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Money.h"
#include "store/Database.h"
#include "store/Transaction.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Prices the counter asks: whole fives, now and then a whole lev.
double roundPrice(double value, DemoRandom &random)
{
    // One price in five is rounded to a whole lev with a floor of 1, the others to the nearest
    // five with a floor of 5. So 38 becomes 38 or 40, and 2 becomes 2 or 5. Each call uses up one
    // draw, whichever way it goes.
    if (random.chance(0.2))
        return std::max(1.0, std::round(value));
    return std::max(5.0, std::round(value / 5.0) * 5.0);
}

// Public holidays on which the shop is closed, besides Sundays.
bool isHoliday(const QDate &d)
{
    // Month and day only, so the same dates close the shop in every year.
    static const QList<QPair<int, int>> fixed = { { 1, 1 }, { 3, 3 }, { 5, 1 }, { 5, 6 }, { 5, 24 }, { 9, 6 },
        { 9, 22 }, { 12, 24 }, { 12, 25 }, { 12, 26 } };
    return fixed.contains({ d.month(), d.day() });
}

// Ten digits with leading zeros, the form of invoice numbers: 37 gives "0000000037".
QString padded(int number)
{
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

// For joining a second phrase to a first after a comma. The empty case is caught first because
// at(0) needs a character.
QString lowerFirst(const QString &text)
{
    return text.isEmpty() ? text : text.at(0).toLower() + text.mid(1);
}

// The currency a record's amounts are in, as the program leaves it: that of
// the day they were set, converted to euro (the leva figures kept) by the
// first later step from the changeover on.
struct Kept {
    // As stored in the currency columns: 0 for leva, 1 for euro.
    int currency = 0;
    // True only for a record that began in leva and went over to euro; the caller must then also
    // fill the leva columns.
    bool converted = false;
};
// `set` is the day the amounts were fixed, `lastStep` the latest thing that happened afterwards,
// invalid when nothing did. Both days before the changeover give { 0, false }, a changeover
// between them gives { 1, true }, and amounts fixed in euro give { 1, false } whatever came later.
Kept keptCurrency(const QDate &set, const QDate &lastStep)
{
    if (Currency::ofDate(set).unit() == Currency::Unit::Euro)
        return { 1, false };
    if (lastStep.isValid() && Currency::ofDate(lastStep).unit() == Currency::Unit::Euro)
        return { 1, true };
    return { 0, false };
}

// An amount of a record last set on `set`, on an invoice of `paper`: leva
// met by a euro paper go over at the fixed rate.
double onPaperOf(const QDate &paper, const QDate &set, double amount)
{
    // Only leva on a euro paper is converted. The other pairings return the amount as it is, so
    // `set` must be a day whose currency matches the amount passed in; a figure already in euro
    // with a leva day would be divided again.
    const bool euroPaper = Currency::ofDate(paper).unit() == Currency::Unit::Euro;
    return euroPaper && Currency::ofDate(set).unit() == Currency::Unit::Lev ? Currency::euroFromLeva(amount) : amount;
}

// A null stays null, so a sum that was never entered does not turn into a zero.
QVariant inEuro(const QVariant &leva)
{
    return leva.isNull() ? QVariant() : QVariant(Currency::euroFromLeva(leva.toDouble()));
}

// Dates that have not come about are stored as null, not as an invalid date.
QVariant orNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

const QStringList &intakeNotes()
{
    static const QStringList notes = {
        u"Клиентът ще се обади"_s,
        u"Спешно"_s,
        u"Да се обадим при цена над 50 лв."_s,
        u"Закупен от нашия магазин"_s,
        u"Без гаранция"_s,
        u"Повторен ремонт"_s,
        u"Да се запази информацията"_s,
        u"Клиентът чака оферта"_s,
        u"Драскотини по корпуса"_s,
        u"Липсва капак на батерията"_s,
    };
    return notes;
}

const QStringList &usedConditions()
{
    static const QStringList conditions = { u"Работи перфектно"_s, u"Отлично състояние"_s, u"Следи от употреба"_s,
        u"Леки драскотини"_s, u"Добро състояние"_s };
    return conditions;
}

// Prices are what the customer pays, tax included; writeInvoices takes the tax off. A maxAmount of
// 1 means the item is only ever sold singly.
struct Goods {
    QString name;
    int minPrice;
    int maxPrice;
    int maxAmount;
};

const QList<Goods> &goods()
{
    static const QList<Goods> all = {
        { u"Дистанционно управление универсално"_s, 15, 35, 2 },
        { u"Зарядно устройство за лаптоп"_s, 35, 70, 1 },
        { u"Батерия за мобилен телефон"_s, 25, 60, 1 },
        { u"Кабел HDMI 1.5 м"_s, 8, 15, 3 },
        { u"Стойка за телевизор за стена"_s, 25, 80, 2 },
        { u"Диагностика"_s, 15, 30, 1 },
        { u"Труд по ремонт"_s, 20, 120, 1 },
        { u"Профилактика на лаптоп"_s, 40, 60, 1 },
        { u"Смяна на дисплей"_s, 80, 250, 1 },
        { u"Инсталиране на операционна система"_s, 40, 60, 1 },
        { u"Резервни части"_s, 10, 150, 1 },
        { u"Декалциране на кафеавтомат"_s, 35, 55, 1 },
        { u"Карта памет microSD 64 GB"_s, 15, 30, 3 },
        { u"Слушалки с микрофон"_s, 20, 60, 2 },
        { u"Разклонител 5 гнезда 3 м"_s, 12, 25, 5 },
        { u"Батерия AA алкална"_s, 1, 3, 20 },
        { u"Протектор за дисплей"_s, 10, 20, 3 },
        { u"Калъф за мобилен телефон"_s, 10, 30, 3 },
        { u"Удължител 10 м"_s, 15, 30, 4 },
        { u"Монтаж на климатик"_s, 120, 200, 1 },
    };
    return all;
}

} // namespace

DemoGenerator::DemoGenerator(Database &db, std::uint64_t seed, const Sizes &sizes)
    : m_db(db)
    , m_random(seed)
    , m_sizes(sizes)
{
    // The extra day makes the span exactly six years with both ends included: a last day of 31
    // December would give a first day of 1 January. m_workingDays comes out in ascending order,
    // which dayOf relies on.
    const QDate first = lastDay().addYears(-6).addDays(1);
    for (QDate d = first; d <= lastDay(); d = d.addDays(1)) {
        if (d.dayOfWeek() != Qt::Sunday && !isHoliday(d))
            m_workingDays << d;
    }
}

// writeClients must come before writeInvoices, writeOrders before writePayments and writeInvoices,
// and writeConsignments before writeInvoices, as each hands its results over in member lists. Each
// step commits a transaction of its own.
void DemoGenerator::run()
{
    writeShop();
    writeBanks();
    writeServices();
    writeCatalogue();
    writeClients();
    writeOrders();
    writePayments();
    writeConsignments();
    writeInvoices();
}

// Spreads `count` records evenly over the working days, and a higher index never gets an earlier
// day, so numbers and dates rise together. With 1800 days and 45000 records, index 100 gives 100 *
// 1800 / 45000 = 4, the fifth working day. The product is 64-bit because it can outgrow an int,
// and the clamp keeps an index at or past `count` on the last day.
QDate DemoGenerator::dayOf(int index, int count) const
{
    const qint64 slot = qint64(index) * m_workingDays.size() / std::max(count, 1);
    return m_workingDays.at(int(std::min<qint64>(slot, m_workingDays.size() - 1)));
}

// toHour is not reached: 9 and 19 give times from 9:00:00 to 18:59:59.
QTime DemoGenerator::timeOfDay(int fromHour, int toHour)
{
    return QTime(m_random.between(fromHour, toHour - 1), m_random.below(60), m_random.below(60));
}

void DemoGenerator::writeShop()
{
    Transaction tx(m_db);
    // Drawn once and used twice, so that the firm's number and its VAT number agree.
    const QString bulstat = DemoPeople::eik(m_random);
    RowWriter shop(m_db, u"Shop"_s,
        { u"Shop"_s, u"ShopAddr"_s, u"Firm"_s, u"FirmAddr"_s, u"MOL"_s, u"Bulstat"_s, u"Vat"_s, u"DDS"_s });
    shop.write(
        { u"Електроника Тракия"_s, u"гр. Пловдив, ул. Гладстон 25, тел. 032 62 45 18"_s, u"Тракия Електроник ЕООД"_s,
            u"гр. Пловдив, бул. Руски 54, ет. 2"_s, u"Георги Петков Димитров"_s, bulstat, u"BG"_s + bulstat, true });
    tx.commit();
}

void DemoGenerator::writeBanks()
{
    Transaction tx(m_db);
    // The order of the two rows matters: writeInvoices stores idBank 1 for an invoice with a bank
    // part and counts on the ordinary account being first.
    RowWriter banks(m_db, u"NewBank"_s, { u"Bank"_s, u"IBAN"_s, u"BIC"_s, u"DDS"_s });
    // Invoices name the ordinary account; the second one is the VAT account.
    banks.write({ u"Банка ДСК"_s, DemoPeople::iban(m_random, u"STSA"_s), u"STSABGSF"_s, false });
    banks.write({ u"УниКредит Булбанк"_s, DemoPeople::iban(m_random, u"UNCR"_s), u"UNCRBGSF"_s, true });
    tx.commit();
}

void DemoGenerator::writeServices()
{
    Transaction tx(m_db);
    RowWriter services(
        m_db, u"Services"_s, { u"id"_s, u"Name"_s, u"Address"_s, u"Contact"_s, u"Code"_s, u"SendMail"_s, u"e-mail"_s });
    const QList<DemoDevices::ExternalService> &all = DemoDevices::externalServices();
    // The stored id is the place in the list + 1. Orders and payments use the same numbering,
    // which leaves 0 free to mean no external service.
    for (int i = 0; i < all.size(); ++i) {
        const DemoDevices::ExternalService &s = all.at(i);
        services.write({ i + 1, s.name, s.address, s.contact, s.code, false, s.email });
    }
    tx.commit();
}

// Brands must be written in list order before the models, since the link is worked out from the
// place in the list and not looked up.
void DemoGenerator::writeCatalogue()
{
    Transaction tx(m_db);
    RowWriter marka(m_db, u"Marka"_s, { u"Marka"_s });
    for (const QString &brand : DemoDevices::brands())
        marka.write({ brand });
    // Counters start at 1 in a new table, so a brand's idMarka is its place + 1.
    RowWriter models(m_db, u"Models"_s, { u"idMarka"_s, u"Model"_s });
    for (const DemoDevices::Model &m : DemoDevices::models())
        models.write({ m.brand + 1, m.name });
    tx.commit();
}

void DemoGenerator::writeClients()
{
    Transaction tx(m_db);
    RowWriter clients(
        m_db, u"Clients"_s, { u"Name"_s, u"BStat"_s, u"DN"_s, u"Adres"_s, u"MOL"_s, u"Contact"_s, u"Vat"_s });
    QSet<QString> names;
    for (int i = 0; i < m_sizes.clients; ++i) {
        // A name already taken is drawn again up to 20 times. After that a duplicate is accepted,
        // so a large client count cannot loop for ever; clients are told apart by their number,
        // not by their name.
        QString name = DemoPeople::firmName(m_random, 30);
        for (int attempt = 0; names.contains(name) && attempt < 20; ++attempt)
            name = DemoPeople::firmName(m_random, 30);
        names.insert(name);

        Client c;
        c.name = name;
        const QString eik = DemoPeople::eik(m_random);
        // A branch has the 13-digit number of the firm's unit.
        c.bstat = m_random.chance(0.05) ? eik + m_random.digits(4) : eik;
        c.adres = DemoPeople::address(m_random, 35);
        c.mol = (m_random.chance(0.5) ? DemoPeople::fullPerson(m_random) : DemoPeople::person(m_random)).names.left(35);
        // Built from the firm's own number, not from c.bstat, so a branch carries the VAT number
        // without the four extra digits. A quarter of the clients have none.
        c.vat = m_random.chance(0.75) ? u"BG"_s + eik : QString();
        const QString dn = m_random.chance(0.25) ? u"1"_s + m_random.digits(9) : QString();
        QString contact;
        switch (m_random.weighted({ 50, 20, 30 })) {
        case 0:
            contact = DemoPeople::person(m_random).names;
            break;
        case 1:
            contact = u"тел. "_s + DemoPeople::mobile(m_random);
            break;
        default:
            break;
        }
        clients.write({ c.name, c.bstat, dn, c.adres, c.mol, contact, c.vat });
        // Appended in the order of the rows, because writeInvoices takes the place in m_clients +
        // 1 as idClient.
        m_clients << c;
    }
    tx.commit();
}

// Takes each order through intake, report and hand-over, and a later stage happens only if its
// date is not past lastDay(). On the way it collects m_charges, what the shop owes the external
// services, and m_paidOrders, what can be invoiced.
void DemoGenerator::writeOrders()
{
    Transaction tx(m_db);
    // Each write below gives its values by position in this order of columns, so a new column
    // needs its value at the same place there.
    RowWriter orders(m_db, u"serv_orders"_s,
        { u"idPor"_s, u"ClientNames"_s, u"ClientAdres"_s, u"ClientPhones"_s, u"Suma"_s, u"Art"_s, u"Marka"_s,
            u"Model"_s, u"Serial"_s, u"Aks"_s, u"Defect"_s, u"DefectMore"_s, u"Trud"_s, u"por_note"_s, u"PorDate"_s,
            u"ReadyDate"_s, u"PayDate"_s, u"ready"_s, u"payed"_s, u"status"_s, u"idService"_s, u"sumServ"_s,
            u"InnerValue"_s, u"currency"_s, u"SumaLev"_s, u"sumServLev"_s, u"InnerValueLev"_s });

    struct Counterpart {
        QString names, adres, phones;
    };
    // Regular clients come back: a good part of the orders is theirs.
    QList<Counterpart> regulars;
    const QList<DemoDevices::Category> &categories = DemoDevices::categories();
    const QDate end = lastDay();

    for (int i = 0; i < m_sizes.orders; ++i) {
        const int idPor = i + 1;
        const QDate porDate = dayOf(i, m_sizes.orders);

        Counterpart client;
        // About one order in five goes to somebody already in the pool. Once the pool holds 3000,
        // a new client takes the place of a random one, which bounds the memory and lets old
        // clients drop out over the years.
        if (!regulars.isEmpty() && m_random.chance(0.22)) {
            client = m_random.pick(regulars);
        } else {
            client = { DemoPeople::person(m_random).names, DemoPeople::address(m_random, 60),
                DemoPeople::phones(m_random) };
            if (regulars.size() < 3000)
                regulars << client;
            else
                regulars[m_random.below(int(regulars.size()))] = client;
        }

        const int categoryIndex = DemoDevices::pickCategory(m_random);
        const DemoDevices::Category &category = categories.at(categoryIndex);
        const DemoDevices::Model &model = DemoDevices::models().at(m_random.pick(DemoDevices::modelsOf(categoryIndex)));
        const QString brand = DemoDevices::brands().at(model.brand);
        const QString serial = m_random.chance(0.04) ? QString() : DemoDevices::serial(m_random, model);

        QStringList accessories;
        // The weights stand for 0, 1, 2 or 3 picks. A repeated pick is dropped, so a device may
        // end up with fewer than were drawn.
        const int accessoryCount = m_random.weighted({ 25, 45, 22, 8 });
        for (int a = 0; a < accessoryCount; ++a) {
            const QString &one = m_random.pick(category.accessories);
            if (!accessories.contains(one))
                accessories << one;
        }
        QString defect = m_random.pick(category.defects);
        if (m_random.chance(0.15)) {
            const QString &second = m_random.pick(category.defects);
            if (second != defect)
                defect += u", "_s + lowerFirst(second);
        }

        // Decides more than the note: it raises the chance of an external service from 0.3 to 0.7,
        // selects which outcomes are possible and makes a repair free for the client.
        const bool warranty = m_random.chance(0.12);
        QString note;
        if (warranty)
            note = u"Гаранционен - карта No "_s + m_random.digits(6);
        else if (m_random.chance(0.15))
            note = m_random.pick(intakeNotes());

        // External service: the brand's own one when there is one.
        int idService = 0;
        const QList<int> candidates = DemoDevices::servicesFor(model);
        // The 1 turns a place in the list into a stored service id, so the first service becomes
        // 1. When the first candidate is not forced, the pick is among all of them and may still
        // hit it.
        if (!candidates.isEmpty() && m_random.chance(warranty ? 0.7 : 0.3))
            idService = 1 + (m_random.chance(0.7) ? candidates.first() : m_random.pick(candidates));
        const bool external = idService != 0;

        const int span = category.repairMax - category.repairMin;
        const double price = roundPrice(category.repairMin + m_random.skewed(span / 3, span), m_random);
        // The estimate given at intake, 0 when none was given: a price of 100 is quoted as 80. It
        // survives only while the order is unreported, since every outcome below sets suma anew.
        double suma = m_random.chance(0.45) ? 0.0 : roundPrice(price * 0.8, m_random);

        const int repairDays = external ? 4 + m_random.skewed(12, 60) : 1 + m_random.skewed(4, 30);
        QDate readyDate = porDate.addDays(repairDays);
        // Moved forward, never back, so the report cannot fall before the intake.
        if (readyDate.dayOfWeek() == Qt::Sunday)
            readyDate = readyDate.addDays(1);
        // An order stays open if its report would fall after the last day, and a few stay open
        // whatever their date, so that old unfinished orders occur too.
        const bool reported = readyDate <= end && !m_random.chance(0.006);

        // These stay null for an open order, so that its columns are empty rather than zero.
        QVariant status;
        QVariant sumServ;
        QVariant innerValue;
        QString defectMore;
        QString trud;
        QDate payDate;
        if (!reported) {
            // Cleared because the date is used again below, both for the stored column and for
            // choosing the currency.
            readyDate = QDate();
            // Half of the open external orders were moved there from the bench.
            if (external && m_random.chance(0.5))
                status = 0;
        } else {
            // Refused warranty and replacement with a new one happen only to
            // devices still under warranty.
            const int code
                = 1 + (warranty ? m_random.weighted({ 68, 0, 4, 16, 12 }) : m_random.weighted({ 84, 9, 7, 0, 0 }));
            // 1 is repaired, 2 declined by the client, 3 not repairable, 4 warranty refused, 5
            // replaced with a new device. The draw gives a place from 0, hence the 1 added. A
            // weight of 0 rules a code out: warranty work is never declined over its price, and 4
            // and 5 never occur without a warranty.
            status = code;
            double serv = 0.0;
            double inner = 0.0;
            const DemoDevices::Fix &fix = m_random.pick(category.fixes);
            defectMore = fix.finding;
            switch (code) {
            case 1:
                trud = fix.repair;
                if (m_random.chance(0.2)) {
                    const DemoDevices::Fix &more = m_random.pick(category.fixes);
                    if (more.repair != fix.repair) {
                        defectMore += u", "_s + lowerFirst(more.finding);
                        trud += u"; "_s + lowerFirst(more.repair);
                    }
                }
                // The client pays nothing for a warranty repair, so the price is kept as the inner
                // value instead.
                if (warranty) {
                    suma = 0.0;
                    inner = price;
                } else {
                    // The client pays the full price. An external service then gets 60 to 75
                    // percent of it, about 60 to 75 leva out of 100, while work on the shop's own
                    // bench gets an inner value of 35 to 70 percent.
                    suma = price;
                    if (external)
                        serv = roundPrice(price * (0.6 + 0.15 * m_random.uniform()), m_random);
                    else
                        inner = std::round(price * (0.35 + 0.35 * m_random.uniform()));
                }
                break;
            case 2:
                // Only a small fee for the inspection, or nothing. The price that was turned down
                // survives in the text alone.
                suma = m_random.oneOf({ 0.0, 10.0, 15.0, 20.0 });
                serv = external ? m_random.oneOf({ 0.0, 10.0, 15.0 }) : 0.0;
                trud = QStringLiteral("Клиентът отказа ремонта. Цена на ремонта %1 лв.").arg(price, 0, 'f', 2);
                break;
            case 3:
                suma = m_random.chance(0.5) ? 0.0 : 10.0;
                serv = external && m_random.chance(0.4) ? 10.0 : 0.0;
                trud = m_random.oneOf({ u"Неремонтопригоден - няма части"_s, u"Неикономичен ремонт"_s,
                    u"Платката е неремонтопригодна"_s });
                break;
            case 4:
                suma = m_random.oneOf({ 0.0, 15.0, 20.0 });
                serv = external && m_random.chance(0.5) ? 15.0 : 0.0;
                trud = m_random.oneOf(
                    { u"Механична повреда - отказана гаранция"_s, u"Следи от намокряне - отказана гаранция"_s,
                        u"Нарушена пломба - отказана гаранция"_s, u"Токов удар - отказана гаранция"_s });
                break;
            default:
                suma = 0.0;
                trud = u"Заменен с нов уред по гаранция"_s;
                break;
            }
            // Work done in the shop with no inner value yet takes what the client pays: a declined
            // repair charged at 15 gets 15. This comes before the hand-over changes suma, so a
            // discount there does not alter it.
            if (!external)
                inner = inner > 0 ? inner : suma;
            sumServ = serv;
            innerValue = inner;

            // A positive movement raises what the shop owes the service, a negative one pays it
            // off. An immediate payment has the same date and time as its charge, so the two
            // cancel out, and the stable sort in writePayments keeps the charge first.
            if (external && serv > 0) {
                const QTime at = timeOfDay(9, 19);
                const QString text
                    = QStringLiteral("Сервизна поръчка No%1/%2").arg(idPor).arg(Format::formatDate(porDate));
                m_charges.append({ readyDate, at, idService, serv, text });
                // "Незабавно плащане": the service is paid with the report.
                if (m_random.chance(0.18))
                    m_charges.append({ readyDate, at, idService, -serv, text });
            }

            QDate handOver = readyDate.addDays(m_random.skewed(4, 120));
            if (handOver.dayOfWeek() == Qt::Sunday)
                handOver = handOver.addDays(1);
            // Devices that were never collected, or whose hand-over would fall after the last day,
            // keep an invalid payDate, and that alone makes the order unpaid.
            if (handOver <= end && !m_random.chance(0.015)) {
                payDate = handOver;
                // The lower bound of 20 leaves at least 15 after the discount, so the sum never
                // reaches zero or less.
                if (suma >= 20 && m_random.chance(0.07))
                    suma -= 5; // a discount at the counter
                else if (suma > 0 && m_random.chance(0.03))
                    suma += 10; // a part added on hand-over
            }
        }

        // The amounts are set at the report (at the intake while there is none).
        const Kept kept = keptCurrency(readyDate.isValid() ? readyDate : porDate, payDate);
        QVariant sumaValue = suma;
        QVariantList leva { QVariant(), QVariant(), QVariant() };
        if (kept.converted) {
            // The leva figures must be copied before the lines below overwrite sumServ and
            // innerValue with euro.
            leva = { suma, sumServ, innerValue };
            sumaValue = inEuro(suma);
            sumServ = inEuro(sumServ);
            innerValue = inEuro(innerValue);
        }
        // Free orders are left out, as there is nothing to invoice. The amount is in the currency
        // of payDate, and writeInvoices depends on that when it converts.
        if (payDate.isValid() && sumaValue.toDouble() > 0)
            m_paidOrders.append({ idPor, porDate, payDate, sumaValue.toDouble() });

        orders.write({ idPor, client.names, client.adres, client.phones, sumaValue, brand + u' ' + model.name, brand,
            model.name, serial, accessories.join(u", "_s), defect, reported ? QVariant(defectMore) : QVariant(),
            reported ? QVariant(trud) : QVariant(), note, porDate, orNull(readyDate), orNull(payDate), reported,
            payDate.isValid(), status, idService, sumServ, innerValue, kept.currency, leva.at(0), leva.at(1),
            leva.at(2) });
    }
    tx.commit();
    // Orders were added by intake, but writeInvoices does a binary search by payment date, which
    // needs this order.
    std::stable_sort(m_paidOrders.begin(), m_paidOrders.end(),
        [](const PaidOrder &a, const PaidOrder &b) { return a.payDate < b.payDate; });
}

void DemoGenerator::writePayments()
{
    auto byTime
        = [](const Movement &a, const Movement &b) { return a.date != b.date ? a.date < b.date : a.time < b.time; };
    // Charges were collected by order number, and reports do not follow that order. The monthly
    // loop reads them with a cursor that only moves forward, so they must be in order of time
    // first.
    std::stable_sort(m_charges.begin(), m_charges.end(), byTime);

    // Each month the shop settles with every service what it owes it, now
    // and then only a round part of it, now and then skipping a month.
    QList<Movement> all = m_charges;
    const int services = int(DemoDevices::externalServices().size());
    // One place more than there are services, so that the id itself is the index; place 0 is not
    // used.
    QList<double> balance(services + 1, 0.0);
    int next = 0;
    bool balanceInEuro = false;
    const QDate first = m_workingDays.first();
    for (QDate month(first.year(), first.month(), 1); month <= lastDay(); month = month.addMonths(1)) {
        // The settlement for a month falls between the 3rd and the 11th of the next one, or a day
        // later if that is a Sunday: March is paid in early April.
        QDate payDay = month.addMonths(1).addDays(m_random.between(2, 10));
        if (payDay.dayOfWeek() == Qt::Sunday)
            payDay = payDay.addDays(1);
        // Later months would be paid later still, so the loop can end here. What is owed by then
        // stays open.
        if (payDay > lastDay())
            break;
        // Charges made on the payment day itself wait for the next settlement. `next` runs on
        // across the months, so each charge is counted once.
        while (next < m_charges.size() && m_charges.at(next).date < payDay) {
            balance[m_charges.at(next).service] += m_charges.at(next).suma;
            ++next;
        }
        // What was owed in leva is owed in euro from the changeover.
        if (!balanceInEuro && Currency::ofDate(payDay).unit() == Currency::Unit::Euro) {
            balanceInEuro = true;
            for (double &b : balance)
                b = Currency::euroFromLeva(Money::round2(b));
        }
        for (int s = 1; s <= services; ++s) {
            // Nothing is paid when the balance is zero or in the shop's favour. A skipped or
            // partly paid balance is carried over and settled with the following month.
            const double owed = Money::round2(balance.at(s));
            if (owed <= 0 || m_random.chance(0.05))
                continue;
            double paid = owed;
            // Rounded down to a multiple of 50: of 137.40 owed, 100 is paid and 37.40 remains. The
            // minimum of 100 ensures that the part paid is never zero.
            if (owed >= 100 && m_random.chance(0.2))
                paid = std::floor(owed / 50.0) * 50.0;
            QString notes;
            switch (m_random.weighted({ 35, 35, 20, 10 })) {
            case 0:
                notes = u"Плащане в брой"_s;
                break;
            case 1:
                notes = u"Банков превод"_s;
                break;
            case 2:
                notes = u"Плащане по фактура No "_s + padded(m_random.between(1000, 99999));
                break;
            default:
                // Names the month being settled, not the one in which the money is paid.
                notes = u"Разплащане за "_s + month.toString(u"MM.yyyy"_s);
                break;
            }
            all.append({ payDay, timeOfDay(10, 17), s, -paid, notes });
            balance[s] -= paid;
            if (m_random.chance(0.01)) {
                const double correction = m_random.chance(0.5) ? 5.0 : -5.0;
                // Timed after 17:00 while settlements end before it, so sorting by time puts a
                // correction behind the payment it follows.
                all.append({ payDay, timeOfDay(17, 18), s, correction, u"Корекция на задължението"_s });
                balance[s] += correction;
            }
        }
    }
    // Settlements were appended after all the charges, so the whole list is put in order of time
    // again before it is written.
    std::stable_sort(all.begin(), all.end(), byTime);

    Transaction tx(m_db);
    RowWriter payments(m_db, u"Payments"_s, { u"Data"_s, u"Chas"_s, u"idDost"_s, u"Suma"_s, u"Notes"_s, u"idVal"_s });
    for (const Movement &m : all)
        payments.write({ m.date, m.time, m.service, m.suma, m.notes, Currency::ofDate(m.date).storedCode() });
    tx.commit();
}

// Each device ends in one of a few ways: returned to its owner, sold and perhaps paid out, or
// still in the shop, sometimes with the seller already paid. Sold devices are collected in
// m_soldDevices for the invoices.
void DemoGenerator::writeConsignments()
{
    Transaction tx(m_db);
    RowWriter devices(m_db, u"SndHand"_s,
        { u"DogNo"_s, u"DlvNames"_s, u"DlvAdres"_s, u"DlvLK"_s, u"DlvEGN"_s, u"Art"_s, u"ArtNote"_s, u"Serial"_s,
            u"DlvPrice"_s, u"SalePrice"_s, u"DateGet"_s, u"DateSale"_s, u"DatePay"_s, u"saled"_s, u"payed"_s,
            u"ClientNames"_s, u"ClientAdres"_s, u"ClientInfo"_s, u"SaleInfo"_s, u"currency"_s, u"DlvPriceLev"_s,
            u"SalePriceLev"_s });
    struct Seller {
        QString names, adres, lk, egn;
    };
    QList<Seller> sellers;
    const QDate end = lastDay();
    static const QStringList saleInfos = { u"Гаранция 1 месец"_s, u"Гаранция 3 месеца"_s, u"Без гаранция"_s,
        u"Платено в брой"_s, u"Платено с карта"_s, u"Тестван пред клиента"_s };

    for (int j = 0; j < m_sizes.consignments; ++j) {
        const int dogNo = j + 1;
        const QDate dateGet = dayOf(j, m_sizes.consignments);

        Seller seller;
        if (!sellers.isEmpty() && m_random.chance(0.2)) {
            seller = m_random.pick(sellers);
        } else {
            const DemoPeople::Person p = DemoPeople::fullPerson(m_random);
            // Counted back from the intake, so a seller is at least 18 on that day. The date and
            // the sex both go into the personal number, which a returning seller keeps.
            const QDate birth = dateGet.addYears(-m_random.between(18, 75)).addDays(-m_random.below(365));
            seller = { p.names, DemoPeople::address(m_random, 50), DemoPeople::identityCard(m_random),
                DemoPeople::egn(m_random, birth, p.male) };
            // A bounded pool that works like the regular clients of writeOrders.
            if (sellers.size() < 2000)
                sellers << seller;
            else
                sellers[m_random.below(int(sellers.size()))] = seller;
        }

        const DemoDevices::Model &model = DemoDevices::models().at(m_random.pick(DemoDevices::usedModels()));
        const DemoDevices::Category &category = DemoDevices::categories().at(model.category);
        const QString art = DemoDevices::brands().at(model.brand) + u' ' + model.name;
        QString artNote = m_random.pick(category.usedNotes);
        if (m_random.chance(0.6))
            artNote += u", "_s + lowerFirst(m_random.pick(usedConditions()));
        const QString serial = m_random.chance(0.03) ? QString() : DemoDevices::serial(m_random, model);

        const int span = category.usedMax - category.usedMin;
        const double dlvPrice = roundPrice(category.usedMin + m_random.skewed(span / 3, span), m_random);
        // A margin of 15 to 50 percent before rounding, but at least 5 over the payout. With a
        // payout of 10, 11.50 may round to 10, and the lower bound makes it 15.
        double salePrice
            = std::max(dlvPrice + 5.0, roundPrice(dlvPrice * (1.15 + 0.35 * m_random.uniform()), m_random));

        // "Незабавно изплащане": the seller takes the money at once.
        const bool paidAtIntake = m_random.chance(0.12);
        QDate datePay = paidAtIntake ? dateGet : QDate();
        QDate dateSale;
        bool saled = false;
        bool returnedToOwner = false;
        QString buyer, buyerAdres, buyerInfo, saleInfo;

        const int daysToSale = 1 + m_random.skewed(25, 400);
        const QDate returned = dateGet.addDays(m_random.between(30, 200));
        // A device whose seller has already had the money cannot go back to him, so paidAtIntake
        // rules a return out.
        if (!paidAtIntake && m_random.chance(0.07) && returned <= end) {
            saled = true;
            returnedToOwner = true;
            dateSale = returned;
            buyer = u"Върнат на собственика"_s;
            // A return brings no margin, so both prices are made equal.
            salePrice = dlvPrice;
        } else if (dateGet.addDays(daysToSale) <= end && !m_random.chance(0.02)) {
            saled = true;
            dateSale = dateGet.addDays(daysToSale);
            // A Sunday sale moves to Monday, or back to Saturday when the Sunday is the last day,
            // so it never leaves the period. The 1 in daysToSale keeps the backward step from
            // passing the intake.
            if (dateSale.dayOfWeek() == Qt::Sunday)
                dateSale = dateSale.addDays(dateSale < end ? 1 : -1);
            // Slow sellers get cheaper before they go.
            if (daysToSale > 45 && m_random.chance(0.5))
                salePrice = std::max(dlvPrice + 5.0, roundPrice(salePrice * 0.85, m_random));
            buyer = DemoPeople::person(m_random).names;
            buyerAdres = DemoPeople::address(m_random, 50);
            switch (m_random.weighted({ 60, 15, 25 })) {
            case 0:
                buyerInfo = u"тел. "_s + DemoPeople::mobile(m_random);
                break;
            case 1:
                buyerInfo = u"ЛК "_s + DemoPeople::identityCard(m_random);
                break;
            default:
                break;
            }
            if (m_random.chance(0.45))
                saleInfo = m_random.pick(saleInfos);
            if (!paidAtIntake) {
                // A payout that would fall after the last day is left open, giving devices that
                // are sold but not yet paid to the seller.
                const QDate payout = dateSale.addDays(m_random.skewed(6, 90));
                if (payout <= end)
                    datePay = payout;
            }
        } else if (!paidAtIntake && m_random.chance(0.03)) {
            // Now and then a seller is paid although the device has not been sold.
            const QDate payout = dateGet.addDays(m_random.between(1, 30));
            if (payout <= end)
                datePay = payout;
        }

        // The prices are set at the intake; a sale, a return or a payout from
        // the changeover on finds them in leva and converts them.
        const Kept kept = keptCurrency(dateGet, std::max(dateSale, datePay));
        // An invalid QDate sorts before every valid one, so the maximum above is the later of the
        // dates that exist and is invalid when there is neither. The leva columns stay null unless
        // a conversion took place.
        QVariant dlvValue = dlvPrice;
        QVariant saleValue = salePrice;
        QVariant dlvLeva;
        QVariant saleLeva;
        if (kept.converted) {
            dlvLeva = dlvPrice;
            saleLeva = salePrice;
            dlvValue = inEuro(dlvPrice);
            saleValue = inEuro(salePrice);
        }
        // A return is marked as sold in the register but has no buyer, so it must not reach the
        // invoices.
        if (saled && !returnedToOwner)
            m_soldDevices.append({ dogNo, art, serial, dateSale, saleValue.toDouble() });

        devices.write({ dogNo, seller.names, seller.adres, seller.lk, seller.egn, art, artNote, serial, dlvValue,
            saleValue, dateGet, orNull(dateSale), orNull(datePay), saled,
            // A return marks the seller paid without a payout date, as the register's return does.
            datePay.isValid() || returnedToOwner, buyer, buyerAdres, buyerInfo, saleInfo, kept.currency, dlvLeva,
            saleLeva });
    }
    tx.commit();
    // Needed by the binary search by sale date in writeInvoices, since devices were added by
    // intake.
    std::stable_sort(m_soldDevices.begin(), m_soldDevices.end(),
        [](const SoldDevice &a, const SoldDevice &b) { return a.saleDate < b.saleDate; });
}

// Numbers rise with the dates, as dayOf never goes back. Each invoice gets its lines first, which
// add up its net sum, and then the header that carries the totals.
void DemoGenerator::writeInvoices()
{
    Transaction tx(m_db);
    RowWriter headers(m_db, u"FactData"_s,
        { u"FactNo"_s, u"idFact"_s, u"idType"_s, u"data"_s, u"ClientName"_s, u"ClientAdres"_s, u"ClientMOL"_s,
            u"ClientBul"_s, u"clientVat"_s, u"idClient"_s, u"endSum"_s, u"sumBank"_s, u"sumCash"_s, u"idBank"_s,
            u"Anulated"_s, u"Deleted"_s });
    RowWriter lines(
        m_db, u"FactStocks"_s, { u"FactNo"_s, u"idFact"_s, u"Stooka"_s, u"Amnt"_s, u"EUPrice"_s, u"Merka"_s });
    const QString unit = u"бр."_s;
    // These keep an order or a device from being invoiced twice.
    QSet<int> invoicedOrders;
    QSet<int> invoicedDevices;
    QList<QDate> issued; // date of each invoice so far, by number - 1

    for (int k = 0; k < m_sizes.invoices; ++k) {
        const int idFact = k + 1;
        const QString factNo = padded(idFact);
        const QDate date = dayOf(k, m_sizes.invoices);
        // 0 is an ordinary invoice, 1 an additional charge and 2 a correction. The last two refer
        // to an earlier number.
        int idType = m_random.weighted({ 96, 1, 3 });
        if (idType != 0 && k < 10)
            idType = 0; // a note needs an invoice before it

        QString name, adres, mol, bul, vat;
        int idClient = 0;
        const bool firm = m_random.chance(0.72);
        if (firm) {
            // A few clients take most of the invoices.
            const int index = std::min(m_random.skewed(60, int(m_clients.size()) - 1), int(m_clients.size()) - 1);
            const Client &c = m_clients.at(index);
            // The place in m_clients + 1 is the number of the row in Clients. A private person is
            // not in that table and keeps 0.
            idClient = index + 1;
            name = c.name;
            adres = c.adres;
            mol = c.mol;
            bul = c.bstat;
            vat = c.vat.isEmpty() ? u"BG"_s + c.bstat : c.vat;
        } else {
            const DemoPeople::Person p = DemoPeople::fullPerson(m_random);
            name = p.names;
            adres = DemoPeople::address(m_random, 50);
            mol = p.names;
            bul = DemoPeople::egn(
                m_random, date.addYears(-m_random.between(20, 70)).addDays(-m_random.below(365)), p.male);
            vat = u"BG"_s + bul;
        }

        // Prices reach `line` without the 20 percent tax, hence the division by 1.2 at its calls.
        // The sum uses the rounded unit price that is stored, so it agrees with the rows: 35 gives
        // 29.166667, and with the tax added back the total rounds to 35.00 again.
        double net = 0.0;
        auto line = [&](const QString &item, double amount, double price) {
            const double unitPrice = Money::roundTo(price, 6);
            lines.write({ factNo, idFact, item, amount, unitPrice, unit });
            net += amount * unitPrice;
        };

        if (idType != 0) {
            // From 1 to 200 numbers back but not below 1: for invoice 50 a draw of 80 gives 1. As
            // the first ten are ordinary invoices, the result is always a number already in
            // `issued`.
            const int earlier = std::max(1, idFact - m_random.between(1, 200));
            const QString ref
                = QStringLiteral("към ф-ра No %1/%2").arg(padded(earlier), Format::formatDate(issued.at(earlier - 1)));
            if (idType == 1)
                line(u"Доначисляване "_s + ref, 1, roundPrice(m_random.between(5, 80), m_random) / 1.2);
            else
                line(u"Корекция "_s + ref, 1, roundPrice(m_random.between(10, 150), m_random) / 1.2);
        } else {
            const int count = 1 + m_random.weighted({ 55, 25, 12, 8 });
            for (int n = 0; n < count; ++n) {
                // 0 is a repair order, 1 a consignment device, 2 goods or labour. When no fitting
                // order or device is found, or the one picked is already invoiced, control falls
                // through to the goods below, so every pass writes exactly one line.
                const int kind = m_random.weighted({ 40, 10, 50 });
                if (kind == 0 && !m_paidOrders.isEmpty()) {
                    // An order handed over not long before the invoice.
                    const auto upTo = std::upper_bound(m_paidOrders.begin(), m_paidOrders.end(), date,
                        [](const QDate &d, const PaidOrder &o) { return d < o.payDate; });
                    // The number of orders paid on or before the invoice date; those from `last`
                    // on were paid later and must not appear on it.
                    const int last = int(upTo - m_paidOrders.begin());
                    if (last > 0) {
                        // One of the latest 300 or so: with 500 orders paid and a draw of 120 it
                        // is index 379. With fewer orders the draw may go below zero and is held
                        // at the first.
                        const PaidOrder &o = m_paidOrders.at(std::max(0, last - 1 - m_random.below(300)));
                        if (!invoicedOrders.contains(o.id)) {
                            invoicedOrders.insert(o.id);
                            // The payment date tells onPaperOf which currency o.suma is in, so an
                            // order already converted to euro is not converted again.
                            line(QStringLiteral("Сервизна поръчка No %1 / %2")
                                     .arg(o.id)
                                     .arg(Format::formatDate(o.porDate)),
                                1, onPaperOf(date, o.payDate, o.suma) / 1.2);
                            continue;
                        }
                    }
                } else if (kind == 1 && !m_soldDevices.isEmpty()) {
                    const auto upTo = std::upper_bound(m_soldDevices.begin(), m_soldDevices.end(), date,
                        [](const QDate &d, const SoldDevice &s) { return d < s.saleDate; });
                    const int last = int(upTo - m_soldDevices.begin());
                    if (last > 0) {
                        const SoldDevice &s = m_soldDevices.at(std::max(0, last - 1 - m_random.below(100)));
                        if (!invoicedDevices.contains(s.dogNo) && s.price > 0) {
                            invoicedDevices.insert(s.dogNo);
                            // The device and serial are filled in by one call, so a percent sign
                            // with a digit in the device name is not taken for a place to fill.
                            line(QStringLiteral("По договор консигнация No %1; %2; %3")
                                     .arg(s.dogNo)
                                     .arg(s.art, s.serial),
                                1, onPaperOf(date, s.saleDate, s.price) / 1.2);
                            continue;
                        }
                    }
                }
                const Goods &g = m_random.pick(goods());
                const double amount = g.maxAmount > 1 && m_random.chance(0.4) ? m_random.between(2, g.maxAmount) : 1;
                // Cheap goods are priced in tenths: a range of 1 to 3 draws 10 to 30 and gives 1.0
                // to 3.0. roundPrice would raise most of these to 5.
                const double gross = g.maxPrice <= 5 ? m_random.between(g.minPrice * 10, g.maxPrice * 10) / 10.0
                                                     : roundPrice(m_random.between(g.minPrice, g.maxPrice), m_random);
                line(g.name, amount, gross / 1.2);
            }
        }

        // The sum with tax, which cash and bank divide between them. The header stores `net` as
        // endSum, so an invoice of 120 has 100 there and 120 over the two payment columns.
        const double total = Money::round2(net * 1.2);
        double cash = total;
        double bank = 0.0;
        // Firms mostly pay by transfer, people at the counter in cash.
        const int payment = firm ? m_random.weighted({ 40, 55, 5 }) : m_random.weighted({ 88, 10, 2 });
        switch (payment) {
        case 1:
            cash = 0.0;
            bank = total;
            break;
        case 2:
            // Between 30 and 70 percent in cash, rounded down to whole tens: half of 187 is 93.50,
            // so 90 in cash and 97 by bank. A small total may round to no cash at all, and the
            // bank part then takes everything.
            cash = std::min(total, std::floor(total * (0.3 + 0.4 * m_random.uniform()) / 10.0) * 10.0);
            bank = Money::round2(total - cash);
            break;
        default:
            break;
        }
        const bool annulled = m_random.chance(0.004);
        // Drawn for every invoice, annulled or not, and held to the last day so that no note names
        // a later date.
        const QDate annulledOn = std::min(date.addDays(m_random.between(0, 5)), lastDay());
        headers.write({ factNo, idFact, idType, date, name, adres, mol, bul, vat, idClient, net, bank, cash,
            bank > 0 ? 1 : 0, annulled, annulled ? u"Анулирана на "_s + Format::formatDate(annulledOn) : QString() });
        // Every document is added, notes included, because `issued` is read by number - 1.
        issued << date;
    }
    tx.commit();
}
