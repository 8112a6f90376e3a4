/*
 * Takes an intake from raw input to a stored row in three steps: check() finds the first field
 * that refuses, record() builds the consignment from the same input, and store() writes it. The
 * steps are separate calls, so the caller has to run check() first; neither record() nor store()
 * repeats its tests. check() and record() clean and round the input alike, so what was judged is
 * what gets stored. store() also changes the caller's record to match the row.
 */
#include "secondhand/ConsignmentIntake.h"

#include "common/Currency.h"
#include "common/Money.h"
#include "common/Text.h"
#include "service/IntakeRules.h"
#include "store/Database.h"
#include "store/Transaction.h"

#include <QVariant>

namespace ConsignmentIntake {

namespace {

// An empty text is kept as a missing value.
QVariant textValue(const QString &text)
{
    // A null QVariant is bound as SQL NULL, so an empty field does not become an empty string in
    // the row.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant dateValue(const QDate &date)
{
    // An unset date, such as datePay when the seller is not paid at once, is written as NULL.
    return date.isValid() ? QVariant(date) : QVariant();
}

bool hasLength(const QString &text, int length)
{
    return text.size() == length && Text::isDigits(text);
}

} // namespace

QString normaliseNames(const QString &names)
{
    return Text::capitalizeWords(names);
}

Verdict check(const Input &input)
{
    // The tests run in the order of the Field values and stop at the first refusal, so one verdict
    // names one field.
    if (input.dogNo <= 0)
        return { Field::ContractNumber, QStringLiteral("Въведете коректен номер на договора") };
    if (input.brand.trimmed().isEmpty())
        return { Field::Brand, {} };
    if (input.model.trimmed().isEmpty())
        return { Field::Model, {} };
    if (input.serial.trimmed().isEmpty())
        return { Field::Serial, {} };
    // Both prices are compared after the rounding record() applies. The negated form also refuses
    // a NaN, which fails every comparison.
    const double payout = Money::round2(input.dlvPrice);
    if (!(payout > 0))
        return { Field::PayoutPrice, QStringLiteral("Въведете коректна изкупна цена") };
    // Equal prices are refused: a payout of 100.00 needs a sale price of at least 100.01.
    if (!(Money::round2(input.salePrice) > payout))
        return { Field::SalePrice, QStringLiteral("Въведете по-голяма цена от изкупната") };
    if (normaliseNames(input.names).isEmpty())
        return { Field::Names, QStringLiteral("Въведете имената на продавача") };
    if (input.address.trimmed().isEmpty())
        return { Field::Address, QStringLiteral("Въведете адреса на продавача") };
    // The length alone, as the shop has always checked it: no checksum.
    if (!hasLength(input.egn, egnLength))
        return { Field::Egn, QStringLiteral("Въведете коректен ЕГН на продавача") };
    if (!hasLength(input.idCard, idCardLength))
        return { Field::IdCard, QStringLiteral("Въведете коректен номер на лична карта на продавача") };
    return {};
}

Consignment record(const Input &input, const QDate &today)
{
    Consignment c;
    c.dogNo = input.dogNo;
    c.art = IntakeRules::deviceText(input.brand.trimmed(), input.model.trimmed());
    c.serial = input.serial.trimmed();
    c.artNote = input.note.trimmed();
    c.dlvPrice = Money::round2(input.dlvPrice);
    c.salePrice = Money::round2(input.salePrice);
    c.dlvNames = normaliseNames(input.names);
    c.dlvAdres = input.address.trimmed();
    // These two are copied untrimmed, since check() lets through nothing but digits of the exact
    // length.
    c.dlvEGN = input.egn;
    c.dlvLK = input.idCard;
    c.dateGet = today;
    c.payed = input.payNow;
    // Without immediate payment datePay stays unset and payed is false.
    if (input.payNow)
        c.datePay = today;
    return c;
}

qlonglong store(Database &db, Consignment &record)
{
    // The number check, the choice of a new number and the insert share one transaction, so they
    // stand or fall together.
    Transaction tx(db);
    // A number of zero or below is replaced too, not just one already taken.
    if (record.dogNo <= 0 || Consignments::contractNumberTaken(db, record.dogNo))
        record.dogNo = Consignments::nextContractNumber(db);
    record.id = db.insert(QStringLiteral("SndHand"),
        { { QStringLiteral("DlvNames"), textValue(record.dlvNames) },
            { QStringLiteral("DlvAdres"), textValue(record.dlvAdres) },
            { QStringLiteral("DlvLK"), textValue(record.dlvLK) },
            { QStringLiteral("DlvEGN"), textValue(record.dlvEGN) }, { QStringLiteral("Art"), textValue(record.art) },
            { QStringLiteral("Serial"), textValue(record.serial) }, { QStringLiteral("DogNo"), record.dogNo },
            { QStringLiteral("payed"), record.payed }, { QStringLiteral("saled"), false },
            { QStringLiteral("DateGet"), dateValue(record.dateGet) },
            { QStringLiteral("DatePay"), dateValue(record.datePay) }, { QStringLiteral("SalePrice"), record.salePrice },
            { QStringLiteral("DlvPrice"), record.dlvPrice }, { QStringLiteral("ArtNote"), textValue(record.artNote) },
            // The prices are in the currency of the day the record is written.
            { QStringLiteral("currency"), Currency::ofDate(record.dateGet).storedCode() } });
    // Uses the same date as the stored code above, so the caller's copy and the row name the same
    // currency.
    record.currency = Currency::ofDate(record.dateGet);
    tx.commit();
    return record.id;
}

} // namespace ConsignmentIntake
