/*
 * Takes printDocument through a table of situations and checks the outcome, the messages shown and
 * the files left behind. For each row the test slot builds a program, a data and a working folder,
 * puts the template in the state asked for, scripts the operator's answer and swaps the start of
 * the printing program for a recorder. A callback plays the part of the document's own filling and
 * can accept, refuse or throw. Comparing the recorder with the messages shows how far the flow
 * went before it stopped.
 */
#include "Fixtures.h"
#include "ScriptedPrompt.h"
#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"
#include "documents/PrintDispatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

using Fixtures::readFile;
using Fixtures::writeFile;

// What the document's own filling does with the loaded template.
enum class Fill { Accepts, Refuses, Throws };
// Where the template stands in the data folder.
enum class Source { Present, Missing, Unreadable };

const QString missingText = QStringLiteral("Не е намерен файла за документа");
const QString loadErrorText = QStringLiteral("Грешка при зареждане на файла за документа");
// Unlike the two texts above, this one is not handed to the job, so it has to match word for word
// what the flow itself shows.
const QString programMissingText = QStringLiteral("Не е намерен модулът за печат на темплейти");

} // namespace

// Qt keeps table columns as QVariant, so each type used in addColumn and QFETCH must be declared
// to the meta-type system, at global scope and before its first use.
Q_DECLARE_METATYPE(Fill)
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(DocumentJob::Route)
Q_DECLARE_METATYPE(DocumentOutcome)

class TestDocumentJob : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves all rows and is removed with its contents when the test object
    // goes.
    QTemporaryDir m_root;

    // Callers add file names to the result by plain concatenation, so the path is expected to end
    // in a slash.
    QString fresh(const QString &name) { return Fixtures::freshFolder(m_root.path(), name); }

private slots:
    void outcomes_data();
    void outcomes();
};

void TestDocumentJob::outcomes_data()
{
    using Route = DocumentJob::Route;
    using O = DocumentOutcome;
    QTest::addColumn<Source>("source");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("program"); // printhtml beside the program
    QTest::addColumn<QString>("printer"); // the printer choice; empty: cancelled
    QTest::addColumn<bool>("starts"); // whether the program starts
    QTest::addColumn<bool>("writable"); // the working folder exists
    QTest::addColumn<O>("expected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("handedOver"); // the program was started with a copy

    const QString hp = QStringLiteral("HP LaserJet");
    QTest::newRow("printer route") << Source::Present << Fill::Accepts << Route::Printer << true << hp << true << true
                                   << O::Printed << QStringList() << true;
    QTest::newRow("dialog route") << Source::Present << Fill::Accepts << Route::PrintDialog << true << QString() << true
                                  << true << O::Printed << QStringList() << true;
    // Handed over and never followed up.
    QTest::newRow("program that will not start") << Source::Present << Fill::Accepts << Route::Printer << true << hp
                                                 << false << true << O::Printed << QStringList() << true;
    // An empty name stands for a choice that was closed. It counts as the operator's wish and not
    // as an error, so no message may follow.
    QTest::newRow("printer choice closed") << Source::Present << Fill::Accepts << Route::Printer << true << QString()
                                           << true << true << O::Cancelled << QStringList() << false;
    // A printer is ready to be chosen in this row, yet the outcome must still be ProgramMissing,
    // with a single message.
    QTest::newRow("no printing program, printer route")
        << Source::Present << Fill::Accepts << Route::Printer << false << hp << true << true << O::ProgramMissing
        << QStringList { programMissingText } << false;
    QTest::newRow("no printing program, dialog route")
        << Source::Present << Fill::Accepts << Route::PrintDialog << false << QString() << true << true
        << O::ProgramMissing << QStringList { programMissingText } << false;
    QTest::newRow("template missing") << Source::Missing << Fill::Accepts << Route::Printer << true << hp << true
                                      << true << O::TemplateMissing << QStringList { missingText } << false;
    // A template that is there but cannot be read has its own outcome and text, so that it is not
    // reported as missing.
    QTest::newRow("template unreadable") << Source::Unreadable << Fill::Accepts << Route::Printer << true << hp << true
                                         << true << O::LoadError << QStringList { loadErrorText } << false;
    // The filling says why itself; the flow adds nothing.
    QTest::newRow("fill refuses") << Source::Present << Fill::Refuses << Route::Printer << true << hp << true << true
                                  << O::Refused << QStringList() << false;
    // An exception from the filling must not leave printDocument. It ends as Refused, just like a
    // plain false, and brings no message.
    QTest::newRow("fill fails") << Source::Present << Fill::Throws << Route::PrintDialog << true << QString() << true
                                << true << O::Refused << QStringList() << false;
    // Same outcome and text as an unreadable template, but reached later: the filling has already
    // run by then, as the count of fills below confirms.
    QTest::newRow("working copy cannot be written")
        << Source::Present << Fill::Accepts << Route::Printer << true << hp << true << false << O::LoadError
        << QStringList { loadErrorText } << false;
}

void TestDocumentJob::outcomes()
{
    QFETCH(Source, source);
    QFETCH(Fill, fill);
    QFETCH(DocumentJob::Route, route);
    QFETCH(bool, program);
    QFETCH(QString, printer);
    QFETCH(bool, starts);
    QFETCH(bool, writable);
    QFETCH(DocumentOutcome, expected);
    QFETCH(QStringList, messages);
    QFETCH(bool, handedOver);

    // The program folder exists in each row. When the program is to be missing, only the file
    // inside is left out.
    const QString programFolder = fresh(QStringLiteral("program"));
    const QString data = fresh(QStringLiteral("data"));
    // The other path lies below folders that this test does not create, so the working copy has
    // nowhere to go.
    const QString work = writable ? fresh(QStringLiteral("work")) : m_root.filePath(QStringLiteral("no/such/work/"));
    if (program)
        QVERIFY(writeFile(programFolder + PrintDispatch::programName, "#!/bin/sh\n"));
    QVERIFY(writeFile(data + PrintDispatch::logoName, "logo"));
    const QString templatePath = data + QStringLiteral("document.html");
    switch (source) {
    case Source::Present:
        QVERIFY(writeFile(templatePath, "<p>%name</p>"));
        break;
    case Source::Missing:
        // Nothing is written: without the file, the template counts as missing.
        break;
    case Source::Unreadable:
        // A file that opens but cannot be read through, even for root.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), templatePath));
        break;
    }

    ScriptedPrompt prompt;
    // An answer is scripted for the printer route only. The dialog route must not ask, which the
    // last comparison checks.
    if (route == DocumentJob::Route::Printer)
        prompt.choose(printer);
    // The starter below holds a reference to this list, so it is declared before the dispatch and
    // outlives it.
    QList<QStringList> started;
    PrintDispatch dispatch(programFolder, work);
    dispatch.setStarter([&started, starts](const QString &, const QStringList &arguments) {
        started << arguments;
        return starts;
    });

    // The empty braces at the end leave the last member at its default.
    const DocumentJob job { QStringLiteral("document.html"), missingText, loadErrorText, route, {} };
    int fills = 0;
    const DocumentOutcome outcome = printDocument(job, data, dispatch, [&](DocumentTemplate &document) {
        // Counted before anything can throw, so a filling that fails counts as one run too.
        ++fills;
        if (fill == Fill::Throws)
            throw std::runtime_error("no such field");
        // The replacement is made even when the answer will be a refusal, so a changed document
        // alone must not lead to printing.
        document.replace(QStringLiteral("%name"), QStringLiteral("Иван"));
        return fill == Fill::Accepts;
    });

    QCOMPARE(outcome, expected);
    // Compares the whole list in order, so an unexpected extra message fails the row as surely as
    // a lacking one.
    QCOMPARE(prompt.texts(), messages);
    // The text about the missing program is left out of the caption check; other errors must carry
    // this caption.
    for (const ScriptedPrompt::Call &call : prompt.calls()) {
        if (call.kind == ScriptedPrompt::Kind::Error && call.text != programMissingText)
            QCOMPARE(call.caption, QStringLiteral("Грешка"));
    }
    // The filling runs once whenever the template loads, and not at all otherwise. That holds for
    // the rows without a printing program and for the closed printer choice too.
    QCOMPARE(fills, source == Source::Present ? 1 : 0);
    // The logo is put in place first, whatever follows.
    if (writable)
        QCOMPARE(readFile(work + PrintDispatch::logoName), QByteArray("logo"));

    // handedOver is kept apart from starts: the program that will not start has been called all
    // the same.
    QCOMPARE(started.size(), handedOver ? 1 : 0);
    if (handedOver) {
        // The program reads a copy of its own; the one under the template's
        // name is what was printed last.
        const QString file = started.first().value(0);
        QVERIFY2(file.startsWith(QStringLiteral("file=") + work + PrintDispatch::workingCopyPrefix), qPrintable(file));
        // Skips the five characters of "file=" to get the path. The template was written without a
        // line break at its end, and the printed copy is expected to have one.
        QCOMPARE(readFile(file.mid(5)), QByteArray("<p>Иван</p>\n"));
        QCOMPARE(readFile(work + job.templateName), QByteArray("<p>Иван</p>\n"));
        // The argument must be there on the dialog route and must be absent on the printer route;
        // the comparison covers both.
        QCOMPARE(started.first().contains(QStringLiteral("dialog=1")), route == DocumentJob::Route::PrintDialog);
    }
    // The dialog route leaves the printer to the program's own dialog.
    if (route == DocumentJob::Route::PrintDialog)
        QCOMPARE(prompt.calls().size(), messages.size());
}

// Creates a full QApplication for the test, unlike the mains that go without a GUI.
QTEST_MAIN(TestDocumentJob)
#include "test_document_job.moc"
