#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// Every message box, question and file, folder or printer choice goes through
// this one seam, so the windows and rules never talk to QMessageBox directly and
// tests can answer from a script and read back what the operator would have seen.
class Prompt {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Yes, No };

    virtual ~Prompt() = default;

    virtual void information(const QString &caption, const QString &text) = 0;
    virtual void warning(const QString &caption, const QString &text) = 0;
    virtual void error(const QString &caption, const QString &text) = 0;
    // A Yes/No question, with the question icon unless another is given;
    // `defaultAnswer` is the button that Enter presses.
    virtual Answer question(
        const QString &caption, const QString &text, Answer defaultAnswer = Answer::Yes, Icon icon = Icon::Question)
        = 0;

    // Empty result: the operator cancelled.
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFile(
        const QString &caption, const QString &proposedPath, const QString &filter, const QString &defaultSuffix)
        = 0;
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
    // A printer name, or a path ending in ".pdf" when printing to a file.
    virtual QString choosePrinter(const QString &caption) = 0;

    // The print dialog's whole choice: where to, and how many copies.
    struct PrintChoice {
        QString target; // as choosePrinter() gives it; empty: cancelled
        int copies = 1;
        bool collate = true; // whole sets one after another, not the copies of each page together
    };
    virtual PrintChoice choosePrint(const QString &caption) { return { choosePrinter(caption) }; }

    // Where the print dialog keeps the printer last chosen, to offer it next
    // time (the settings store, when the program runs).
    void setPrinterMemory(std::function<QString()> recall, std::function<void(const QString &)> keep)
    {
        m_recallPrinter = std::move(recall);
        m_keepPrinter = std::move(keep);
    }

    // The system's print dialog, which sets up `printer` as the operator
    // chooses; false: cancelled.
    virtual bool setUpPrinter(QPrinter &printer) = 0;
    // The print preview of `printer`, from which the operator may print;
    // `paint` draws every page on the printer it is given, as often as the
    // preview needs.
    virtual void previewPrint(QPrinter &printer, const std::function<void(QPrinter &)> &paint) = 0;

    // The prompt that windows use when none is given explicitly.
    static Prompt &instance();
    static void setInstance(Prompt *prompt);

protected:
    QString lastPrinter() const { return m_recallPrinter ? m_recallPrinter() : QString(); }
    void keepPrinter(const QString &name) const
    {
        if (m_keepPrinter)
            m_keepPrinter(name);
    }

private:
    std::function<QString()> m_recallPrinter;
    std::function<void(const QString &)> m_keepPrinter;
};
