#include "documents/DocumentTemplate.h"

#include "common/Currency.h"
#include "common/Prompt.h"
#include "common/Text.h"
#include "common/Version.h"
#include "documents/TemplateEncoding.h"
#include "settings/CurrentSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Templates and the advertising text come with CR LF, LF or a lone CR; each ends a
// line, and a break at the very end does not open an empty last line.
QStringList splitLines(QString text)
{
    // CR LF goes first: if lone CRs were turned into LF before it, each CR LF would count as two
    // breaks and give an extra empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // split always yields at least one piece, so an empty text gives one empty line, dropped here
    // to leave no lines at all. "a\n" becomes one line, while "a\n\n" keeps its one real empty
    // line.
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

// Ends the last line with a break too, which splitLines ignores, so going from lines to text and
// back leaves the list unchanged.
QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

DocumentTemplate::Load DocumentTemplate::load(const QString &path)
{
    // Cleared before the checks, so a failed load leaves an empty document and not the previous
    // template.
    m_lines.clear();
    if (!QFileInfo(path).isFile())
        return Load::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return Load::Unreadable;
    setText(TemplateEncoding::decode(bytes));
    return Load::Loaded;
}

QString DocumentTemplate::text() const
{
    return joinLines(m_lines);
}

void DocumentTemplate::setText(const QString &text)
{
    m_lines = splitLines(text);
}

bool DocumentTemplate::contains(const QString &what) const
{
    return lineHolding(what) >= 0;
}

void DocumentTemplate::replace(const QString &placeholder, const QString &value)
{
    // Cut first, escape after: cutting an escaped value could split "&amp;".
    replaceHtml(placeholder, escaped(cut(value)));
}

// Runs one pair after another over the whole document, so the order counts: a later placeholder is
// also found inside a value put in earlier. replaceAtOnce avoids this.
void DocumentTemplate::replace(const Values &values)
{
    for (const auto &[placeholder, value] : values)
        replace(placeholder, value);
}

void DocumentTemplate::replaceAtOnce(const Values &values, const Values &html)
{
    setText(filledAtOnce(text(), values, html));
}

// Walks the text once from one percent sign to the next and appends to a separate result, so
// inserted values are never searched for placeholders.
QString DocumentTemplate::filledAtOnce(const QString &whole, const Values &values, const Values &html) const
{
    // Escaped values first, HTML after: one index over both lists.
    const qsizetype count = values.size() + html.size();
    const auto entry = [&](qsizetype i) -> const QPair<QString, QString> & {
        return i < values.size() ? values.at(i) : html.at(i - values.size());
    };
    QString result;
    result.reserve(whole.size());
    qsizetype at = 0;
    while (at < whole.size()) {
        const qsizetype sign = whole.indexOf(QLatin1Char('%'), at);
        if (sign < 0)
            break;
        result += QStringView(whole).mid(at, sign - at);
        qsizetype matched = -1;
        for (qsizetype i = 0; i < count; ++i) {
            const QString &placeholder = entry(i).first;
            // The longest placeholder that fits wins, whatever the list order: at "%currencywords"
            // both "%currency" and "%currencywords" fit, and the second is taken. For equal
            // placeholders the earlier entry stays, so an escaped value goes before an HTML one. A
            // bare "%" is not accepted as a placeholder.
            if (placeholder.size() > 1 && QStringView(whole).mid(sign).startsWith(placeholder)
                && (matched < 0 || placeholder.size() > entry(matched).first.size()))
                matched = i;
        }
        // A percent sign that opens no known placeholder, as in "width: 50%", is kept as text and
        // the search moves on by one character.
        if (matched < 0) {
            result += QLatin1Char('%');
            at = sign + 1;
            continue;
        }
        result += matched < values.size() ? escaped(cut(entry(matched).second)) : entry(matched).second;
        at = sign + entry(matched).first.size();
    }
    result += QStringView(whole).mid(at);
    return result;
}

// The longer name stands first because replace takes the pairs in order: "%currency" first would
// turn "%currencywords" into the sign followed by "words".
DocumentTemplate::Values DocumentTemplate::currencyValues(const Currency &currency)
{
    return {
        { QStringLiteral("%currencywords"), currency.unitWords() },
        { QStringLiteral("%currency"), currency.sign() },
    };
}

void DocumentTemplate::replaceHtml(const QString &placeholder, const QString &html)
{
    // A placeholder never spans lines, but a value may bring line breaks of its
    // own; working on the whole text keeps the line list true to them.
    if (placeholder.isEmpty() || !contains(placeholder))
        return;
    setText(Text::replaceAll(text(), placeholder, html));
}

void DocumentTemplate::applyLogo(const CurrentSettings &settings)
{
    if (settings.chkPrintLogo) {
        replaceHtml(
            QStringLiteral("%logoalign"), settings.rbLogoLeft ? QStringLiteral("left") : QStringLiteral("none"));
        replaceHtml(QStringLiteral("%self-advertising"), advertising(settings.advMemo, settings.rbLogoLeft));
        replaceHtml(QStringLiteral("%titlealign"), QStringLiteral("left"));
        replaceHtml(QStringLiteral("%titleheight"), QStringLiteral("85px"));
        return;
    }
    // %logoalign and %self-advertising live inside the removed block.
    removeBetween(TemplateMarkers::logoBegin, TemplateMarkers::logoEnd);
    replaceHtml(QStringLiteral("%titlealign"), QStringLiteral("center"));
    replaceHtml(QStringLiteral("%titleheight"), QStringLiteral("auto"));
}

QString DocumentTemplate::advertising(const QString &advertisingText, bool logoLeft)
{
    // Plain text, each line as typed. A "%" goes in as its character
    // reference: the document's own placeholders are filled after the logo
    // step, and "%egn" typed here must not print the seller's ЕГН.
    const QStringList lines = splitLines(advertisingText);
    const qsizetype count = std::min<qsizetype>(lines.size(), logoLeft ? 6 : 3);
    QString result;
    for (qsizetype i = 0; i < count; ++i) {
        if (!result.isEmpty())
            result += QLatin1String("<br>");
        result += escaped(lines.at(i)).replace(QLatin1Char('%'), QLatin1String("&#37;"));
    }
    return result;
}

bool DocumentTemplate::copySheet(const CurrentSettings &settings)
{
    if (!settings.chkPrintLogo) {
        // Done before the sheet is copied, so a logo line inside the sheet is missing from the
        // copy as well.
        const qsizetype logo = lineHolding(QStringLiteral("logo.jpg"));
        if (logo >= 0)
            m_lines.removeAt(logo);
    }
    if (!copyBlock(TemplateMarkers::sheetBegin, TemplateMarkers::sheetEnd, Bounds::WithMarkers,
            TemplateMarkers::documentEnd)) {
        reportMissingMarkers();
        return false;
    }
    return true;
}

// The result of copyBlock is ignored: a template without the header markers stays as it is, with
// no message.
void DocumentTemplate::copySecondHeader()
{
    copyBlock(TemplateMarkers::headerBegin, TemplateMarkers::headerEnd, Bounds::Inner, TemplateMarkers::secondHeader);
}

void DocumentTemplate::repeatOnNewPages(int copies)
{
    if (copies < 2)
        return;
    const QString whole = text();
    static const QRegularExpression open(QStringLiteral(R"(<body\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch body = open.match(whole);
    // Only what lies between the body tags is repeated, so the head and the closing tags stay
    // single. With no opening tag the whole text is the content; with no closing tag it runs to
    // the end.
    const qsizetype first = body.hasMatch() ? body.capturedEnd() : 0;
    qsizetype last = body.hasMatch() ? whole.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive) : -1;
    if (last < first)
        last = whole.size();
    const QString content = whole.mid(first, last - first);
    // Both properties: the older one is what some engines still honour in print.
    const QString pageBreak = QStringLiteral("\n<div style=\"break-before: page; page-break-before: always\"></div>\n");
    QString repeated = content;
    // The break goes in front of each added copy, so three copies get two breaks and no empty page
    // follows the last.
    for (int i = 1; i < copies; ++i)
        repeated += pageBreak + content;
    setText(whole.left(first) + repeated + whole.mid(last));
}

void DocumentTemplate::removeBetween(const QString &begin, const QString &end)
{
    const qsizetype first = lineHolding(begin);
    const qsizetype last = lineHolding(end);
    if (last < 0 || last <= first + 1)
        return;
    m_lines.remove(first + 1, last - first - 1);
}

bool DocumentTemplate::removeLines(const QString &first, int count)
{
    const qsizetype line = lineHolding(first);
    if (line < 0)
        return false;
    // The count is held to the lines that are left, since QList::remove needs a range inside the
    // list.
    m_lines.remove(line, std::min<qsizetype>(count, m_lines.size() - line));
    return true;
}

// Copies the block, passes the copy through adjust if given, and inserts it before the first
// insertBefore in the text; the original stays. False means a marker is absent and nothing was
// changed.
bool DocumentTemplate::copyBlock(const QString &begin, const QString &end, Bounds bounds, const QString &insertBefore,
    const std::function<QString(const QString &)> &adjust)
{
    const Block block = findBlock(begin, end);
    if (block.first < 0 || block.last < 0)
        return false;

    // Inner leaves out the marker lines. If the end marker is not below the begin marker, this
    // range is empty, and an empty copy still counts as success.
    const qsizetype from = bounds == Bounds::Inner ? block.first + 1 : block.first;
    const qsizetype to = bounds == Bounds::Inner ? block.last - 1 : block.last;
    QString copy;
    for (qsizetype i = from; i <= to; ++i) {
        copy += m_lines.at(i);
        copy += QLatin1Char('\n');
    }
    if (adjust)
        copy = adjust(copy);

    QString whole = text();
    const qsizetype at = whole.indexOf(insertBefore);
    // The position is a character offset, so the copy can land in the middle of a line. If
    // insertBefore is not found, the copy goes to the very top.
    whole.insert(at < 0 ? 0 : at, copy);
    setText(whole);
    return true;
}

// Handles every begin and end pair in turn, replacing the lines between them with one filled copy
// per row. The marker lines stay, and an empty row list empties the block.
bool DocumentTemplate::repeatBetween(const QString &begin, const QString &end, const QList<Values> &rows)
{
    bool found = false;
    qsizetype from = 0;
    for (;;) {
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = from; i < m_lines.size() && last < 0; ++i) {
            if (first < 0 && m_lines.at(i).contains(begin))
                first = i;
            else if (first >= 0 && m_lines.at(i).contains(end))
                last = i;
        }
        if (first < 0 || last < 0)
            break;
        found = true;

        const QString rowTemplate = joinLines(m_lines.mid(first + 1, last - first - 1));
        QStringList filled;
        for (const Values &row : rows)
            filled += splitLines(filledAtOnce(rowTemplate, row, {}));
        m_lines = m_lines.mid(0, first + 1) + filled + m_lines.mid(last);
        // Continues below the end marker, so markers inside filled rows are not taken for new
        // blocks. With begin at 10, end at 13 and two rows, four filled lines put the end at 15
        // and the search resumes at 16.
        from = first + 1 + filled.size() + 1;
    }
    if (!found) {
        // Both markers there, the end above the begin: an empty block with
        // nothing to fill, as the other block steps see it.
        const Block block = findBlock(begin, end);
        return block.first >= 0 && block.last >= 0;
    }
    return true;
}

void DocumentTemplate::reportMissingMarkers()
{
    // The bare notice the shop has always seen for a broken template.
    Prompt::instance().information(Version::applicationTitle(), QStringLiteral("Error"));
}

// The apostrophe comes last, since toHtmlEscaped would turn the ampersand of "&#39;" into "&amp;".
QString DocumentTemplate::escaped(const QString &text)
{
    // toHtmlEscaped leaves the apostrophe, which would end a value in an
    // attribute written with single quotes.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

qsizetype DocumentTemplate::lineHolding(const QString &what) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).contains(what))
            return i;
    }
    return -1;
}

// Each marker is looked up from the top on its own, so last can be above first or either can be
// -1; callers must check.
DocumentTemplate::Block DocumentTemplate::findBlock(const QString &begin, const QString &end) const
{
    return { lineHolding(begin), lineHolding(end) };
}

QString DocumentTemplate::cut(const QString &value) const
{
    // A limit of zero or less means no limit. Length is counted in UTF-16 units: with a limit of 5
    // and a surrogate pair at positions 4 and 5, four units are kept.
    if (m_valueLimit <= 0 || value.size() <= m_valueLimit)
        return value;
    qsizetype length = m_valueLimit;
    // Never keep half of a character outside the basic plane.
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length);
}
