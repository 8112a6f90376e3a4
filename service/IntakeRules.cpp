/*
 * Judges whether an order being taken in is complete, and builds the device text and the list of
 * services to choose from. Each function works from its arguments alone and changes nothing, so
 * they can be called in any order.
 */
#include "service/IntakeRules.h"

#include "service/ServiceOrder.h"
#include "service/ServiceRecord.h"

namespace IntakeRules {

namespace {

const QString ownServiceChoice = QStringLiteral(" --- собствен сервиз --- ");
// The Services table may hold the own service under this name as well.
const QString ownServiceName = QStringLiteral("Собствен сервиз");

// A null text counts as blank too, and so does one of only spaces, tabs or line ends.
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

Field firstMissing(const NewOrder &order)
{
    if (blank(order.clientNames))
        return Field::ClientName;
    if (blank(order.clientAdres))
        return Field::ClientAddress;
    if (blank(order.clientPhones))
        return Field::ClientPhone;
    if (blank(order.marka) || blank(order.model))
        return Field::Device;
    if (blank(order.serial))
        return Field::Serial;
    if (blank(order.defect))
        return Field::Defect;
    return Field::None;
}

QString deviceText(const QString &brand, const QString &model)
{
    return brand + QLatin1Char(' ') + model;
}

QList<ServiceChoice> serviceChoices(const QList<ServiceRecord> &services)
{
    // Id 0 marks the shop's own service: OrderRegister::commandsFor() allows an export protocol
    // only for an idService above 0.
    QList<ServiceChoice> choices { ServiceChoice { ownServiceChoice, 0 } };
    for (const ServiceRecord &service : services) {
        if (service.name != ownServiceName)
            choices.append(ServiceChoice { service.name, service.id });
    }
    return choices;
}

} // namespace IntakeRules
