#include "service/ServiceCard.h"

#include "common/Format.h"
#include "common/Prompt.h"
#include "documents/DocumentError.h"
#include "documents/PrintDispatch.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"

namespace ServiceCard {

namespace {

const QString errorCaption = QStringLiteral("Грешка");

// An estimate of nothing leaves a line for the price to be written in by hand.
const QString blankPrice = QStringLiteral("................");

Outcome loadError()
{
    Prompt::instance().error(errorCaption, QStringLiteral("Грешка при зареждане на файла за сервизната поръчка"));
    return Outcome::LoadError;
}

} // namespace

DocumentTemplate::Values values(const Fields &fields, const CurrentSettings &settings)
{
    return {
        {QStringLiteral("%servicename"), settings.eShopName},
        // Where the client finds the shop: its own address and telephone, not
        // the firm's registered seat.
        {QStringLiteral("%serviceaddress"), settings.eShopAdres},
        {QStringLiteral("%nomer"), fields.number},
        {QStringLiteral("%date"), fields.date},
        {QStringLiteral("%ured"), fields.device},
        {QStringLiteral("%serial"), fields.serial},
        {QStringLiteral("%accesories"), fields.accessories},
        {QStringLiteral("%defect"), fields.defect},
        {QStringLiteral("%notes"), fields.notes},
        {QStringLiteral("%clientname"), fields.clientName},
        {QStringLiteral("%clientaddress"), fields.clientAddress},
        {QStringLiteral("%clientphone"), fields.clientPhone},
        {QStringLiteral("%backdate"), fields.backDate},
        {QStringLiteral("%price"), fields.price == 0 ? blankPrice : Format::formatMoney(fields.price)},
        // Who the client deals with.
        {QStringLiteral("%firmline"), firmLine(settings)},
        {QStringLiteral("%firmname"), settings.eFirm},
        {QStringLiteral("%bulstat"), settings.eBul},
    };
}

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
    if (!card.contains(shopNamePlaceholder)) {
        Prompt::instance().warning(QStringLiteral("Съобщение"),
                                   QStringLiteral("Не е намерена променливата за името на сервиза!\r"
                                                  "Не можете да отпечатате сервизна карта"));
        return false;
    }
    card.setValueLimit(DocumentTemplate::serviceValueLimit);
    card.replace(values(fields, settings));
    card.applyLogo(settings);
    // After the filling, so that the repeated header carries the number and
    // the shop's name too.
    card.copySecondHeader();
    return true;
}

Outcome print(const ServiceContext &context, const Fields &fields, PrintDispatch &dispatch)
{
    dispatch.prepareLogo(context.dataFolder);

    DocumentTemplate card;
    switch (card.load(Folders::withSeparator(context.dataFolder) + templateName)) {
    case DocumentTemplate::Load::Missing:
        Prompt::instance().error(errorCaption, QStringLiteral("Не е намерен файла за сервизната поръчка"));
        return Outcome::TemplateMissing;
    case DocumentTemplate::Load::Unreadable:
        return loadError();
    case DocumentTemplate::Load::Loaded:
        break;
    }
    if (!fill(card, fields, CurrentSettings::current()))
        return Outcome::Refused;

    try {
        // The card stays in the working folder under its own name as well, for
        // a look at what was printed last.
        dispatch.writeWorkingCopy(card, templateName);
        switch (dispatch.print(card)) {
        case PrintDispatch::Result::Cancelled:
            return Outcome::Cancelled;
        case PrintDispatch::Result::ProgramMissing:
            return Outcome::ProgramMissing;
        case PrintDispatch::Result::Started:
        case PrintDispatch::Result::StartFailed:
            // The print is handed over and never followed up; a program that
            // would not start is no reason to keep the window open.
            return Outcome::Printed;
        }
    } catch (const DocumentError &) {
        return loadError();
    }
    return Outcome::Printed;
}

Fields fieldsOf(const ServiceOrder &order)
{
    Fields fields;
    fields.number = QString::number(order.idPor);
    fields.date = Format::formatDate(order.porDate);
    fields.device = order.art;
    fields.serial = order.serial;
    fields.accessories = order.aks;
    fields.defect = order.defect;
    fields.notes = order.porNote;
    fields.clientName = order.clientNames;
    fields.clientAddress = order.clientAdres;
    fields.clientPhone = order.clientPhones;
    fields.price = order.suma;
    return fields;
}

} // namespace ServiceCard
