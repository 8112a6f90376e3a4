/*
 * Turns a sold consignment into the buyer's contract. print() reads the current settings, values()
 * maps the record and those settings to the placeholders of the template, job() names the template
 * with its messages and route, and ContractPrint does the loading, filling and printing. The
 * record is only read, so the same contract can be printed again later.
 */
#include "secondhand/SaleContract.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "documents/AmountInWords.h"
#include "secondhand/Consignment.h"
#include "secondhand/ConsignmentMoney.h"
#include "secondhand/ContractPrint.h"
#include "settings/CurrentSettings.h"

namespace SaleContract {

DocumentJob job()
{
    return { templateName, QStringLiteral("Не е намерен HTML-файла с договора за продажба."),
        QStringLiteral("Грешка при зареждане на HTML-файла с договора за продажба."), DocumentJob::Route::Printer, {} };
}

DocumentTemplate::Values values(const Consignment &record, const CurrentSettings &settings)
{
    // The currency follows the day of the sale and not today, so a contract reprinted after the
    // changeover still shows a leva sale in leva.
    const Currency currency = Currency::ofDate(record.dateSale);
    // One figure feeds the number, the leva note and the amount in words, so the three cannot
    // disagree. A price agreed at 200.00 leva and sold in euro gives 102.26 for the number and the
    // words, and 200.00 leva for the note.
    const ConsignmentMoney::Figure price = ConsignmentMoney::of(record, ConsignmentMoney::Amount::Sale, currency);
    return DocumentTemplate::Values {
        { QStringLiteral("%datesale"), Format::formatDate(record.dateSale) },
        { QStringLiteral("%date"), Format::formatDate(record.dateGet) },
        { QStringLiteral("%firmname"), settings.eFirm },
        { QStringLiteral("%firmaddress"), settings.eAdres },
        { QStringLiteral("%mol"), settings.eMol },
        // Older templates still hold it; it always prints empty.
        { QStringLiteral("%ndr"), QString() },
        { QStringLiteral("%bulstat"), settings.eBul },
        { QStringLiteral("%shopname"), settings.eShopName },
        { QStringLiteral("%shopaddr"), settings.eShopAdres },
        { QStringLiteral("%clientname"), record.clientNames },
        { QStringLiteral("%clientaddress"), record.clientAdres },
        { QStringLiteral("%clientinfo"), record.clientInfo },
        { QStringLiteral("%unitname"), record.art },
        { QStringLiteral("%unitserial"), record.serial },
        { QStringLiteral("%unit_opis"), record.artNote },
        { QStringLiteral("%more"), record.saleInfo },
        { QStringLiteral("%price"), ContractPrint::figures(price.value) },
        { QStringLiteral("%price_lev"), ConsignmentMoney::agreedText(price) },
        { QStringLiteral("%textprice"), AmountInWords::amountInWords(price.value, currency) },
        { QStringLiteral("%salorname"), record.dlvNames },
        { QStringLiteral("%saloraddress"), record.dlvAdres },
        { QStringLiteral("%saloregn"), record.dlvEGN },
        { QStringLiteral("%salor_lk"), record.dlvLK },
        { QStringLiteral("%dogovor"), QString::number(record.dogNo) },
    }
    + DocumentTemplate::currencyValues(currency);
}

DocumentOutcome print(const Consignment &record, const ServiceContext &context, PrintDispatch &dispatch)
{
    // The settings are read at the moment of printing: a reprint carries the shop's present name
    // and address next to the stored data of the sale.
    return ContractPrint::print(job(), values(record, CurrentSettings::current()), context, dispatch);
}

} // namespace SaleContract
