#pragma once

#include <QString>
#include <QStringList>

class Database;

// Device brands and, under each brand, its models: a typing aid for the
// intake windows. Lookups ignore letter case, Cyrillic as well as Latin.
class Catalogue {
public:
    explicit Catalogue(Database &db);

    QStringList brands() const;
    // The brand's id, or -1.
    qlonglong findBrand(const QString &name) const;
    qlonglong addBrand(const QString &name);

    QStringList models(qlonglong brandId) const;
    // The model's id among the brand's models only, or -1.
    qlonglong findModel(qlonglong brandId, const QString &name) const;
    qlonglong addModel(qlonglong brandId, const QString &name);

    // Brands are kept in capitals; models with a capital first letter.
    static QString normaliseBrand(const QString &typed);
    static QString normaliseModel(const QString &typed);

private:
    Database &m_db;
};
