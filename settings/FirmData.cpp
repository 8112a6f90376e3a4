/*
 * Answers questions about the firm's data without changing it. The completeness tests work on the
 * loaded settings and give yes or no, while the two window checks work on a record being edited
 * and stop at the first problem, naming its field and message. The order of their tests therefore
 * decides what the operator is told first.
 */
#include "settings/FirmData.h"

#include "settings/CurrentSettings.h"
#include "settings/ShopRecord.h"

namespace FirmData {

bool completeForStart(const CurrentSettings &s)
{
    return !s.eShopName.isEmpty() && !s.eShopAdres.isEmpty() && !s.eFirm.isEmpty() && !s.eAdres.isEmpty()
        && !s.eMol.isEmpty();
}

bool completeForInvoice(const CurrentSettings &s)
{
    return !s.eFirm.isEmpty() && !s.eMol.isEmpty() && !s.eAdres.isEmpty() && !s.eBul.isEmpty();
}

bool bulstatLengthValid(const QString &bulstat)
{
    return bulstat.size() == 9 || bulstat.size() == 13;
}

QString vatFromBulstat(const QString &bulstat)
{
    if (!bulstatLengthValid(bulstat))
        return QString();
    // The 13-character number of a branch is cut to its first nine, so 1234567890123 gives
    // BG123456789.
    return QStringLiteral("BG") + bulstat.left(9);
}

QString printedVat(const CurrentSettings &settings)
{
    // A stored number is held back, not erased, while the firm is not registered.
    return settings.chkDDS ? settings.eVat : QString();
}

Refusal checkSettings(const ShopRecord &r)
{
    if (r.shopName.isEmpty())
        return { Field::ShopName, QStringLiteral("Въведете име на магазина!") };
    if (r.shopAddress.isEmpty())
        return { Field::ShopAddress, QStringLiteral("Въведете адрес на магазина!") };
    if (r.firm.isEmpty())
        return { Field::Firm, QStringLiteral("Въведете име на фирмата!") };
    if (r.firmAddress.isEmpty())
        return { Field::FirmAddress, QStringLiteral("Въведете адрес на фирмата!") };
    if (r.mol.isEmpty())
        return { Field::Mol, QStringLiteral("Въведете материално отговорно лице на фирмата!") };
    if (!bulstatLengthValid(r.bulstat))
        return { Field::Bulstat, QStringLiteral("Въведете коректно БУЛСТАТ!") };
    // An empty refusal has Field::None and converts to false, which callers read as accepted.
    return {};
}

Refusal checkFirm(const ShopRecord &r)
{
    if (!bulstatLengthValid(r.bulstat))
        return { Field::Bulstat, QStringLiteral("Въведете коректно идентификационен номер по БУЛСТАТ!") };
    if (r.firm.isEmpty())
        return { Field::Firm, QStringLiteral("Въведете име на фирмата!") };
    if (r.firmAddress.isEmpty())
        return { Field::FirmAddress, QStringLiteral("Въведете адрес на фирмата!") };
    if (r.mol.isEmpty())
        return { Field::Mol, QStringLiteral("Въведете материално отговорно лице на фирмата!") };
    // The number is required only of a registered firm, and only its presence is tested.
    if (r.vatRegistered && r.vat.isEmpty())
        return { Field::Vat, QStringLiteral("Моля, въведете ДДС номера на фирмата!") };
    return {};
}

} // namespace FirmData
