/*
 * Drives PrintDispatch through logo preparation, the working copy, the clearing of old copies and
 * the start of the printing program, checking the files on disk and the arguments handed over.
 * Where a printer has to be chosen, a ScriptedPrompt holds the answer before print() is called,
 * and a StartLog or a small shell script stands in for the program. init() renews the work and
 * data folders under one temporary root before every data row, while the two shared program
 * folders are made once in initTestCase(). The last test runs the real program and reads its PDF
 * back with pdftotext and pdfimages.
 */
#include "Fixtures.h"
#include "ScriptedPrompt.h"
#include "common/Clock.h"
#include "documents/DocumentError.h"
#include "documents/DocumentTemplate.h"
#include "documents/PrintDispatch.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Fixtures::readFile;
using Fixtures::writeFile;

// What a stand-in for the printing program records instead of printing: one
// starter call per print.
struct StartLog {
    // Both lists grow by one entry per start, so the same index in each belongs to the same print.
    QStringList programs;
    QList<QStringList> arguments;

    // The returned function keeps a pointer to this log, so the log must outlive every print made
    // through it. The tests declare the log before the dispatcher for that reason. `starts` is the
    // answer the dispatcher gets back; the call is recorded whichever it is.
    PrintDispatch::Starter starter(bool starts = true)
    {
        return [this, starts](const QString &program, const QStringList &args) {
            programs << program;
            arguments << args;
            return starts;
        };
    }
};

// Runs a tool to its end and returns what it wrote to standard output. A tool that cannot be
// started gives an empty result, which then fails the content checks of the caller instead of
// passing unnoticed.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The limit is in milliseconds, so a hanging tool holds the test up for one minute at most.
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The document file a start was handed ("file=<path>").
QString handedFile(const QStringList &arguments)
{
    // value(0) gives an empty string for an empty list, where at(0) would be out of range. For
    // "file=/w/a.html" the five characters of "file=" are skipped and "/w/a.html" is left; an
    // argument of another form gives an empty path.
    const QString first = arguments.value(0);
    return first.startsWith(QStringLiteral("file=")) ? first.mid(5) : QString();
}

} // namespace

// Qt Test runs all tests on a single instance, so the members live on from one test to the next
// and init() is what keeps the tests apart.
class TestPrintDispatch : public QObject {
    Q_OBJECT

private:
    // Everything the tests create through fresh() lies below this folder, which is deleted
    // together with the test object.
    QTemporaryDir m_root;
    QString m_program; // holds a `printhtml` that only records its arguments
    QString m_empty; // a program folder without `printhtml`
    // The working folder handed to the dispatcher. File names are appended straight to this and
    // the other folder strings, so each must end with a separator.
    QString m_work;
    // Stands for the folder that holds the templates and the operator's logo.
    QString m_data;

    QString fresh(const QString &name) { return Fixtures::freshFolder(m_root.path(), name); }

private slots:
    // Qt Test recognises these two by name: initTestCase() runs once before the first test, init()
    // before each test and again before each of its data rows.
    void initTestCase();
    void init();

    // A slot with the suffix _data fills the table for the test of the same name, so the two have
    // to be renamed together.
    void prepareLogo_data();
    void prepareLogo();

    void workingCopy_data();
    void workingCopy();
    void workingCopyStaysPrivate();
    void everyPrintHasItsOwnCopy_data();
    void everyPrintHasItsOwnCopy();
    void oldCopiesAreCleared_data();
    void oldCopiesAreCleared();
    void everyPrintKeepsItsOwnLogo();
    void startAndExitClearTheWorkFolder_data();
    void startAndExitClearTheWorkFolder();
    void unwritableWorkingCopyThrows();

    void printerArguments_data();
    void printerArguments();
    void dialogRoute();
    void cancelledPrinterChoice();
    void missingProgram_data();
    void missingProgram();
    void programThatWillNotStart();

    void printsToPdf();
};

// A failed check here returns at once and Qt Test then runs none of the tests, so later code may
// rely on the folders and the script being there.
void TestPrintDispatch::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The script quotes "$@", which keeps an argument with blanks on one line, and writes to a
    // file named "arguments" in its own folder. That is the file init() deletes and
    // printerArguments() reads.
    m_program = fresh(QStringLiteral("program"));
    // One argument per line, exactly as the program received it.
    QVERIFY(writeFile(m_program + PrintDispatch::programName,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n", executable));
    // The folder itself exists, so the tests using it see a missing program and not a missing
    // folder.
    m_empty = fresh(QStringLiteral("empty"));
}

void TestPrintDispatch::init()
{
    m_work = fresh(QStringLiteral("work"));
    m_data = fresh(QStringLiteral("data"));
    // Without this a test whose program did not run could pass on the arguments left by the row
    // before. The result is ignored because at first there is no such file.
    QFile::remove(m_program + QStringLiteral("arguments"));
}

void TestPrintDispatch::prepareLogo_data()
{
    // An empty byte array means "no such file" in all three columns, so the table cannot describe
    // a logo file of zero bytes.
    QTest::addColumn<QByteArray>("logo"); // beside the template; empty: none
    QTest::addColumn<QByteArray>("stale"); // left in the working folder; empty: none
    QTest::addColumn<QByteArray>("expected"); // empty: no logo in the working folder

    QTest::newRow("copied") << QByteArray("new logo") << QByteArray() << QByteArray("new logo");
    QTest::newRow("replaces the one left before")
        << QByteArray("new logo") << QByteArray("old logo") << QByteArray("new logo");
    // A logo the operator removed must not come back from an earlier print.
    QTest::newRow("no logo: the old one goes") << QByteArray() << QByteArray("old logo") << QByteArray();
    // Preparing must also cope with nothing to copy and nothing to delete, and leave no empty file
    // behind.
    QTest::newRow("no logo at all") << QByteArray() << QByteArray() << QByteArray();
}

void TestPrintDispatch::prepareLogo()
{
    QFETCH(QByteArray, logo);
    QFETCH(QByteArray, stale);
    QFETCH(QByteArray, expected);

    // A file is written only for a non-empty value, which gives the dispatcher a truly absent file
    // in the other rows.
    if (!logo.isEmpty())
        QVERIFY(writeFile(m_data + QStringLiteral("logo.jpg"), logo));
    if (!stale.isEmpty())
        QVERIFY(writeFile(m_work + QStringLiteral("logo.jpg"), stale));

    ScriptedPrompt prompt;
    PrintDispatch(m_program, m_work).prepareLogo(m_data);

    // Existence is checked apart from the content, since an empty logo file would also compare
    // equal to the empty expected bytes.
    QCOMPARE(QFile::exists(m_work + QStringLiteral("logo.jpg")), !expected.isEmpty());
    QCOMPARE(readFile(m_work + QStringLiteral("logo.jpg")), expected);
    // Neither a missing logo nor a replaced one is a reason to bother the operator.
    QVERIFY(prompt.calls().isEmpty());
}

// Each expected text ends with a line break even where the input has none, because the template
// gives every line back with its own "\n".
void TestPrintDispatch::workingCopy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Qt Test reads a plain literal streamed into a row as UTF-8 and stores it as a QString, which
    // matches the column type.
    QTest::newRow("Cyrillic as UTF-8") << "<p>Сервизна карта</p>"
                                       << "<p>Сервизна карта</p>\n";
    // The copy is written as UTF-8, so a declaration still naming windows-1251 would make the page
    // load as garbled Cyrillic. Just the charset value changes; the rest of the tag stays.
    QTest::newRow("windows-1251 declaration")
        << "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"
        << "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>\n";
    // The match ignores case, yet the replacement touches the value alone: the tag and attribute
    // names keep their capitals.
    QTest::newRow("short declaration, any case") << "<HEAD><META CHARSET=\"Windows-1251\"></HEAD>"
                                                 << "<HEAD><META CHARSET=\"utf-8\"></HEAD>\n";
    // A declaration that is already right is left as it is, down to its capitals; it is not
    // normalised to "utf-8".
    QTest::newRow("UTF-8 declaration kept") << "<head><meta charset=\"UTF-8\"></head>"
                                            << "<head><meta charset=\"UTF-8\"></head>\n";
    // The new declaration goes directly behind the opening head tag, attributes included, so that
    // it comes before the Cyrillic title it applies to.
    QTest::newRow("declaration added to a head without one")
        << "<html><head lang=\"bg\"><title>Договор</title></head>"
        << "<html><head lang=\"bg\"><meta charset=\"utf-8\"><title>Договор</title></head>\n";
    // A plain search and replace over the whole text would spoil this row: the name is to be
    // changed inside a declaration only.
    QTest::newRow("the code page named in the text stays") << "<p>Кодова таблица windows-1251</p>"
                                                           << "<p>Кодова таблица windows-1251</p>\n";
}

void TestPrintDispatch::workingCopy()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // A name passed as second argument is used as it is, directly in the working folder. Without
    // one the copy gets a generated name, as workingCopyStaysPrivate() shows.
    const QString path
        = PrintDispatch(m_program, m_work).writeWorkingCopy(DocumentTemplate(text), QStringLiteral("serv_order.html"));
    QCOMPARE(path, m_work + QStringLiteral("serv_order.html"));
    // UTF-8 without a byte order mark.
    QCOMPARE(readFile(path), expected.toUtf8());
}

// With no working folder given, the dispatcher falls back to Folders::work(). Customer data goes
// into these copies, so neither the folder nor the file may be open to the group or to other
// users.
void TestPrintDispatch::workingCopyStaysPrivate()
{
    const QString path = PrintDispatch(m_program).writeWorkingCopy(DocumentTemplate(QStringLiteral("<p>Иван</p>")));
    QVERIFY2(path.startsWith(Folders::work() + PrintDispatch::workingCopyPrefix), qPrintable(path));
    QVERIFY(path.endsWith(PrintDispatch::workingCopySuffix));
    // A mask of the six bits that must be off. The owner's bits are outside it, so the test does
    // not prescribe them: 0700 & 0077 gives 0, and so does 0600 & 0077.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(Folders::work()).permissions() & others, QFile::Permissions());
    QCOMPARE(QFileInfo(path).permissions() & others, QFile::Permissions());
    QCOMPARE(readFile(path), QByteArray("<p>Иван</p>\n"));
    // This copy lies outside the temporary root and would stay behind. The call removes the parent
    // folder of the file, which relies on each copy having a folder of its own below the working
    // folder.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

// Both routes write their copy before starting the program, so both have to keep two prints apart.
void TestPrintDispatch::everyPrintHasItsOwnCopy_data()
{
    QTest::addColumn<bool>("withDialog");
    QTest::newRow("printer route") << false;
    QTest::newRow("dialog route") << true;
}

// Two prints in a row: the second must not overwrite the document the
// program may not have read yet.
void TestPrintDispatch::everyPrintHasItsOwnCopy()
{
    QFETCH(bool, withDialog);

    ScriptedPrompt prompt;
    // One answer per print is queued for the printer route. The dialog route asks nothing through
    // the prompt and leaves both unused.
    prompt.choose(QStringLiteral("HP LaserJet"));
    prompt.choose(QStringLiteral("HP LaserJet"));
    StartLog log;
    PrintDispatch dispatch(m_program, m_work);
    dispatch.setStarter(log.starter());

    for (const QString &text : { QStringLiteral("<p>първа</p>"), QStringLiteral("<p>втора</p>") }) {
        const DocumentTemplate document(text);
        QCOMPARE(
            withDialog ? dispatch.printWithDialog(document) : dispatch.print(document), PrintDispatch::Result::Started);
    }

    // Checked before at(0) and at(1) below, which need both entries to exist.
    QCOMPARE(log.arguments.size(), 2);
    const QString first = handedFile(log.arguments.at(0));
    const QString second = handedFile(log.arguments.at(1));
    QVERIFY(first != second);
    // Read after both prints are done, so this also shows that the first copy was neither
    // overwritten nor deleted by the second print.
    QCOMPARE(readFile(first), QByteArray("<p>първа</p>\n"));
    QCOMPARE(readFile(second), QByteArray("<p>втора</p>\n"));
}

// The rows place the age limit for print copies between 1 and 25 hours. With the clock pinned at
// 10:00 on 5 March, 25 hours back is 09:00 on 4 March and 48 hours back is 10:00 on 3 March.
void TestPrintDispatch::oldCopiesAreCleared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageHours");
    QTest::addColumn<bool>("kept");

    QTest::newRow("a print of two days ago") << "print-old123.html" << 48 << false;
    QTest::newRow("just over a day") << "print-day123.html" << 25 << false;
    QTest::newRow("a print of an hour ago") << "print-new123.html" << 1 << true;
    // Only the print copies are the dispatcher's to clear.
    QTest::newRow("the card printed last") << "serv_order.html" << 48 << true;
    // Old age alone is no reason to delete: a print has to leave files without the print copies'
    // name pattern where they are.
    QTest::newRow("the logo") << "logo.jpg" << 48 << true;
}

// Clearing is not called by name here; it happens as part of an ordinary print, which is why the
// test prints a document and then looks for the old file.
void TestPrintDispatch::oldCopiesAreCleared()
{
    QFETCH(QString, name);
    QFETCH(int, ageHours);
    QFETCH(bool, kept);

    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
    Clock::set(now);
    // The clock is shared by the whole program. A failed check returns from the function early, so
    // the reset sits in a guard that runs on every way out.
    const auto unpin = qScopeGuard([] { Clock::reset(); });

    QFile file(m_work + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Qt sets the time through the open file, hence before close(). The LL suffix makes the
    // product 64 bits wide: 48 hours become -172800 seconds.
    QVERIFY(file.setFileTime(now.addSecs(-3600LL * ageHours), QFileDevice::FileModificationTime));
    file.close();

    ScriptedPrompt prompt;
    StartLog log;
    PrintDispatch dispatch(m_program, m_work);
    dispatch.setStarter(log.starter());
    QCOMPARE(dispatch.printWithDialog(DocumentTemplate(QStringLiteral("x"))), PrintDispatch::Result::Started);

    QCOMPARE(QFile::exists(m_work + name), kept);
    // The sweep must spare the copy that this very print has just handed to the program.
    QVERIFY(QFile::exists(handedFile(log.arguments.value(0))));
}

// The logo is read only when the page loads, after the print dialog in that
// route: a window closing or another print in the meantime must not take it.
void TestPrintDispatch::everyPrintKeepsItsOwnLogo()
{
    ScriptedPrompt prompt;
    prompt.choose(QStringLiteral("HP LaserJet"));
    prompt.choose(QStringLiteral("HP LaserJet"));
    StartLog log;
    PrintDispatch dispatch(m_program, m_work);
    dispatch.setStarter(log.starter());

    QVERIFY(writeFile(m_data + QStringLiteral("logo.jpg"), "the shop's logo"));
    // Puts the logo into the shared working folder; print() then has to copy it next to its own
    // document.
    dispatch.prepareLogo(m_data);
    QCOMPARE(
        dispatch.print(DocumentTemplate(QStringLiteral("<img src=\"logo.jpg\">"))), PrintDispatch::Result::Started);
    // The register closes and takes the shared logo with it; the next paper
    // has none.
    QVERIFY(QFile::remove(m_work + QStringLiteral("logo.jpg")));
    // With the shared logo gone, this print must neither fail nor pick up the logo from the folder
    // of the print before.
    QCOMPARE(dispatch.print(DocumentTemplate(QStringLiteral("<p>без лого</p>"))), PrintDispatch::Result::Started);

    QCOMPARE(log.arguments.size(), 2);
    const QFileInfo first(handedFile(log.arguments.at(0)));
    const QFileInfo second(handedFile(log.arguments.at(1)));
    // Separate folders, not just separate names, are what lets each page refer to a plain
    // "logo.jpg" and still get its own.
    QVERIFY(first.absolutePath() != second.absolutePath());
    QCOMPARE(readFile(first.absoluteDir().filePath(QStringLiteral("logo.jpg"))), QByteArray("the shop's logo"));
    QVERIFY(!second.absoluteDir().exists(QStringLiteral("logo.jpg")));
    QCOMPARE(readFile(first.absoluteFilePath()), QByteArray("<img src=\"logo.jpg\">\n"));
}

// Clearing at start and exit goes further than the sweep during a print: the logo goes at any age,
// and print copies go after minutes instead of hours. Together the first two rows put that limit
// between 2 and 30 minutes.
void TestPrintDispatch::startAndExitClearTheWorkFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("ageMinutes");
    QTest::addColumn<bool>("kept");

    // The printing program may still be reading it.
    QTest::newRow("a print of two minutes ago") << "print-new123" << true << 2 << true;
    QTest::newRow("a print of half an hour ago") << "print-old123" << true << 30 << false;
    // A copy lying directly in the working folder as a file is matched by its name too, not just
    // the folders that prints use now.
    QTest::newRow("an older version's copy") << "print-abc123.html" << false << 30 << false;
    QTest::newRow("the logo") << "logo.jpg" << false << 0 << false;
    // This name is not known to the dispatcher from its pattern; the test passes it to
    // clearWorkFolder() in the list of documents to remove.
    QTest::newRow("the contract printed last") << "consignation.html" << false << 0 << false;
    // Half an hour old and still kept, so what protects it is its name and not its age.
    QTest::newRow("a file that is not ours to clear") << "notes.txt" << false << 30 << true;
}

void TestPrintDispatch::startAndExitClearTheWorkFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(int, ageMinutes);
    QFETCH(bool, kept);

    // A print copy is a folder with the document inside, so the removal has to work on a folder
    // that is not empty.
    if (folder) {
        QVERIFY(QDir(m_work).mkdir(name));
        QVERIFY(writeFile(m_work + name + QStringLiteral("/document.html"), "<p>договор</p>"));
    } else {
        QVERIFY(writeFile(m_work + name, "x"));
    }
    // The files are new; the clock is moved on instead of their times back.
    Clock::set(QDateTime::currentDateTime().addSecs(60LL * ageMinutes));
    // The clock now runs ahead by up to 1800 seconds and must not stay so for the tests that
    // follow.
    const auto unpin = qScopeGuard([] { Clock::reset(); });

    PrintDispatch(m_program, m_work).clearWorkFolder({ QStringLiteral("consignation.html") });
    QCOMPARE(QFileInfo::exists(m_work + name), kept);
}

// The working folder's parents do not exist either. The failure has to reach the caller as a
// DocumentError, because a print that quietly did nothing would look like success.
void TestPrintDispatch::unwritableWorkingCopyThrows()
{
    ScriptedPrompt prompt;
    // print() asks for the printer first, so without an answer it would not get as far as writing
    // the copy.
    prompt.choose(QStringLiteral("HP LaserJet"));
    StartLog log;
    PrintDispatch dispatch(m_program, m_root.filePath(QStringLiteral("no/such/folder")));
    dispatch.setStarter(log.starter());

    QVERIFY_THROWS_EXCEPTION(DocumentError, dispatch.print(DocumentTemplate(QStringLiteral("x"))));
    // The copy is written before the program is started, so a failed write must leave the starter
    // uncalled.
    QVERIFY(log.programs.isEmpty());
}

// A single copy adds no further arguments; from two copies on, "copies" and "collate" are sent as
// a pair. The printer column also takes a file path, which stands for printing to PDF.
void TestPrintDispatch::printerArguments_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("more"); // after the usual arguments

    QTest::newRow("plain name") << "HP_LaserJet_1020"
                                << "" << 1 << true << QStringList();
    // The blanks and the Cyrillic must arrive inside one argument, not split into several.
    QTest::newRow("name with blanks") << "HP LaserJet 1020 на тезгяха"
                                      << "" << 1 << true << QStringList();
    QTest::newRow("name with quotes") << "Kyocera \"Front desk\" 'A4'"
                                      << "" << 1 << true << QStringList();
    // What a shell or a batch file would have taken for more commands.
    QTest::newRow("name with shell characters") << "x\" & del *.* & \"; $(reboot) `id` %PATH%"
                                                << "" << 1 << true << QStringList();
    QTest::newRow("PDF file with blanks") << "/home/operator/Документи/карта 42.pdf"
                                          << "" << 1 << true << QStringList();
    // The job name travels as "filename=" and comes after "footer="; the rows with an empty name
    // expect no such argument at all.
    QTest::newRow("invoice job name") << "HP LaserJet"
                                      << "Invoice № 0000000017 - 05.03.2024" << 1 << true << QStringList();
    QTest::newRow("two copies in sets") << "HP LaserJet"
                                        << "" << 2 << true << QStringList { "copies=2", "collate=1" };
    // With collate off the argument is still sent, as "collate=0", and not left out.
    QTest::newRow("three copies page by page") << "HP LaserJet"
                                               << "" << 3 << false << QStringList { "copies=3", "collate=0" };
    // Two copies are asked for, yet none are requested from the program, since the target is a
    // file path and not a printer.
    QTest::newRow("a file is written once") << "/tmp/карта.pdf"
                                            << "" << 2 << true << QStringList();
}

void TestPrintDispatch::printerArguments()
{
    QFETCH(QString, printer);
    QFETCH(QString, jobName);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, more);

    ScriptedPrompt prompt;
    prompt.choose(printer);
    // Sets the number of copies and the collating that go with the printer chosen above.
    prompt.chooseCopies(copies, collate);
    PrintDispatch dispatch(m_program, m_work);
    // The stand-in program runs for real, so the arguments cross an actual
    // process start, not just a list in memory.
    dispatch.setStarter(PrintDispatch::waitingStarter(60000));

    QCOMPARE(dispatch.print(DocumentTemplate(QStringLiteral("<p>карта</p>")), jobName), PrintDispatch::Result::Started);

    // The file can be read straight away because the waiting starter returns after the script has
    // ended; with a detached start it might not be complete yet.
    const QString received = QString::fromUtf8(readFile(m_program + QStringLiteral("arguments")));
    // Each argument ends with a line break, so the split leaves an empty piece at the end, which
    // is dropped.
    const QStringList arguments = received.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString copy = handedFile(arguments);
    QVERIFY2(copy.startsWith(m_work + PrintDispatch::workingCopyPrefix), qPrintable(received));
    // The order counts as well: file, printer, footer, then the job name and the copies. For "two
    // copies in sets" the list has five entries, the last two being "copies=2" and "collate=1".
    QStringList expected { QStringLiteral("file=") + copy, QStringLiteral("printername=") + printer,
        QStringLiteral("footer=") };
    if (!jobName.isEmpty())
        expected << QStringLiteral("filename=") + jobName;
    expected << more;
    QCOMPARE(arguments, expected);
    QCOMPARE(readFile(copy), QByteArray("<p>карта</p>\n"));

    // One question in all, and it took the one queued answer: no message and no second question
    // came up.
    QCOMPARE(prompt.calls().size(), 1);
    QCOMPARE(prompt.last().kind, ScriptedPrompt::Kind::ChoosePrinter);
    QCOMPARE(prompt.unusedChoices(), 0);
}

void TestPrintDispatch::dialogRoute()
{
    ScriptedPrompt prompt;
    StartLog log;
    PrintDispatch dispatch(m_program, m_work);
    dispatch.setStarter(log.starter());

    QCOMPARE(
        dispatch.printWithDialog(DocumentTemplate(QStringLiteral("<p>протокол</p>"))), PrintDispatch::Result::Started);

    // The starter gets the full path of the program, so the start does not depend on the search
    // path.
    QCOMPARE(log.programs, QStringList { m_program + QStringLiteral("printhtml") });
    const QString copy = handedFile(log.arguments.value(0));
    QVERIFY2(copy.startsWith(m_work + PrintDispatch::workingCopyPrefix), qPrintable(copy));
    // "dialog=1" takes the place of the printer name. The outer parentheses keep the commas in the
    // braces from being read as further macro arguments.
    QCOMPARE(log.arguments.value(0),
        (QStringList { QStringLiteral("file=") + copy, QStringLiteral("footer="), QStringLiteral("dialog=1") }));
    QCOMPARE(readFile(copy), QByteArray("<p>протокол</p>\n"));
    // The program's own dialog chooses the printer.
    QVERIFY(prompt.calls().isEmpty());
}

void TestPrintDispatch::cancelledPrinterChoice()
{
    ScriptedPrompt prompt;
    // An empty name is how the prompt reports that the operator cancelled.
    prompt.choose(QString());
    StartLog log;
    // The folder without the program is chosen on purpose: if the program were looked for first,
    // the result would be ProgramMissing and not Cancelled.
    PrintDispatch dispatch(m_empty, m_work);
    dispatch.setStarter(log.starter());

    QCOMPARE(dispatch.print(DocumentTemplate(QStringLiteral("x"))), PrintDispatch::Result::Cancelled);
    QVERIFY(log.programs.isEmpty());
    // Cancelled before the program is looked for: no message about it.
    QCOMPARE(prompt.texts(), QStringList());
}

void TestPrintDispatch::missingProgram_data()
{
    QTest::addColumn<bool>("withDialog");
    QTest::newRow("printer route") << false;
    QTest::newRow("dialog route") << true;
}

void TestPrintDispatch::missingProgram()
{
    QFETCH(bool, withDialog);

    ScriptedPrompt prompt;
    // Used by the printer route only; the dialog route leaves it in the queue.
    prompt.choose(QStringLiteral("HP LaserJet"));
    StartLog log;
    PrintDispatch dispatch(m_empty, m_work);
    dispatch.setStarter(log.starter());

    const DocumentTemplate document(QStringLiteral("x"));
    const PrintDispatch::Result result = withDialog ? dispatch.printWithDialog(document) : dispatch.print(document);

    QCOMPARE(result, PrintDispatch::Result::ProgramMissing);
    QVERIFY(log.programs.isEmpty());
    // In the printer route the question comes before the message, so the message is found as the
    // last call and not as the first.
    const ScriptedPrompt::Call message = prompt.last();
    QCOMPARE(message.kind, ScriptedPrompt::Kind::Error);
    QCOMPARE(message.caption, QStringLiteral("Съобщение"));
    QCOMPARE(message.text, QStringLiteral("Не е намерен модулът за печат на темплейти"));
    // texts() holds the messages shown but not the printer question, so one entry is right for
    // both routes.
    QCOMPARE(prompt.texts().size(), 1);
}

// The file is there, so the check for a missing program passes, but it has no execute bit and the
// start itself fails.
void TestPrintDispatch::programThatWillNotStart()
{
    const QString program = fresh(QStringLiteral("not-executable"));
    QVERIFY(writeFile(program + PrintDispatch::programName, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner));

    ScriptedPrompt prompt;
    prompt.choose(QStringLiteral("HP LaserJet"));
    // The real, detached start.
    const PrintDispatch dispatch(program, m_work);

    // The dispatcher reports this case through its result alone and shows no message, which leaves
    // telling the operator to the caller.
    QCOMPARE(dispatch.print(DocumentTemplate(QStringLiteral("x"))), PrintDispatch::Result::StartFailed);
    QCOMPARE(prompt.texts(), QStringList());
}

// Takes a card the whole way: load from windows-1251, fill, add the logo, print to a PDF file,
// then read text and images out of the PDF.
void TestPrintDispatch::printsToPdf()
{
#ifndef QUILLMAR_HAS_PRINTHTML
    // QSKIP leaves the function at run time, but the rest is still compiled, so
    // QUILLMAR_PROGRAM_DIR has to be defined in either build.
    QSKIP("this build has no printhtml target");
#endif
    const QString program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
    QVERIFY2(QFile::exists(program + PrintDispatch::programName), "printhtml was not built");

    // A service order card as an older template holds it: windows-1251 and a
    // declaration to match, written by an independent converter.
    const QString card = QStringLiteral(
        "<!DOCTYPE html>\r\n"
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\r\n"
        "<body>\r\n"
        "<!-- begin of the header -->\r\n"
        "<h1 style=\"text-align:%titlealign\">%servicename</h1>\r\n"
        "<p>Поръчка № %nomer</p>\r\n"
        "<!-- end of the header -->\r\n"
        "<!-- begin of the logo -->\r\n"
        "<img src=\"logo.jpg\" style=\"float:%logoalign\"><div>%self-advertising</div>\r\n"
        "<!-- end of the logo -->\r\n"
        "<p>Клиент: %clientname</p>\r\n"
        "<p>Бележка: %notes</p>\r\n"
        "<hr>\r\n"
        "<!-- insert second header before this line -->\r\n"
        "<p>Копие за клиента</p>\r\n"
        "</body></html>\r\n");
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
        { QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("WINDOWS-1251"),
            QStringLiteral("-o"), m_data + QStringLiteral("serv_order.html") });
    iconv.write(card.toUtf8());
    // iconv reads until its input ends. Without closing the channel it would go on waiting and the
    // check below would fail on its time limit.
    iconv.closeWriteChannel();
    QVERIFY(iconv.waitForFinished() && iconv.exitCode() == 0);

    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QVERIFY(logo.save(m_data + QStringLiteral("logo.jpg"), "JPG"));

    CurrentSettings settings;
    // Logo on the left with two lines of advertising, the first one holding markup that must come
    // out as typed.
    settings.chkPrintLogo = true;
    settings.rbLogoLeft = true;
    settings.advMemo = QStringLiteral("<b>Ремонт на телефони</b>\nКонсигнация");

    DocumentTemplate document;
    QCOMPARE(document.load(m_data + QStringLiteral("serv_order.html")), DocumentTemplate::Load::Loaded);
    // The limit applies to values as they are replaced, so it is set before the first replace().
    document.setValueLimit(DocumentTemplate::serviceValueLimit);
    document.replace(QStringLiteral("%servicename"), QStringLiteral("Сервиз Велмора"));
    document.replace(QStringLiteral("%nomer"), QStringLiteral("42"));
    document.replace(QStringLiteral("%clientname"), QStringLiteral("<b>Ivan & Co</b>"));
    document.replace(QStringLiteral("%notes"), QStringLiteral("<img src=x onerror=alert(1)>дисплей"));
    document.applyLogo(settings);
    // Comes after the values are filled in, because it copies the header as it stands; done
    // earlier, the copy would get the bare placeholders.
    document.copySecondHeader();

    // The blank and the Cyrillic letters in the path test the file name on its way through the
    // real program.
    const QString pdf = m_root.filePath(QStringLiteral("карта 42.pdf"));
    ScriptedPrompt prompt;
    prompt.choose(pdf);
    PrintDispatch dispatch(program, m_work);
    dispatch.prepareLogo(m_data);
    QString output;
    // `output` collects what the program wrote and serves as the message of the checks below. It
    // must stay alive until the print is over. The limit is 240000 milliseconds, four minutes.
    dispatch.setStarter(PrintDispatch::waitingStarter(240000, &output));

    QVERIFY2(dispatch.print(document) == PrintDispatch::Result::Started, qPrintable(output));
    QVERIFY2(QFile::exists(pdf), qPrintable(output));

    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }));
    // Finding the tags as readable text proves they were escaped; taken as markup, they would have
    // been gone from the page.
    QVERIFY2(text.contains(QStringLiteral("Клиент: <b>Ivan & Co</b>")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Бележка: <img src=x onerror=alert(1)>дисплей")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Ремонт на телефони")), qPrintable(text));
    // The advertising is plain text too: its markup prints as typed.
    QVERIFY2(text.contains(QStringLiteral("<b>Ремонт на телефони</b>")), qPrintable(text));
    // Once in the header and once in its copy for the customer; the same goes for the order number
    // below.
    QCOMPARE(text.count(QStringLiteral("Сервиз Велмора")), 2);
    QCOMPARE(text.count(QStringLiteral("Поръчка № 42")), 2);

    // The bare "logo.jpg" of the template found the logo beside the working copy.
    const QString images = QString::fromUtf8(run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf }));
    // pdfimages prints two heading lines before its list, so more than two lines mean at least one
    // image in the PDF.
    QVERIFY2(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() > 2, qPrintable(images));
}

// The Q_OBJECT class is declared in this source and not in a header, so its moc code has to be
// included after it.
QTEST_MAIN(TestPrintDispatch)
#include "test_print_dispatch.moc"
