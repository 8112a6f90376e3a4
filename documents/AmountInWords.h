#pragma once

#include <QString>

// Money amounts in Bulgarian words, as contracts and invoices print them: the leva in
// words, the stotinki in figures ("Дванадесет лв. 50 ст." for 12.50). No state, no
// settings, no database.
namespace AmountInWords {

// The whole amount, first letter upper case: leva words + "лв. " + two stotinki
// digits + " ст.". The amount is first written with 15 significant digits, so a value
// that this already rounds up to whole leva (19.99999999999999) gives the rounded leva
// and "00"; further decimals are cut, not rounded (12.999 gives 99 stotinki).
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
QString amountInWords(double amount);

// Words for a whole number from -999 to 999, each word followed by one blank, all lower
// case: "нула ", "сто двадесет и пет ", "минус пет ". The conjunction "и " stands before
// the last word of the group (двадесет и пет, сто и пет, сто и петнадесет, сто и
// двадесет) but not between hundreds and tens followed by units (сто двадесет и пет).
// Outside that range only the last three digits are spelled, with the sign.
QString hundredsInWords(int n);

} // namespace AmountInWords
