/*
 * Filters text one UTF-16 unit at a time. clean() puts each question to isUnwanted() on the
 * original text, so a surrogate is judged by its original neighbours, not by what has been kept so
 * far.
 */
#include "common/InputText.h"

namespace InputText {

bool isUnwanted(QStringView text, qsizetype index)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate())
        return index + 1 >= text.size() || !text.at(index + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return index == 0 || !text.at(index - 1).isHighSurrogate();
    // The bidirectional embeddings, overrides and isolates: one pasted into
    // a name turns the printed text around ("txt.exe" shown as "exe.txt").
    const char16_t u = c.unicode();
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
        return true;
    // Category Cc also holds DEL and U+0080–U+009F, so these go too.
    if (c.category() != QChar::Other_Control)
        return false;
    return c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

QString clean(const QString &text, int *position)
{
    qsizetype first = 0;
    while (first < text.size() && !isUnwanted(text, first))
        ++first;
    if (first == text.size())
        return text;

    QString kept;
    kept.reserve(text.size());
    kept.append(QStringView(text).left(first));
    int removedBeforeCursor = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!isUnwanted(text, i))
            kept.append(text.at(i));
        else if (position && i < *position)
            ++removedBeforeCursor;
    }
    // Units at or after the cursor don't count: in "a", NUL, "b" a cursor at 2 moves to 1, one at
    // 1 stays.
    if (position)
        *position -= removedBeforeCursor;
    return kept;
}

} // namespace InputText
