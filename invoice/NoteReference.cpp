/*
 * Decides whether a note may refer to the typed invoice number, and with which date. check() looks
 * the number up in FactData; if it is absent the verdict is NotFound, and after the operator has
 * agreed to outsideQuestion() a second call with `outsideConfirmed` judges the typed date instead.
 * refusalText() words the remaining refusals from the same Result.
 */
#include "invoice/NoteReference.h"

#include "common/Format.h"
#include "common/Text.h"
#include "invoice/InvoiceNumbering.h"
#include "store/Database.h"
#include "store/Statement.h"

namespace NoteReference {

QDate parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // "5.3.2026" fails the two-digit format and is read by the second one as 5 March; "31.02.2026"
    // fails both and gives an invalid date.
    for (const QString &format : { QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy") }) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return {};
}

Result check(const Database &db, const QString &typedNumber, const QDate &typedDate, const QDate &noteDate,
    bool outsideConfirmed)
{
    Result result;
    const QString typed = typedNumber.trimmed();
    bool ok = false;
    result.number = typed.toLongLong(&ok);
    if (typed.isEmpty() || !Text::isDigits(typed) || !ok || result.number <= 0
        || result.number > InvoiceNumbering::largest) {
        // The number is cleared so that no value out of range leaves with the refusal. Leading
        // zeros are fine: "0000001005" is read as 1005.
        result.number = 0;
        result.verdict = Verdict::NumberMissing;
        return result;
    }

    // The same number twice cannot be stored; the first one is the invoice.
    Statement st = db.prepare(
        QStringLiteral("SELECT data, idType, Anulated FROM FactData WHERE idFact = ? ORDER BY id LIMIT 1"));
    st.bindAll({ result.number });
    if (st.step()) {
        // The date is filled in before the verdict, as the text for LaterThanNote prints it.
        result.date = st.date(0);
        // The order decides which refusal is shown: an annulled credit note is reported as
        // annulled. A missing type counts as an invoice, and an invoice of the same day as the
        // note is accepted.
        if (st.integer(2) != 0)
            result.verdict = Verdict::Annulled;
        else if (!st.isNull(1) && st.integer(1) != 0)
            result.verdict = Verdict::NotAnInvoice;
        else if (result.date > noteDate)
            result.verdict = Verdict::LaterThanNote;
        else
            result.verdict = Verdict::Accepted;
        return result;
    }

    if (!outsideConfirmed) {
        result.verdict = Verdict::NotFound;
        return result;
    }
    // The typed date is used only here; for a document found in the database the stored date wins,
    // whatever was typed or confirmed.
    result.date = typedDate;
    if (!typedDate.isValid())
        result.verdict = Verdict::DateMissing;
    else if (typedDate > noteDate)
        result.verdict = Verdict::LaterThanNote;
    else
        result.verdict = Verdict::Accepted;
    return result;
}

QString refusalText(const Result &result)
{
    const QString number = InvoiceNumbering::shown(result.number);
    switch (result.verdict) {
    case Verdict::NumberMissing:
        return QStringLiteral("Моля, въведете номера на фактурата, към която е известието.");
    case Verdict::Annulled:
        return QStringLiteral("Фактура %1 е анулирана.\rИзвестие към анулирана фактура не може да се издаде.")
            .arg(number);
    case Verdict::NotAnInvoice:
        return QStringLiteral("Документ %1 е известие, а не фактура.\rМоля, въведете номера на фактурата.").arg(number);
    case Verdict::LaterThanNote:
        return QStringLiteral("Фактура %1 е с дата %2, по-късна от датата на известието.")
            .arg(number, Format::formatDate(result.date));
    case Verdict::DateMissing:
        return QStringLiteral("Моля, въведете датата на фактура %1 във вида дд.мм.гггг.").arg(number);
    // Neither verdict is a refusal, so both leave the switch and yield an empty text.
    case Verdict::Accepted:
    case Verdict::NotFound:
        break;
    }
    return {};
}

QString outsideQuestion(qlonglong number)
{
    return QStringLiteral("Фактура %1 не е в базата данни.\r\rЖелаете ли да издадете известието към фактура, "
                          "издадена извън програмата?")
        .arg(InvoiceNumbering::shown(number));
}

} // namespace NoteReference
