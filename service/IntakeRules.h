#pragma once

#include <QList>
#include <QString>

struct NewOrder;
struct ServiceRecord;

// What the intake ("Нова сервизна поръчка") requires and offers, without its
// window.
namespace IntakeRules {

// The fields "Запис" requires, in the order it checks them. The brand and the
// model are checked together, and the brand takes the focus for both.
enum class Field { None, ClientName, ClientAddress, ClientPhone, Device, Serial, Defect };

// The first required field that is empty once trimmed; None when the order
// may be stored. The texts are judged as typed, blanks around them and all.
Field firstMissing(const NewOrder &order);

// The device as the card shows it and the order stores it (Art).
QString deviceText(const QString &brand, const QString &model);

// One entry of the service choice.
struct ServiceChoice {
    QString text;
    qlonglong id = 0;

    bool operator==(const ServiceChoice &) const = default;
};

// The service choice: first the own service (id 0), then every service in
// the order given, except a row that carries the own service's name, which
// the first entry already is.
QList<ServiceChoice> serviceChoices(const QList<ServiceRecord> &services);

} // namespace IntakeRules
