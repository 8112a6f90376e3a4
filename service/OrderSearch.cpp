#include "service/OrderSearch.h"

namespace OrderSearch {

Verdict verdict(OrderRegister::SearchField field, const QString &text)
{
    if (text.isEmpty())
        return Verdict::Empty;
    // Counted as the text field counts it, in UTF-16 units, untrimmed.
    if (field != OrderRegister::SearchField::OrderNumber && text.size() < 3)
        return Verdict::TooShort;
    return Verdict::Run;
}

} // namespace OrderSearch
