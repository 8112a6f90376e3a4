#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DemoRandom;

// What comes over the counter of a repair shop: kinds of devices with what
// clients say is wrong, what the bench finds and what it does about it, the
// brands and models that fill the catalogue, and the external services that
// take what the shop does not repair itself.
namespace DemoDevices {

enum class SerialKind { Imei, Letters };

struct Fix {
    QString finding; // as the bench finds it
    QString repair; // the work done about it
};

struct Category {
    QString name; // "Телевизор"
    int weight = 1; // share among the orders
    QStringList defects; // as the client tells it
    QList<Fix> fixes;
    QStringList accessories; // handed in with the device
    int repairMin = 20; // usual repair price to the client, leva
    int repairMax = 100;
    int usedMin = 0; // payout for a used one on consignment; 0: not taken
    int usedMax = 0;
    QStringList usedNotes; // what a consignment contract says about such a device
    SerialKind serial = SerialKind::Letters;
};

struct Model {
    int brand = 0; // index into brands()
    int category = 0; // index into categories()
    QString name;
};

struct ExternalService {
    QString name;
    QString address;
    QString contact;
    QString code;
    QString email;
    QStringList brands; // takes every device of these brands
    QList<int> categories; // and these kinds of device of any brand
};

const QList<Category> &categories();
// Brand names as the catalogue keeps them: capitals.
const QStringList &brands();
const QList<Model> &models();
// Indexes into models() of one category; for the intake of a device of that kind.
const QList<int> &modelsOf(int category);
// Indexes into models() of the categories taken on consignment.
const QList<int> &usedModels();

const QList<ExternalService> &externalServices();
// Indexes into externalServices() that repair this model; the brand's own
// service first when there is one.
QList<int> servicesFor(const Model &model);

int pickCategory(DemoRandom &random);
QString serial(DemoRandom &random, const Model &model);

} // namespace DemoDevices
