#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class Currency;
struct CurrentSettings;

// The markers the shared steps look for. Each document's own markers (the
// invoice's stock list, for one) stay with that document.
namespace TemplateMarkers {
inline const QString logoBegin = QStringLiteral("<!-- begin of the logo -->");
inline const QString logoEnd = QStringLiteral("<!-- end of the logo -->");
inline const QString sheetBegin = QStringLiteral("<!-- begin of the sheet -->");
inline const QString sheetEnd = QStringLiteral("<!-- end of the sheet -->");
inline const QString documentEnd = QStringLiteral("<!-- end of the document -->");
inline const QString headerBegin = QStringLiteral("<!-- begin of the header -->");
inline const QString headerEnd = QStringLiteral("<!-- end of the header -->");
inline const QString secondHeader = QStringLiteral("<!-- insert second header before this line -->");
} // namespace TemplateMarkers

// One document on its way to the printer: the text of an HTML template, held as
// lines because the block steps count lines, and filled in place.
//
// Placeholders are a percent sign and a name ("%clientname"), matched exactly and
// case-sensitively. Every occurrence is replaced left to right and the inserted
// text is never searched again for the same placeholder; a later placeholder does
// see it, which is why each document replaces its placeholders in a fixed order.
class DocumentTemplate {
public:
    enum class Load { Loaded, Missing, Unreadable };
    // Which lines of a block between two marker lines take part.
    enum class Bounds { Inner, WithMarkers };
    // Placeholder and value pairs, replaced in the order given.
    using Values = QList<QPair<QString, QString>>;

    // Service documents cut every record value to this many characters.
    static constexpr int serviceValueLimit = 255;

    DocumentTemplate() = default;
    explicit DocumentTemplate(const QString &text) { setText(text); }

    // Reads the whole file: as UTF-8 when it is valid UTF-8, else as windows-1251,
    // the code page the older templates were written in. A missing file leaves the
    // text empty; the message for it belongs to the document.
    Load load(const QString &path);

    QString text() const;
    void setText(const QString &text);
    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &what) const;

    // Record values longer than `characters` are cut before they are inserted;
    // 0 (the default) inserts them whole.
    void setValueLimit(int characters) { m_valueLimit = characters; }
    int valueLimit() const { return m_valueLimit; }

    // Inserts a value typed at the counter or read from a record. It is escaped,
    // so "<b>Ivan & Co</b>" prints as typed and no typed text becomes markup.
    void replace(const QString &placeholder, const QString &value);
    void replace(const Values &values);
    // Replaces every placeholder of `values` in one pass over the text, escaped
    // like replace(): no inserted value is searched again, so a name typed as
    // "%egn" prints as typed instead of turning into the next placeholder's
    // value. Where placeholders share a beginning ("%date", "%datesale") the
    // longest that matches wins. The values of `html` go in the same pass
    // unescaped, like replaceHtml(): text the operator wrote for the documents
    // (the advertising) or that the program built itself.
    void replaceAtOnce(const Values &values, const Values &html = {});
    // Inserts HTML the operator wrote for the documents (the advertising text) or
    // that the program built itself; neither cut nor escaped.
    void replaceHtml(const QString &placeholder, const QString &html);

    // The currency of the document's date, for every template: "%currencywords"
    // ("евро", "лева") and "%currency" ("€", "лв."), the longer name first so
    // that it is not taken for the shorter one followed by "words".
    static Values currencyValues(const Currency &currency);

    // The logo and advertising step: fills %logoalign, %self-advertising,
    // %titlealign and %titleheight when the logo is printed, otherwise removes the
    // logo block and centres the title.
    void applyLogo(const CurrentSettings &settings);
    // The advertising lines as plain text joined by "<br>": at most 6 beside a
    // logo on the left, at most 3 under a logo on top; no "%" in them is left for
    // a placeholder to take. Shared with the invoice, which fills its own
    // advertising placeholder.
    static QString advertising(const QString &advertisingText, bool logoLeft);

    // Puts a second copy of the sheet before the end-of-document marker, so that
    // a contract prints for both parties. Without the logo the picture's line goes
    // first. Missing sheet markers show "Error" and return false: print nothing.
    bool copySheet(const CurrentSettings &settings);

    // Repeats the filled header of the service order card at the marked place.
    // Missing header markers leave the text as it is.
    void copySecondHeader();

    // Prints the whole filled document `copies` times, each copy beginning on a
    // page of its own: a paper made out for both sides. The body's content is
    // repeated inside the one body; a text without a body is repeated whole.
    void repeatOnNewPages(int copies);

    // The general block steps the documents build on. A block runs from the line
    // holding the first `begin` to the line holding the first `end`; an `end`
    // above its `begin` leaves an empty block.

    // Deletes the lines strictly between the two marker lines; the markers stay.
    // Nothing happens when `end` is missing or right after `begin`; a missing
    // `begin` counts from the first line of the text.
    void removeBetween(const QString &begin, const QString &end);
    // Deletes `count` lines starting with the first line that holds `first`.
    // Returns false, changing nothing, when no line holds it.
    bool removeLines(const QString &first, int count);
    // Copies the block, each line followed by a line break, to just before the
    // first character of `insertBefore` (the very start of the text when that is
    // missing). `adjust`, when given, changes the copy only. Returns false,
    // changing nothing, when either marker is missing.
    bool copyBlock(const QString &begin, const QString &end, Bounds bounds, const QString &insertBefore,
        const std::function<QString(const QString &)> &adjust = {});
    // Takes the lines strictly between the markers as a row template and puts one
    // filled copy per row in their place, in row order; row values are escaped
    // and put in at once like replaceAtOnce(), so an item typed with a
    // placeholder's text prints as typed. Every such block is filled: a sheet
    // copied before its rows were filled holds one of its own. Returns false,
    // changing nothing, when either marker is missing.
    bool repeatBetween(const QString &begin, const QString &end, const QList<Values> &rows);

    // The notice shown when a block step misses its markers.
    static void reportMissingMarkers();

    // Makes text safe to stand in HTML content and in quoted attributes.
    static QString escaped(const QString &text);

private:
    struct Block {
        qsizetype first = -1; // the begin marker's line
        qsizetype last = -1; // the end marker's line
    };

    qsizetype lineHolding(const QString &what) const;
    QString filledAtOnce(const QString &whole, const Values &values, const Values &html) const;
    Block findBlock(const QString &begin, const QString &end) const;
    QString cut(const QString &value) const;

    QStringList m_lines;
    int m_valueLimit = 0;
};
