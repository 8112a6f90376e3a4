#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The money of a date. Bulgaria counted in leva until 31 December 2025 and counts in
// euro from 1 January 2026 (1 EUR = 1.95583 BGN, fixed by law). Stored amounts are
// plain numbers: what they are counted in is the currency of the record's date, so a
// reprint of an order taken in 2025 says leva and one taken in 2026 says euro.
//
// Every currency sign, word and code the program shows or prints comes from here.
// Windows show today's currency; a document shows the currency of its own date.
class Currency {
public:
    enum class Unit { Lev, Euro };

    // The fixed rate of the changeover.
    static constexpr double levaPerEuro = 1.95583;

    // The first day counted in euro.
    static QDate changeover();

    // Leva before the changeover, euro from that day. A null or invalid date (a
    // record without one) counts as today.
    static Currency ofDate(const QDate &date);
    static Currency today();
    static Currency euro() { return Currency(Unit::Euro); }
    static Currency lev() { return Currency(Unit::Lev); }

    Unit unit() const { return m_unit; }

    // "EUR", "BGN".
    QString code() const;
    // After a figure: "€", "лв.".
    QString sign() const;
    // The unit and its hundredth in words, as headings and amounts in words name
    // them: "евро" and "цента", "лева" and "стотинки".
    QString unitWords() const;
    QString centWords() const;
    // The hundredth after a count of them: one euro cent is "цент" ("01 цент"),
    // any other count "цента"; stotinki do not change.
    QString centWords(int count) const;
    // The short form of the hundredth after its two figures ("50 ст."); the euro
    // has none in use, so its words stand there.
    QString centSign() const;

    // A figure as the lists show it ("1 234,50") followed by the sign:
    // "1 234,50 €", "1 234,50 лв.". An empty text for NaN and infinities.
    QString amount(double value) const;
    // A blank and the sign, for a figure shown elsewhere: " €".
    QString afterFigure() const;

    // What a record keeps of its currency (serv_orders.currency,
    // SndHand.currency, Payments.idVal): 0 for leva, 1 for euro.
    int storedCode() const { return m_unit == Unit::Euro ? 1 : 0; }
    // The currency a record keeps; a record that keeps none (null) counts in
    // the currency of `date`.
    static Currency fromStoredCode(const QVariant &code, const QDate &date);

    // An amount agreed in leva, due in euro: at the fixed rate, an exact half
    // of a cent going up. Exact to the cent for any amount a record holds.
    static double euroFromLeva(double leva);
    // A euro figure with the leva one it was agreed at: "102,26 € (200,00 лв.)".
    static QString amountWithLeva(double euro, double leva);

    // An amount a record keeps in `held` (with `keptLeva`, the leva figure it
    // was agreed at, once a step in euro converted it), as `target` counts it.
    // Leva met in euro: at the fixed rate, the leva figure beside it. The kept
    // leva figure stands beside a euro amount only while the amount is still
    // its conversion: one set in euro since was never agreed in leva. Euro on
    // a leva paper: the figure signed (a card reprinted as it was signed), or,
    // with `Now`, that figure only while the amount is still its conversion
    // and else the amount at the rate (a contract reprinted at today's price).
    enum class LevaPaper { AsSigned, Now };
    struct Held {
        double value = 0;
        std::optional<double> agreedLeva;
    };
    static Held held(double value, const Currency &held, std::optional<double> keptLeva, const Currency &target,
        LevaPaper onLeva = LevaPaper::AsSigned);

    friend bool operator==(const Currency &, const Currency &) = default;

private:
    explicit Currency(Unit unit)
        : m_unit(unit)
    {
    }

    Unit m_unit;
};
