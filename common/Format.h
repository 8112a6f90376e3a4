#pragma once

#include <QDate>
#include <QString>

// How dates and amounts look on screen and in lists.
namespace Format {

// "dd.MM.yyyy"; an empty text for a null or invalid date.
QString formatDate(const QDate &date);

// "# ##0.00" with Bulgarian separators: "1 234,50", "-1 234,50", "0,00". The value is
// rounded with Money::round2 first. An empty text for NaN and infinities.
QString formatMoney(double amount);

// As formatMoney with `decimals` decimals (0 to 9): quantities and unit prices
// are typed and shown with more than the stotinki ("1 234,500").
QString formatNumber(double value, int decimals);

// The default start of a period; invalid in, invalid out.
QDate firstDayOfMonth(const QDate &date);

} // namespace Format
