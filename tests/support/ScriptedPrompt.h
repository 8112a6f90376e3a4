#pragma once

#include "common/Prompt.h"

#include <QList>
#include <QQueue>

// A prompt that answers from a script and remembers everything it was asked, so a
// test can drive a window and then check the exact captions and texts the operator
// would have seen. Constructing one installs it as Prompt::instance(); destroying
// it puts the previous one back.
class ScriptedPrompt final : public Prompt {
public:
    enum class Kind {
        Information,
        Warning,
        Error,
        Question,
        OpenFile,
        SaveFile,
        ChooseFolder,
        ChoosePrinter,
        PrintDialog,
        PrintPreview
    };

    struct Call {
        Kind kind = Kind::Information;
        Icon icon = Icon::None; // None for file, folder and printer choices
        QString caption;
        QString text; // the message; the folder or proposed path of a file choice
        QString filter; // file choices only
        Answer defaultAnswer = Answer::Yes; // questions only
        Answer answer = Answer::Yes; // questions only: what was returned
        bool scripted = false; // questions and choices: taken from the script
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;
    ScriptedPrompt(const ScriptedPrompt &) = delete;
    ScriptedPrompt &operator=(const ScriptedPrompt &) = delete;

    // Answers for the coming questions, in order. A question beyond the script is
    // answered with its default button.
    void answer(Answer next);
    void answer(std::initializer_list<Answer> answers);
    // Results for the coming file, folder and printer choices, in order; an empty
    // text is a cancelled dialog. A choice beyond the script is cancelled. A
    // print dialog takes a choice too: any text accepts the printer as the
    // test set it up.
    void choose(const QString &result);
    // The copies the next print dialog chooses beside its printer (1 when not set).
    void chooseCopies(int copies, bool collate) { m_copies = { copies, collate }; }

    // What a print preview does besides being recorded: a test that reads the
    // paper back has it painted on a printer of its own (a PDF file) here.
    using PreviewHandler = std::function<void(QPrinter &printer, const std::function<void(QPrinter &)> &paint)>;
    void setPreviewHandler(PreviewHandler handler) { m_previewHandler = std::move(handler); }

    const QList<Call> &calls() const { return m_calls; }
    // The texts of every message and question, in order: the usual thing to compare.
    QStringList texts() const;
    Call last() const;
    int unusedAnswers() const { return int(m_answers.size()); }
    int unusedChoices() const { return int(m_choices.size()); }
    void clear();

    void information(const QString &caption, const QString &text) override;
    void warning(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    Answer question(const QString &caption, const QString &text, Answer defaultAnswer = Answer::Yes,
        Icon icon = Icon::Question) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &proposedPath, const QString &filter,
        const QString &defaultSuffix) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;
    QString choosePrinter(const QString &caption) override;
    PrintChoice choosePrint(const QString &caption) override;
    bool setUpPrinter(QPrinter &printer) override;
    // Recorded, and handed to the preview handler when there is one.
    void previewPrint(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;

private:
    std::pair<int, bool> m_copies { 1, true };
    Call &record(Kind kind, Icon icon, const QString &caption, const QString &text);
    QString choice(Kind kind, const QString &caption, const QString &text, const QString &filter);

    Prompt *m_previous;
    QList<Call> m_calls;
    QQueue<Answer> m_answers;
    QQueue<QString> m_choices;
    PreviewHandler m_previewHandler;
};

// Readable failure messages in QCOMPARE.
char *toString(ScriptedPrompt::Kind kind);
char *toString(Prompt::Icon icon);
char *toString(Prompt::Answer answer);
