/*
 * Turns a stored consignment record and the shop's settings into the placeholder values of the
 * contract template and sends them to print. print() joins the two halves: job() says which
 * template, messages and route to use, values() supplies the text, and ContractPrint does the
 * rest. Nothing is kept between calls.
 */
#include "secondhand/ConsignmentContract.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "documents/AmountInWords.h"
#include "secondhand/Consignment.h"
#include "secondhand/ContractPrint.h"
#include "settings/CurrentSettings.h"

namespace ConsignmentContract {

DocumentJob job()
{
    return { templateName, QStringLiteral("Не е намерен HTML-файла с договора за консигнация."),
        QStringLiteral("Грешка при зареждане на HTML-файла с договора за консигнация."), DocumentJob::Route::Printer,
        {} };
}

DocumentTemplate::Values values(const Consignment &record, const CurrentSettings &settings)
{
    // The seller's money is counted in the currency of the day the device came in.
    const Currency currency = Currency::ofDate(record.dateGet);
    // Each price goes in twice from the same stored amount, in figures and in words, so both start
    // from one number. figures() is not given the currency; currencyValues() adds the entries that
    // depend on it.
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
        { QStringLiteral("%saleprice"), ContractPrint::figures(record.salePrice) },
        { QStringLiteral("%sale_word"), AmountInWords::amountInWords(record.salePrice, currency) },
        { QStringLiteral("%getprice"), ContractPrint::figures(record.dlvPrice) },
        { QStringLiteral("%get_word"), AmountInWords::amountInWords(record.dlvPrice, currency) },
    }
    + DocumentTemplate::currencyValues(currency);
}

DocumentOutcome print(const Consignment &record, const ServiceContext &context, PrintDispatch &dispatch)
{
    // The settings are taken at the moment of printing, so a reprint carries the shop's present
    // details next to the stored data of the record.
    return ContractPrint::print(job(), values(record, CurrentSettings::current()), context, dispatch);
}

} // namespace ConsignmentContract
