/*
 * Prints the consignment contract by filling a template's marks from one record and the shop's
 * settings. print() joins job(), which says what to print and by which route, with the texts from
 * values(), and leaves the printing itself to ContractPrint.
 */
#include "secondhand/ConsignmentContract.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "documents/AmountInWords.h"
#include "secondhand/Consignment.h"
#include "secondhand/ConsignmentMoney.h"
#include "secondhand/ContractPrint.h"
#include "settings/CurrentSettings.h"

namespace ConsignmentContract {

DocumentJob job()
{
    // Filled by position, so the order must follow the fields of DocumentJob: the message for a
    // template that is not found comes before the one for a template that fails to load.
    return { templateName, QStringLiteral("Не е намерен HTML-файла с договора за консигнация."),
        QStringLiteral("Грешка при зареждане на HTML-файла с договора за консигнация."), DocumentJob::Route::Printer,
        {} };
}

// Record::amountsCurrency() would not do for the currency here, because it follows what the record
// keeps now, and a conversion changes that.
DocumentTemplate::Values values(const Consignment &record, const CurrentSettings &settings)
{
    // The seller's money is counted in the currency of the day the device came in:
    // a contract signed in leva reprints in leva, as signed, also once a step in
    // euro has converted the record.
    const Currency currency = Currency::ofDate(record.dateGet);
    // Each amount is fetched once in the contract's currency and then feeds both its figures and
    // its words, so the two cannot disagree. A price agreed at 200,00 leva and since converted to
    // 102,26 euro is printed as 200,00 in both.
    const double sale = ConsignmentMoney::of(record, ConsignmentMoney::Amount::Sale, currency).value;
    const double payout = ConsignmentMoney::of(record, ConsignmentMoney::Amount::Payout, currency).value;
    return DocumentTemplate::Values {
        { QStringLiteral("%dogno"), QString::number(record.dogNo) },
        { QStringLiteral("%date"), Format::formatDate(record.dateGet) },
        { QStringLiteral("%firm"), settings.eFirm },
        { QStringLiteral("%addr"), settings.eAdres },
        { QStringLiteral("%mol"), settings.eMol },
        // Older templates still hold it; it always prints empty.
        { QStringLiteral("%ndr"), QString() },
        { QStringLiteral("%bulstat"), settings.eBul },
        { QStringLiteral("%shopname"), settings.eShopName },
        { QStringLiteral("%shopaddr"), settings.eShopAdres },
        { QStringLiteral("%salorname"), record.dlvNames },
        { QStringLiteral("%saloraddr"), record.dlvAdres },
        { QStringLiteral("%egn"), record.dlvEGN },
        { QStringLiteral("%idcard"), record.dlvLK },
        { QStringLiteral("%unitname"), record.art },
        { QStringLiteral("%unitserial"), record.serial },
        { QStringLiteral("%unitinfo"), record.artNote },
        { QStringLiteral("%saleprice"), ContractPrint::figures(sale) },
        { QStringLiteral("%sale_word"), AmountInWords::amountInWords(sale, currency) },
        { QStringLiteral("%getprice"), ContractPrint::figures(payout) },
        { QStringLiteral("%get_word"), AmountInWords::amountInWords(payout, currency) },
    }
    + DocumentTemplate::currencyValues(currency);
}

DocumentOutcome print(const Consignment &record, const ServiceContext &context, PrintDispatch &dispatch)
{
    // The firm and shop details are those set at the time of printing, since the record keeps none
    // of its own; a reprint can therefore differ from the signed paper in these, though not in its
    // currency.
    return ContractPrint::print(job(), values(record, CurrentSettings::current()), context, dispatch);
}

} // namespace ConsignmentContract
