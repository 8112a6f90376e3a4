#include "service/ExportProtocol.h"

#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "documents/DocumentError.h"
#include "documents/PrintDispatch.h"
#include "service/ServiceCard.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"

#include <exception>

namespace ExportProtocol {

namespace {

const QString errorCaption = QStringLiteral("Грешка");

Outcome loadError()
{
    Prompt::instance().error(errorCaption, QStringLiteral("Грешка при зареждане на файла за протокола"));
    return Outcome::LoadError;
}

} // namespace

DocumentTemplate::Values values(const ServiceOrder &order, const CurrentSettings &settings, const QDate &today)
{
    return {
        {QStringLiteral("%servicename"), settings.eShopName},
        // Where the other service returns the device: the shop, with its
        // telephone, not the firm's registered seat.
        {QStringLiteral("%serviceaddress"), settings.eShopAdres},
        {QStringLiteral("%nomer"), QString::number(order.idPor)},
        {QStringLiteral("%date"), Format::formatDate(order.porDate)},
        {QStringLiteral("%ured"), order.art},
        {QStringLiteral("%serial"), order.serial},
        {QStringLiteral("%accesories"), order.aks},
        {QStringLiteral("%defect"), order.defect},
        {QStringLiteral("%notes"), order.porNote},
        {QStringLiteral("%ExportDate"), Format::formatDate(today)},
        {QStringLiteral("%otherservice"), order.serviceName},
        {QStringLiteral("%firmline"), ServiceCard::firmLine(settings)},
        {QStringLiteral("%firmname"), settings.eFirm},
        {QStringLiteral("%bulstat"), settings.eBul},
    };
}

bool fill(DocumentTemplate &protocol, const ServiceOrder &order, const CurrentSettings &settings, const QDate &today)
{
    // The same notice as the card's: both are refused for the same reason.
    if (!protocol.contains(ServiceCard::shopNamePlaceholder)) {
        Prompt::instance().warning(QStringLiteral("Съобщение"),
                                   QStringLiteral("Не е намерена променливата за името на сервиза!\r"
                                                  "Не можете да отпечатате сервизна карта"));
        return false;
    }
    protocol.setValueLimit(DocumentTemplate::serviceValueLimit);
    protocol.replace(values(order, settings, today));
    protocol.applyLogo(settings);
    protocol.repeatOnNewPages(copies);
    return true;
}

Outcome print(const ServiceContext &context, const ServiceOrder &order, PrintDispatch &dispatch)
{
    dispatch.prepareLogo(context.dataFolder);

    DocumentTemplate protocol;
    switch (protocol.load(Folders::withSeparator(context.dataFolder) + templateName)) {
    case DocumentTemplate::Load::Missing:
        Prompt::instance().error(errorCaption, QStringLiteral("Не е намерен файла за протокола"));
        return Outcome::TemplateMissing;
    case DocumentTemplate::Load::Unreadable:
        return loadError();
    case DocumentTemplate::Load::Loaded:
        break;
    }

    try {
        if (!fill(protocol, order, CurrentSettings::current(), Clock::today()))
            return Outcome::Refused;
    } catch (const std::exception &) {
        // A filling that fails refuses the protocol; there is nothing the
        // operator could do about it.
        return Outcome::Refused;
    }

    try {
        switch (dispatch.printWithDialog(protocol, templateName)) {
        case PrintDispatch::Result::ProgramMissing:
            return Outcome::ProgramMissing;
        case PrintDispatch::Result::Cancelled:
        case PrintDispatch::Result::Started:
        case PrintDispatch::Result::StartFailed:
            return Outcome::Printed;
        }
    } catch (const DocumentError &) {
        return loadError();
    }
    return Outcome::Printed;
}

} // namespace ExportProtocol
