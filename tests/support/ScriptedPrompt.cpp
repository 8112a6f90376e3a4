/*
 * Stands in for the program's prompt while it exists: each request is logged as a Call and
 * answered at once from queues the test filled beforehand. Messages and questions go straight to
 * record(); file, folder and printer choices pass through choice(), which records them and takes
 * the next result. Questions draw on m_answers and choices on m_choices, so the two scripts
 * advance independently of each other.
 */
#include "support/ScriptedPrompt.h"

#include <QByteArray>

// The initializer runs before the body, so m_previous is taken while the earlier prompt is still
// installed.
ScriptedPrompt::ScriptedPrompt()
    : m_previous(&Prompt::instance())
{
    Prompt::setInstance(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    // If another prompt has been installed since, it is left in place. Nested prompts must
    // therefore be destroyed in reverse order for each to bring back the one before it.
    if (&Prompt::instance() == this)
        Prompt::setInstance(m_previous);
}

void ScriptedPrompt::answer(Answer next)
{
    m_answers.enqueue(next);
}

void ScriptedPrompt::answer(std::initializer_list<Answer> answers)
{
    for (const Answer a : answers)
        m_answers.enqueue(a);
}

void ScriptedPrompt::choose(const QString &result)
{
    m_choices.enqueue(result);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList result;
    for (const Call &call : m_calls) {
        // Choices and previews are recorded with Icon::None and drop out here; so would a question
        // asked with that icon.
        if (call.icon != Icon::None)
            result.append(call.text);
    }
    return result;
}

ScriptedPrompt::Call ScriptedPrompt::last() const
{
    return m_calls.isEmpty() ? Call() : m_calls.last();
}

// The copies set by chooseCopies() and the preview handler are kept.
void ScriptedPrompt::clear()
{
    m_calls.clear();
    m_answers.clear();
    m_choices.clear();
}

void ScriptedPrompt::information(const QString &caption, const QString &text)
{
    record(Kind::Information, Icon::Information, caption, text);
}

void ScriptedPrompt::warning(const QString &caption, const QString &text)
{
    record(Kind::Warning, Icon::Warning, caption, text);
}

void ScriptedPrompt::error(const QString &caption, const QString &text)
{
    record(Kind::Error, Icon::Error, caption, text);
}

Prompt::Answer ScriptedPrompt::question(const QString &caption, const QString &text, Answer defaultAnswer, Icon icon)
{
    Call &call = record(Kind::Question, icon, caption, text);
    call.defaultAnswer = defaultAnswer;
    // Must be read before dequeue(), which may take the last answer and leave the queue empty.
    call.scripted = !m_answers.isEmpty();
    call.answer = call.scripted ? m_answers.dequeue() : defaultAnswer;
    return call.answer;
}

QString ScriptedPrompt::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    return choice(Kind::OpenFile, caption, folder, filter);
}

QString ScriptedPrompt::saveFile(
    const QString &caption, const QString &proposedPath, const QString &filter, const QString &)
{
    return choice(Kind::SaveFile, caption, proposedPath, filter);
}

QString ScriptedPrompt::chooseFolder(const QString &caption, const QString &folder)
{
    return choice(Kind::ChooseFolder, caption, folder, {});
}

QString ScriptedPrompt::choosePrinter(const QString &caption)
{
    return choice(Kind::ChoosePrinter, caption, {}, {});
}

Prompt::PrintChoice ScriptedPrompt::choosePrint(const QString &caption)
{
    PrintChoice choice { choosePrinter(caption), m_copies.first, m_copies.second };
    // The setting serves one dialog: after chooseCopies(3, false) the next call returns 3 and
    // false, the one after it 1 and true.
    m_copies = { 1, true };
    return choice;
}

bool ScriptedPrompt::setUpPrinter(QPrinter &)
{
    return !choice(Kind::PrintDialog, {}, {}, {}).isEmpty();
}

// Without a handler paint is never called, so the document is not drawn at all.
void ScriptedPrompt::previewPrint(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    record(Kind::PrintPreview, Icon::None, {}, {});
    if (m_previewHandler)
        m_previewHandler(printer, paint);
}

// The reference points into m_calls and lets the caller fill in the remaining fields. Use it
// before the next record(), since appending can move the elements.
ScriptedPrompt::Call &ScriptedPrompt::record(Kind kind, Icon icon, const QString &caption, const QString &text)
{
    Call call;
    call.kind = kind;
    call.icon = icon;
    call.caption = caption;
    call.text = text;
    m_calls.append(call);
    return m_calls.last();
}

QString ScriptedPrompt::choice(Kind kind, const QString &caption, const QString &text, const QString &filter)
{
    Call &call = record(kind, Icon::None, caption, text);
    call.filter = filter;
    // Tells a scripted cancel (an empty text in the queue) from a choice beyond the script; both
    // return an empty string.
    call.scripted = !m_choices.isEmpty();
    return call.scripted ? m_choices.dequeue() : QString();
}

// The value is used as an index, so the names must keep the order of Kind, and a new kind needs
// its name at the same place. Qt Test frees the returned text with delete[], which is why it is a
// qstrdup() copy.
char *toString(ScriptedPrompt::Kind kind)
{
    static const char *const names[] = { "Information", "Warning", "Error", "Question", "OpenFile", "SaveFile",
        "ChooseFolder", "ChoosePrinter", "PrintDialog", "PrintPreview" };
    return qstrdup(names[int(kind)]);
}

char *toString(Prompt::Icon icon)
{
    static const char *const names[] = { "None", "Information", "Warning", "Error", "Question" };
    return qstrdup(names[int(icon)]);
}

char *toString(Prompt::Answer answer)
{
    return qstrdup(answer == Prompt::Answer::Yes ? "Yes" : "No");
}
