/*
 * Keeps characters that InputText rejects out of text fields. A line edit gets a validator that
 * cleans the input and then passes it to the validator the field had before. A plain-text edit
 * gets a child object that notes the range of a change and removes what is unwanted once the
 * document reports the change complete. A property on each field keeps repeated attach calls from
 * adding a second filter.
 */
#include "widgets/TextInputFilter.h"

#include "common/InputText.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

namespace {

const char *const FilteredProperty = "quillmarTextFiltered";

class CleaningValidator final : public QValidator {
public:
    CleaningValidator(const QValidator *inner, QObject *parent)
        : QValidator(parent)
        , m_inner(inner)
    {
    }

    State validate(QString &input, int &position) const override
    {
        // Cleaned first, so the inner validator judges the text that will remain.
        input = InputText::clean(input, &position);
        return m_inner ? m_inner->validate(input, position) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    // Not owned. It turns null if the inner validator is deleted, and cleaned text is then simply
    // Acceptable.
    QPointer<const QValidator> m_inner;
};

// A plain-text edit has no validator: what a change put in is cleaned once the
// document has taken it, inside the same undo step.
class PlainTextCleaner final : public QObject {
public:
    explicit PlainTextCleaner(QPlainTextEdit *edit)
        : QObject(edit)
        , m_document(edit->document())
    {
        connect(m_document, &QTextDocument::contentsChange, this, &PlainTextCleaner::noteChange);
        connect(m_document, &QTextDocument::contentsChanged, this, &PlainTextCleaner::clean);
    }

private:
    void noteChange(int position, int, int added)
    {
        if (m_cleaning)
            return;
        // Merges changes into one range until clean() runs; -1 means none is noted. Position 4
        // adding 2, then position 10 adding 3, gives 4 to 13.
        m_from = m_from < 0 ? position : qMin(m_from, position);
        m_to = qMax(m_to, position + added);
    }

    void clean()
    {
        if (m_cleaning || m_from < 0)
            return;
        // The removals below fire both document signals again; the flag makes those nested calls
        // return at once.
        const QScopedValueRollback<bool> busy(m_cleaning, true);
        // The last position is the document's closing paragraph separator.
        const int end = qMin(m_to, m_document->characterCount() - 1);
        const int from = qMax(0, m_from);
        m_from = -1;
        m_to = -1;
        if (end <= from)
            return;
        // One unit either side, so a half pair is judged with its neighbour.
        const int windowStart = qMax(0, from - 1);
        const int windowEnd = qMin(m_document->characterCount() - 1, end + 1);
        QString window;
        window.reserve(windowEnd - windowStart);
        for (int p = windowStart; p < windowEnd; ++p)
            window.append(m_document->characterAt(p));

        QTextCursor cursor(m_document);
        bool editing = false;
        // From the end, so the positions still to visit stay where they were.
        for (int p = end - 1; p >= from; --p) {
            // The window stays as first read, so removals do not shift its indexes.
            if (!InputText::isUnwanted(window, p - windowStart))
                continue;
            // The edit block is opened at the first unwanted character, so a change with nothing
            // to remove leaves the undo history alone.
            if (!editing) {
                cursor.joinPreviousEditBlock();
                editing = true;
            }
            cursor.setPosition(p);
            cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (editing)
            cursor.endEditBlock();
    }

    QTextDocument *m_document;
    int m_from = -1;
    int m_to = -1;
    bool m_cleaning = false;
};

bool markFiltered(QObject *field)
{
    if (field->property(FilteredProperty).toBool())
        return false;
    field->setProperty(FilteredProperty, true);
    return true;
}

} // namespace

namespace TextInputFilter {

void attach(QLineEdit *edit)
{
    if (!markFiltered(edit))
        return;
    // The current validator becomes the inner one. A later setValidator() on the field would
    // replace the cleaning, so the field's own validator must be set before attaching.
    edit->setValidator(new CleaningValidator(edit->validator(), edit));
    // What the field held before is judged as well.
    const QString text = edit->text();
    const QString cleaned = InputText::clean(text);
    // Only when something was removed, since setText() moves the cursor and clears the undo
    // history.
    if (cleaned != text)
        edit->setText(cleaned);
}

void attach(QPlainTextEdit *edit)
{
    if (!markFiltered(edit))
        return;
    new PlainTextCleaner(edit);
}

void attachAll(QWidget *root)
{
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        // A spin box, a date edit included, validates through its inner line edit itself, so that
        // one is left out.
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            attach(edit);
    }
    for (QPlainTextEdit *edit : root->findChildren<QPlainTextEdit *>())
        attach(edit);
}

} // namespace TextInputFilter
