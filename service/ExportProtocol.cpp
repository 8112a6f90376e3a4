/*
 * Turns a service order and the shop's settings into the paper that accompanies a device sent to
 * another service. print() hands printDocument() the job() description together with a callback;
 * the callback runs fill(), which checks the template, puts in what values() returns and lays out
 * the copies. The result of fill() goes back through the callback. Nothing is kept here between
 * calls.
 */
#include "service/ExportProtocol.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "service/ServiceCard.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "settings/CurrentSettings.h"

namespace ExportProtocol {

// Two dates go in: %date is the day the order was taken in, %ExportDate the day passed as `today`.
DocumentTemplate::Values values(const ServiceOrder &order, const CurrentSettings &settings, const QDate &today)
{
    // An edited protocol may name an amount: it is counted in the money of the
    // protocol's own day.
    return DocumentTemplate::currencyValues(Currency::ofDate(today))
        + DocumentTemplate::Values {
              { QStringLiteral("%servicename"), settings.eShopName },
              // Where the other service returns the device: the shop, with its
              // telephone, not the firm's registered seat.
              { QStringLiteral("%serviceaddress"), settings.eShopAdres },
              { QStringLiteral("%nomer"), QString::number(order.idPor) },
              { QStringLiteral("%date"), Format::formatDate(order.porDate) },
              { QStringLiteral("%ured"), order.art },
              { QStringLiteral("%serial"), order.serial },
              { QStringLiteral("%accesories"), order.aks },
              { QStringLiteral("%defect"), order.defect },
              { QStringLiteral("%notes"), order.porNote },
              { QStringLiteral("%ExportDate"), Format::formatDate(today) },
              { QStringLiteral("%otherservice"), order.serviceName },
              { QStringLiteral("%firmline"), ServiceCard::firmLine(settings) },
              { QStringLiteral("%firmname"), settings.eFirm },
              { QStringLiteral("%bulstat"), settings.eBul },
          };
}

// The check for the placeholder has to precede the first change, because replace() works on the
// template itself and a refusal promises an untouched one.
bool fill(DocumentTemplate &protocol, const ServiceOrder &order, const CurrentSettings &settings, const QDate &today)
{
    // The same notice as the card's: both are refused for the same reason.
    if (!protocol.contains(ServiceCard::shopNamePlaceholder)) {
        Prompt::instance().warning(QStringLiteral("Съобщение"),
            QStringLiteral("Не е намерена променливата за името на сервиза!\r"
                           "Не можете да отпечатате сервизна карта"));
        return false;
    }
    // Set ahead of replace(), so that the limit is in force while the values go in.
    protocol.setValueLimit(DocumentTemplate::serviceValueLimit);
    protocol.replace(values(order, settings, today));
    protocol.applyLogo(settings);
    // Repeating comes last, when the values and the logo are already in place, so one filling
    // serves both copies.
    protocol.repeatOnNewPages(copies);
    return true;
}

// The first message is for a template that is not there, the second for one that fails to load.
DocumentJob job()
{
    return { templateName, QStringLiteral("Не е намерен файла за протокола"),
        QStringLiteral("Грешка при зареждане на файла за протокола"), DocumentJob::Route::PrintDialog, {} };
}

Outcome print(const ServiceContext &context, const ServiceOrder &order, PrintDispatch &dispatch)
{
    // The callback holds `order` by reference, so it must run before the caller's order goes away.
    // Settings and date are read when it runs.
    return printDocument(job(), context.dataFolder, dispatch, [&order](DocumentTemplate &protocol) {
        return fill(protocol, order, CurrentSettings::current(), Clock::today());
    });
}

} // namespace ExportProtocol
