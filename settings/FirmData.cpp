#include "settings/FirmData.h"

#include "settings/CurrentSettings.h"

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

} // namespace FirmData
