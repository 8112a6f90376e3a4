/*
 * Reads and extends the brand and model lists in the tables Marka and Models, where idMarka ties a
 * model to its brand. The add methods store a name just as given and look for no earlier row, so
 * the caller normalises the text and runs the matching find first.
 */
#include "service/Catalogue.h"

#include "common/Text.h"
#include "store/Database.h"

#include <QLocale>

Catalogue::Catalogue(Database &db)
    : m_db(db)
{
}

QStringList Catalogue::brands() const
{
    QStringList names;
    Statement st = m_db.prepare(QStringLiteral("SELECT Marka FROM Marka ORDER BY idMarka"));
    while (st.step())
        names << st.text(0);
    return names;
}

qlonglong Catalogue::findBrand(const QString &name) const
{
    // Both names pass through fold before they are compared. If several rows match, the lowest id
    // wins, so repeated lookups agree.
    const QVariant id = m_db.scalar(
        QStringLiteral("SELECT idMarka FROM Marka WHERE fold(Marka) = fold(?) ORDER BY idMarka LIMIT 1"), { name });
    return id.isValid() ? id.toLongLong() : -1;
}

qlonglong Catalogue::addBrand(const QString &name)
{
    return m_db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), name } });
}

QStringList Catalogue::models(qlonglong brandId) const
{
    QStringList names;
    Statement st = m_db.prepare(QStringLiteral("SELECT Model FROM Models WHERE idMarka = ? ORDER BY id"));
    st.bind(1, brandId);
    while (st.step())
        names << st.text(0);
    return names;
}

qlonglong Catalogue::findModel(qlonglong brandId, const QString &name) const
{
    // The same model name may stand under two brands, so the brand id is part of the match.
    const QVariant id = m_db.scalar(
        QStringLiteral("SELECT id FROM Models WHERE idMarka = ? AND fold(Model) = fold(?) ORDER BY id LIMIT 1"),
        { brandId, name });
    return id.isValid() ? id.toLongLong() : -1;
}

qlonglong Catalogue::addModel(qlonglong brandId, const QString &name)
{
    return m_db.insert(
        QStringLiteral("Models"), { { QStringLiteral("idMarka"), brandId }, { QStringLiteral("Model"), name } });
}

QString Catalogue::normaliseBrand(const QString &typed)
{
    // Blanks at the ends go first: " nokia " becomes "NOKIA".
    return QLocale(QLocale::Bulgarian).toUpper(typed.trimmed());
}

QString Catalogue::normaliseModel(const QString &typed)
{
    return Text::capitalizeFirst(typed);
}
