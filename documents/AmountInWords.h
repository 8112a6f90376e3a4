#pragma once

#include <QString>

class Currency;

// Money amounts in Bulgarian words, as contracts and invoices print them: the whole
// units in words, the hundredths in figures. No state, no settings, no database.
namespace AmountInWords {

// The whole amount in the currency of the document's date, first letter upper case.
//
// In euro: words + "евро и " + two cent digits + " цента" ("Дванадесет евро и 50
// цента"). The amount is first rounded to the cent, the figures beside it are made
// from the same rounded amount. "евро" is neuter: the last group says "едно", "две";
// thousands are feminine ("двадесет и една хиляди"), millions masculine ("два
// милиона"). The conjunction "и" stands only before the last component of the number
// ("хиляда двадесет и пет", "хиляда и сто", "един милион и петстотин хиляди"), and not
// even there when that component is a group of thousands or millions whose count has
// an "и" of its own ("един милион двадесет и една хиляди", "един милион сто и двадесет
// хиляди").
//
// In leva, as documents dated before 2026 were printed: leva words + "лв. " + two
// stotinki digits + " ст." ("Дванадесет лв. 50 ст."). The amount is first written with 15 significant digits, so a
// value that this already rounds up to whole leva (19.99999999999999) gives the rounded leva and "00"; further decimals
// are cut, not rounded (12.999 gives 99 stotinki).
//
// Thousands take the feminine form for a group ending in 1 or 2 ("двадесет и една
// хиляди", "две хиляди"); millions, billions and trillions keep the masculine one
// ("два милиона"). Leva up to 999 999 999 999 999 are spelled whole. A negative amount
// is spelled as its magnitude with "Минус " in front.
//
// Amounts that the 15-digit conversion cannot write in fixed notation (10^15 and more in
// magnitude) and NaN and infinities come back in figures ("1e+15", "nan", "-inf"):
// no caller passes them, and an amount in figures on a document is easier to catch than
// a wrong one in words.
QString amountInWords(double amount, const Currency &currency);

// Words for a whole number from -999 to 999, each word followed by one blank, all lower
// case: "нула ", "сто двадесет и пет ", "минус пет ". The conjunction "и " stands before
// the last word of the group (двадесет и пет, сто и пет, сто и петнадесет, сто и
// двадесет) but not between hundreds and tens followed by units (сто двадесет и пет).
// Outside that range only the last three digits are spelled, with the sign.
QString hundredsInWords(int n);

} // namespace AmountInWords
