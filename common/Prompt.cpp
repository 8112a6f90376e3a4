#include "common/Prompt.h"

namespace {

// Answers when no prompt has been installed: the program installs a
// MessageBoxPrompt at start-up and tests install a ScriptedPrompt, so this only
// serves code run outside both (a benchmark, a command-line tool). It shows
// nothing and declines everything, so an unattended run never takes the
// destructive branch of a question.
class SilentPrompt final : public Prompt {
public:
    void information(const QString &, const QString &) override { }
    void warning(const QString &, const QString &) override { }
    void error(const QString &, const QString &) override { }
    Answer question(const QString &, const QString &, Answer, Icon) override { return Answer::No; }
    QString openFile(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return QString(); }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    QString choosePrinter(const QString &) override { return QString(); }
    bool setUpPrinter(QPrinter &) override { return false; }
    void previewPrint(QPrinter &, const std::function<void(QPrinter &)> &) override { }
};

Prompt *installed = nullptr;

} // namespace

Prompt &Prompt::instance()
{
    static SilentPrompt silent;
    return installed ? *installed : silent;
}

// The prompt is not owned here; whoever installs it keeps it alive until it is
// replaced or cleared with nullptr.
void Prompt::setInstance(Prompt *prompt)
{
    installed = prompt;
}
