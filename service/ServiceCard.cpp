/*
 * Turns a service order into a printed card, whether the order was just typed or is already
 * stored. For a stored order fieldsOf first builds the Fields that the intake otherwise supplies
 * itself. From there print hands job and a callback to printDocument; the callback runs fill on
 * the template, and fill takes its placeholder pairs from values. Nothing is kept between calls,
 * so a card depends on its Fields, the settings and the template alone.
 */
#include "service/ServiceCard.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "service/OrderMoney.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "settings/CurrentSettings.h"

namespace ServiceCard {

namespace {

// An estimate of nothing leaves a line for the price to be written in by hand.
const QString blankPrice = QStringLiteral("................");

} // namespace

DocumentTemplate::Values values(const Fields &fields, const CurrentSettings &settings)
{
    // The price is counted in the money of the day the order was taken; beside
    // a euro price agreed in leva the card names that figure too.
    const Currency currency = Currency::ofDate(fields.taken);
    DocumentTemplate::Values money = DocumentTemplate::currencyValues(currency);
    // A zero price prints as the blank line, so no leva figure goes beside it. With a price taken
    // on a euro day and priceLeva 100, the text for %currency gains the leva amount of 100 in
    // brackets; on a leva day the price already is that figure.
    if (fields.priceLeva && fields.price != 0 && currency.unit() == Currency::Unit::Euro) {
        for (auto &[placeholder, value] : money) {
            if (placeholder == QLatin1String("%currency"))
                value += QStringLiteral(" (") + Currency::lev().amount(*fields.priceLeva) + QLatin1Char(')');
        }
    }
    return money
        + DocumentTemplate::Values {
              { QStringLiteral("%servicename"), settings.eShopName },
              // Where the client finds the shop: its own address and telephone, not
              // the firm's registered seat.
              { QStringLiteral("%serviceaddress"), settings.eShopAdres },
              { QStringLiteral("%nomer"), fields.number },
              { QStringLiteral("%date"), fields.date },
              { QStringLiteral("%ured"), fields.device },
              { QStringLiteral("%serial"), fields.serial },
              { QStringLiteral("%accesories"), fields.accessories },
              { QStringLiteral("%defect"), fields.defect },
              { QStringLiteral("%notes"), fields.notes },
              { QStringLiteral("%clientname"), fields.clientName },
              { QStringLiteral("%clientaddress"), fields.clientAddress },
              { QStringLiteral("%clientphone"), fields.clientPhone },
              { QStringLiteral("%backdate"), fields.backDate },
              { QStringLiteral("%price"), fields.price == 0 ? blankPrice : Format::formatMoney(fields.price) },
              // Who the client deals with.
              { QStringLiteral("%firmline"), firmLine(settings) },
              { QStringLiteral("%firmname"), settings.eFirm },
              { QStringLiteral("%bulstat"), settings.eBul },
          };
}

// Each part is tested after trimming, so a field of blanks counts as empty and leaves no stray
// comma. With a blank name and " 123456789 " as eBul the line is "ЕИК 123456789"; with both blank
// it is empty.
QString firmLine(const CurrentSettings &settings)
{
    QStringList parts;
    if (!settings.eFirm.trimmed().isEmpty())
        parts << settings.eFirm.trimmed();
    if (!settings.eBul.trimmed().isEmpty())
        parts << QStringLiteral("ЕИК ") + settings.eBul.trimmed();
    return parts.join(QStringLiteral(", "));
}

bool fill(DocumentTemplate &card, const Fields &fields, const CurrentSettings &settings)
{
    // Tested before anything is changed, so a refused template is still exactly as it was loaded.
    if (!card.contains(shopNamePlaceholder)) {
        Prompt::instance().warning(QStringLiteral("Съобщение"),
            QStringLiteral("Не е намерена променливата за името на сервиза!\r"
                           "Не можете да отпечатате сервизна карта"));
        return false;
    }
    // Set ahead of replace, the call that puts the values in.
    card.setValueLimit(DocumentTemplate::serviceValueLimit);
    card.replace(values(fields, settings));
    card.applyLogo(settings);
    // After the filling, so that the repeated header carries the number and
    // the shop's name too.
    card.copySecondHeader();
    return true;
}

DocumentJob job()
{
    return { templateName, QStringLiteral("Не е намерен файла за сервизната поръчка"),
        QStringLiteral("Грешка при зареждане на файла за сервизната поръчка"), DocumentJob::Route::Printer, {} };
}

Outcome print(const ServiceContext &context, const Fields &fields, PrintDispatch &dispatch)
{
    // The callback holds `fields` by reference, so it must run before print returns; the caller
    // may have passed a temporary. The settings are read when the template is filled.
    return printDocument(job(), context.dataFolder, dispatch,
        [&fields](DocumentTemplate &card) { return fill(card, fields, CurrentSettings::current()); });
}

Fields fieldsOf(const ServiceOrder &order)
{
    Fields fields;
    fields.number = QString::number(order.idPor);
    fields.taken = order.porDate;
    fields.date = Format::formatDate(order.porDate);
    fields.device = order.art;
    fields.serial = order.serial;
    fields.accessories = order.aks;
    fields.defect = order.defect;
    fields.notes = order.porNote;
    fields.clientName = order.clientNames;
    fields.clientAddress = order.clientAdres;
    fields.clientPhone = order.clientPhones;
    // Not order.suma as it stands: a later step may have converted it to euro. The day asked for
    // here must be the one put in `taken`, since values picks the currency printed beside this
    // figure from that day.
    const OrderMoney::Figure price = OrderMoney::on(order, OrderMoney::Field::Suma, order.porDate);
    fields.price = price.value;
    fields.priceLeva = price.leva;
    return fields;
}

} // namespace ServiceCard
