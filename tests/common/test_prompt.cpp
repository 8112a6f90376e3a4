#include "support/ScriptedPrompt.h"

#include <QTest>

using Answer = Prompt::Answer;
using Kind = ScriptedPrompt::Kind;

class TestPrompt : public QObject {
    Q_OBJECT

private slots:
    void withoutAnInstalledPromptEverythingIsDeclined();
    void scriptedPromptInstallsAndRestoresItself();
    void questionsTakeScriptedAnswersThenTheDefault();
    void choicesTakeScriptedResultsThenCancel();
    void messagesAreRecordedInOrder();
};

void TestPrompt::withoutAnInstalledPromptEverythingIsDeclined()
{
    // Removing the instance must still leave something that instance() can return a reference to.
    Prompt::setInstance(nullptr);
    Prompt &prompt = Prompt::instance();

    prompt.information(QStringLiteral("Съобщение"), QStringLiteral("текст"));
    prompt.error(QStringLiteral("Грешка"), QStringLiteral("текст"));
    // The default given is Yes and the answer is still No, so nothing is confirmed when there is
    // nobody to ask.
    QCOMPARE(prompt.question(QStringLiteral("Изход"), QStringLiteral("Изход?"), Answer::Yes), Answer::No);
    QCOMPARE(prompt.openFile(QStringLiteral("Отвори"), QStringLiteral("/tmp"), QString()), QString());
    QCOMPARE(prompt.chooseFolder(QStringLiteral("Папка"), QStringLiteral("/tmp")), QString());
    QCOMPARE(prompt.choosePrinter(QStringLiteral("Печат")), QString());
}

void TestPrompt::scriptedPromptInstallsAndRestoresItself()
{
    // Compared by address with whatever is current at this point, so the test does not depend on
    // what ran before it.
    Prompt *const before = &Prompt::instance();
    {
        ScriptedPrompt outer;
        QCOMPARE(&Prompt::instance(), &outer);
        {
            ScriptedPrompt inner;
            QCOMPARE(&Prompt::instance(), &inner);
        }
        // The inner prompt must put back the one it replaced, not clear the instance; nested
        // scopes end in reverse order, which makes this work.
        QCOMPARE(&Prompt::instance(), &outer);
    }
    QCOMPARE(&Prompt::instance(), before);
}

void TestPrompt::questionsTakeScriptedAnswersThenTheDefault()
{
    ScriptedPrompt prompt;
    // Each queued answer is the opposite of the default passed with its question, so a prompt that
    // ignored the queue would fail both comparisons.
    prompt.answer({ Answer::No, Answer::Yes });

    QCOMPARE(prompt.question("Съобщение", "Първи?", Answer::Yes), Answer::No);
    QCOMPARE(prompt.question("Съобщение", "Втори?", Answer::No), Answer::Yes);
    QCOMPARE(prompt.unusedAnswers(), 0);
    // The queue is empty from here on, so the last two questions get their own defaults, one No
    // and one Yes.
    QCOMPARE(prompt.question("Изход", "Трети?", Answer::No), Answer::No);
    QCOMPARE(prompt.question("Изход", "Четвърти?", Answer::Yes), Answer::Yes);

    const QList<ScriptedPrompt::Call> &calls = prompt.calls();
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.at(0).kind, Kind::Question);
    QCOMPARE(calls.at(0).icon, Prompt::Icon::Question);
    QVERIFY(calls.at(0).scripted);
    QCOMPARE(calls.at(1).defaultAnswer, Answer::No);
    QCOMPARE(calls.at(2).caption, QStringLiteral("Изход"));
    QCOMPARE(calls.at(2).text, QStringLiteral("Трети?"));
    // scripted tells a queued answer from a fallback, even where the two would be the same.
    QVERIFY(!calls.at(2).scripted);
    QCOMPARE(calls.at(3).answer, Answer::Yes);
}

void TestPrompt::choicesTakeScriptedResultsThenCancel()
{
    ScriptedPrompt prompt;
    prompt.choose(QStringLiteral("/data/a.srv"));
    // An empty string is a scripted cancel: it uses up one place in the queue, so the next choice
    // still goes to saveFile.
    prompt.choose(QString());
    prompt.choose(QStringLiteral("/out/list.xlsx"));
    prompt.choose(QStringLiteral("/out/card.pdf"));

    QCOMPARE(prompt.openFile("Архив", "/data/", "Архиви (*.srv)"), QStringLiteral("/data/a.srv"));
    QCOMPARE(prompt.chooseFolder("Папка", "/data/"), QString());
    QCOMPARE(prompt.saveFile("Експорт", "/out/list", "Таблици (*.xlsx)", "xlsx"), QStringLiteral("/out/list.xlsx"));
    QCOMPARE(prompt.choosePrinter("Печат"), QStringLiteral("/out/card.pdf"));
    // The fifth call finds no choice left and is cancelled. It is recorded too, but with scripted
    // set to false.
    QCOMPARE(prompt.choosePrinter("Печат"), QString());
    QCOMPARE(prompt.unusedChoices(), 0);

    const QList<ScriptedPrompt::Call> &calls = prompt.calls();
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls.at(0).kind, Kind::OpenFile);
    // For the file and folder calls, text holds the starting path that was passed in.
    QCOMPARE(calls.at(0).text, QStringLiteral("/data/"));
    QCOMPARE(calls.at(0).filter, QStringLiteral("Архиви (*.srv)"));
    QCOMPARE(calls.at(1).kind, Kind::ChooseFolder);
    QCOMPARE(calls.at(2).kind, Kind::SaveFile);
    QCOMPARE(calls.at(2).text, QStringLiteral("/out/list"));
    QCOMPARE(calls.at(3).kind, Kind::ChoosePrinter);
    QVERIFY(calls.at(3).scripted);
    QVERIFY(!calls.at(4).scripted);
    // Choices are not messages the operator reads.
    QVERIFY(prompt.texts().isEmpty());
}

void TestPrompt::messagesAreRecordedInOrder()
{
    ScriptedPrompt prompt;
    prompt.information("Съобщение", "Записът е успешен");
    prompt.warning("Съобщение", "Липсва клиент");
    // Put between the messages on purpose: it takes index 2 in calls(), so the error is at index
    // 3, yet adds nothing to texts().
    prompt.openFile("Отвори", "/", QString());
    prompt.error("Грешка", "Няма връзка\nс базата");
    prompt.question("Изход", "Изход от програмата?", Answer::No);

    QCOMPARE(prompt.texts(),
        QStringList({ "Записът е успешен", "Липсва клиент", "Няма връзка\nс базата", "Изход от програмата?" }));
    QCOMPARE(prompt.calls().at(1).kind, Kind::Warning);
    QCOMPARE(prompt.calls().at(1).icon, Prompt::Icon::Warning);
    QCOMPARE(prompt.calls().at(3).icon, Prompt::Icon::Error);
    QCOMPARE(prompt.calls().at(3).caption, QStringLiteral("Грешка"));
    QCOMPARE(prompt.last().caption, QStringLiteral("Изход"));

    prompt.clear();
    QVERIFY(prompt.calls().isEmpty());
}

QTEST_GUILESS_MAIN(TestPrompt)
#include "test_prompt.moc"
