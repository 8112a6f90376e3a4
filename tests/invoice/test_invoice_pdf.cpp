/*
 * Checks how stored invoices become PDF files in a chosen folder. recorded() puts documents into a
 * fresh database, InvoicePdf::run reads them by row id and hands each to the context's writePdf,
 * which notes the path and prints through the real printhtml. The tests then compare the sequence
 * of dialogs, the files in the folder and the text that pdftotext finds in them. Database,
 * settings store, folders, clock and prompt are rebuilt by init before each test. Folder choices
 * have to be queued on the prompt before run() is called.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "documents/PrintDispatch.h"
#include "invoice/InvoiceContext.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/InvoicePdf.h"
#include "invoice/InvoicePrint.h"
#include "invoice/InvoiceRecord.h"
#include "invoice/InvoiceRegister.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using Kind = ScriptedPrompt::Kind;

namespace {

// Read and write for the owner and nothing for group or others. A folder needs the execute bit as
// well, which is added where permissions are given back to one.
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The text of every page, laid out as printed and then flattened.
QString pdfText(const QString &pdf)
{
    // No page range is given, so a text found twice stands on both the original and the copy. A
    // failed or unfinished run gives an empty string, in which any search for unwanted text would
    // pass; checks for absence need a check for presence beside them.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Returns owner, group and other bits alone, so the result can be compared for equality with
// OwnerOnly and a single extra bit for others makes the check fail.
QFile::Permissions modeOf(const QString &path)
{
    // The bits of the file itself; Qt adds the user's own on top of the owner's.
    return QFileInfo(path).permissions()
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

// Reduces the recorded calls to their kinds, in the order they were made. Comparing the whole list
// catches an extra dialog as well as a missing one.
QStringList kinds(const ScriptedPrompt &prompt)
{
    QStringList out;
    for (const ScriptedPrompt::Call &call : prompt.calls())
        out << QString::fromLatin1(toString(call.kind));
    return out;
}

} // namespace

// The register's PDF files: stored documents written by the real printing
// program of this build into a real folder without any dialog, read back with
// pdftotext; the folder asked for once and kept in the settings store.
class TestInvoicePdf : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    // Opened on a new file by init and closed by cleanup. The contexts and helpers refer to this
    // one object, so they see what recorded() wrote.
    Database m_db;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // The folder paths end in a slash, since file names are appended to them directly.
    QString m_data;
    QString m_work;
    QString m_out;
    const QString m_program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
    QStringList m_printed; // the paths the writer was given, in order
    QString m_output; // what the printing program said last

    // Builds a new context for each run. It holds bare pointers to the database and the settings
    // store, so it must not be used after cleanup has released them.
    InvoiceContext context()
    {
        InvoiceContext ctx;
        ctx.db = &m_db;
        ctx.settings = m_settings.get();
        // The folder dialog starts here as long as no folder has been kept.
        ctx.documentsFolder = m_root.path() + QLatin1Char('/');
        ctx.workFolder = m_work;
        ctx.writePdf = [this](const InvoiceDocument &document, const QString &path) {
            // Noted before printing starts, so the list shows what was attempted, including
            // documents whose file did not come out.
            m_printed << path;
            // Each document gets its own dispatch with a waiting starter, so the file is finished
            // when the writer returns.
            PrintDispatch dispatch(m_program, m_work);
            dispatch.setStarter(PrintDispatch::waitingStarter(240000, &m_output));
            return InvoicePrint::writePdf(document, m_data, dispatch, path);
        };
        return ctx;
    }

    // A document recorded as the editor records it, its paper kept.
    qlonglong recorded(
        qlonglong number, int type, const QString &recipient, const QString &code, double price, bool byBank = false)
    {
        // Dated six days before the test's clock, with VAT on, so prices given to recorded() are
        // without VAT and the printed total is 1.2 times as much.
        InvoiceDocument document(true, QDate(2026, 12, 10));
        document.setType(type);
        document.number = number;
        document.recipient = { recipient, QStringLiteral("гр. Русе, ул. Борисова 5"), code,
            QStringLiteral("Петър Петров"), QStringLiteral("BG123456789") };
        // Debit and credit notes name the invoice they correct; a plain invoice leaves both fields
        // alone.
        if (type != 0) {
            document.amendedNumber = QStringLiteral("1005");
            document.amendedDate = QDate(2026, 12, 1);
        }
        document.publisher = { QStringLiteral("Велмора Техник ЕООД"), QStringLiteral("гр. Плевен, ул. Вит 12"),
            QStringLiteral("204123456"), QStringLiteral("Мария Иванова"), QStringLiteral("BG204123456") };
        document.receivedOn = QStringLiteral("10.12.2026");
        document.receivedBy = QStringLiteral("Петър Петров");
        document.place = QStringLiteral("Плевен");
        document.compiler = QStringLiteral("Мария Иванова");
        InvoiceLine line = document.newLine();
        line.item = QStringLiteral("Ремонт на лаптоп");
        line.unit = QStringLiteral("бр.");
        line.quantity = 1;
        line.price = price;
        document.post(line, false);
        if (byBank) {
            // Ticking the bank before unticking cash means there is no step at which neither is
            // ticked. The whole amount then goes by bank.
            document.payment().setBankTicked(true);
            document.payment().setCashTicked(false);
        }
        InvoiceRecord::record(m_db, m_settings.get(), document);
        // Returns the row's id, which is what run() and annul() take, and not the document number.
        // The row is found by its number, so a number should be used once within a test. With no
        // such row the result is 0.
        return m_db.scalar(QStringLiteral("SELECT id FROM FactData WHERE idFact = ?"), { document.number })
            .toLongLong();
    }

    // The expected file name: the number padded to ten digits, so 1006 becomes 0000001006.pdf.
    QString pdf(qlonglong number) const { return m_out + InvoiceNumbering::padded(number) + QStringLiteral(".pdf"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(QFile::exists(m_program + PrintDispatch::programName), "printhtml was not built");
    }

    void init()
    {
        // Each test gets its own empty store. The database is created and opened with the same
        // key; with two different ones it could not be read.
        const QString folder = Fixtures::freshFolder(m_root.path(), QStringLiteral("store"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        // The folder chosen in an earlier test would still be in this file, and run() would then
        // not ask for one. It has to go before the store is created on that path.
        QFile::remove(m_root.filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<SettingsStore>(m_root.filePath(QStringLiteral("settings.ini")));
        m_data = Fixtures::freshFolder(m_root.path(), QStringLiteral("данни"));
        m_work = Fixtures::freshFolder(m_root.path(), QStringLiteral("work"));
        m_out = Fixtures::freshFolder(m_root.path(), QStringLiteral("Фактури"));
        // The folder was emptied just above, which QFile::copy needs, as it refuses to overwrite.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + InvoicePrint::templateName,
            m_data + InvoicePrint::templateName));
        CurrentSettings::current() = CurrentSettings();
        // Set after the reset, which would clear it again.
        CurrentSettings::current().chkDDS = true;
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(11, 15)));
        m_prompt = std::make_unique<ScriptedPrompt>();
        // The object lives through the whole run, so paths noted by the previous test would
        // otherwise still be in the list.
        m_printed.clear();
        m_output.clear();
    }

    // Runs after failed tests too, so the global clock and settings return to their defaults and
    // the database is closed before init opens the next one.
    void cleanup()
    {
        m_prompt.reset();
        m_settings.reset();
        m_db.close();
        Clock::reset();
        CurrentSettings::current() = CurrentSettings();
    }

    void writesTheChosenDocuments_data()
    {
        QTest::addColumn<QList<int>>("numbers"); // in the order chosen
        QTest::addColumn<QList<int>>("annulled");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");

        // The %1 is left open for the output folder, which is not known until the test runs.
        QTest::newRow("the current document")
            << QList<int> { 1006 } << QList<int>() << QStringList { QStringLiteral("0000001006.pdf") }
            << QStringLiteral("Записан е 1 файл в папка %1.");
        // Chosen out of numerical order to show that printing follows the choice, while the files
        // column is in name order to match the folder listing. Of three documents two are written,
        // and the annulled one is named in the message. The wording also changes from singular to
        // plural.
        QTest::newRow("several, one of them annulled")
            << QList<int> { 1007, 1005, 1006 } << QList<int> { 1005 }
            << QStringList { QStringLiteral("0000001006.pdf"), QStringLiteral("0000001007.pdf") }
            << QStringLiteral("Записани са 2 файла в папка %1.\n"
                              "Анулираните документи не се записват: № 0000001005.");
    }

    // Each file is the paper of its document, original and copy, named by its
    // number, readable by the operator alone; no printer, file or print
    // dialog is shown, only the folder is asked for, and one message follows.
    void writesTheChosenDocuments()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, annulled);
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        const QHash<int, QString> recipients { { 1005, QStringLiteral("Алфа ООД") },
            { 1006, QStringLiteral("Електрон ООД") }, { 1007, QStringLiteral("Гама АД") } };
        const QHash<int, double> prices { { 1005, 10 }, { 1006, 120 }, { 1007, 57.5 } };
        // Maps a document number to its row id, because the test data speaks of numbers and run()
        // of ids.
        QHash<int, qlonglong> ids;
        // The three documents are stored in every case, even when one is chosen, so a run that
        // wrote more than it was asked for would leave extra files.
        for (const int number : { 1005, 1006, 1007 })
            ids.insert(number, recorded(number, 0, recipients[number], QStringLiteral("123456789"), prices[number]));
        for (const int number : annulled)
            QVERIFY(InvoiceRegister::annul(m_db, ids[number], QDate(2026, 12, 12)));
        // A file of an earlier run, readable by everyone, is replaced.
        QVERIFY(Fixtures::writeFile(
            m_out + QStringLiteral("0000001006.pdf"), "old", OwnerOnly | QFile::ReadGroup | QFile::ReadOther));
        QList<qlonglong> chosen;
        for (const int number : numbers)
            chosen << ids[number];

        m_prompt->choose(m_out);
        InvoicePdf::run(context(), chosen);

        // The whole conversation: one question for the folder and one closing message, with no
        // dialog per document.
        QCOMPARE(kinds(*m_prompt), (QStringList { QStringLiteral("ChooseFolder"), QStringLiteral("Information") }));
        QCOMPARE(m_prompt->last().caption, QStringLiteral("Съобщение"));
        // cleanPath removes the trailing slash that m_out carries; the message shows the folder
        // without it.
        QCOMPARE(m_prompt->last().text, message.arg(QDir::cleanPath(m_out)));
        QCOMPARE(QDir(m_out).entryList(QDir::Files, QDir::Name), files);
        for (const int number : numbers) {
            // An annulled document has no file to look at; its absence is already covered by the
            // folder listing above.
            if (annulled.contains(number))
                continue;
            const QString path = pdf(number);
            QVERIFY2(QFileInfo::exists(path), qPrintable(m_output));
            // For 1006 this also shows that replacing the older file did not take over its wider
            // permissions.
            QCOMPARE(modeOf(path), OwnerOnly);
            const QString text = pdfText(path);
            // The stored prices are without VAT: 120 × 1.2 is printed as 144,00 and 57.5 × 1.2 as
            // 69,00.
            const QString total = QStringLiteral("Сума за плащане, € ")
                + QString::number(prices[number] * 1.2, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
            for (const QString &item : { QStringLiteral("№ ") + InvoiceNumbering::padded(number), recipients[number],
                     total, QStringLiteral("ОРИГИНАЛ"), QStringLiteral("КОПИЕ") })
                QVERIFY2(text.contains(item), qPrintable(item + QStringLiteral(" not in:\n") + text));
        }
        // Only what was asked for went to the printing program, in the order chosen.
        QStringList expected;
        // In the second case this gives the files of 1007 and 1006, in that order. The annulled
        // 1005 must not even reach the writer.
        for (const int number : numbers) {
            if (!annulled.contains(number))
                expected << pdf(number);
        }
        QCOMPARE(m_printed, expected);
        // Nothing of the papers is left in the working folder.
        QCOMPARE(QDir(m_work).entryList({ PrintDispatch::workingCopyPrefix + QLatin1Char('*') },
                     QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot),
            QStringList());
    }

    // The folder is asked for once and kept; a kept folder that is gone is
    // asked for again, and so is one that cannot be written to.
    void folderAskedOnceAndKept()
    {
        const qlonglong id = recorded(1005, 0, QStringLiteral("Алфа ООД"), QStringLiteral("123456789"), 10);
        m_prompt->choose(m_out);
        InvoicePdf::run(context(), { id });
        QCOMPARE(kinds(*m_prompt), (QStringList { QStringLiteral("ChooseFolder"), QStringLiteral("Information") }));
        QCOMPARE(m_prompt->calls().first().caption, QStringLiteral("Папка за PDF файловете на фактурите"));
        // Offered from the documents folder the first time.
        QCOMPARE(m_prompt->calls().first().text, m_root.path() + QLatin1Char('/'));
        // Reads the setting through a second store on the same file, which shows that the choice
        // was written to disk and is not just held in memory.
        QCOMPARE(SettingsStore(m_settings->filePath()).string(InvoicePdf::folderSetting), m_out);

        m_prompt->clear();
        // With the first file gone, finding it again proves that the second run wrote it. No
        // folder is queued this time, so the run has to manage with the kept one.
        QVERIFY(QFile::remove(pdf(1005)));
        InvoicePdf::run(context(), { id });
        QCOMPARE(kinds(*m_prompt), QStringList { QStringLiteral("Information") });
        QVERIFY(QFileInfo::exists(pdf(1005)));

        // Gone: asked again, and the new choice kept.
        m_prompt->clear();
        // The setting still names this folder; what changes is that the folder no longer exists.
        QVERIFY(QDir(m_out).removeRecursively());
        const QString other = Fixtures::freshFolder(m_root.path(), QStringLiteral("Други"));
        m_prompt->choose(other);
        InvoicePdf::run(context(), { id });
        QCOMPARE(kinds(*m_prompt), (QStringList { QStringLiteral("ChooseFolder"), QStringLiteral("Information") }));
        QVERIFY(QFileInfo::exists(other + QStringLiteral("0000001005.pdf")));
        QCOMPARE(m_settings->string(InvoicePdf::folderSetting), other);

        // Cancelled: nothing is written and nothing said.
        m_prompt->clear();
        // The kept folder is removed again so that the run has to ask. No answer is queued after
        // clear(), and the unanswered dialog counts as cancelled.
        QVERIFY(QDir(other).removeRecursively());
        m_printed.clear();
        InvoicePdf::run(context(), { id });
        QCOMPARE(kinds(*m_prompt), QStringList { QStringLiteral("ChooseFolder") });
        // The cancel comes before any document is handed to the writer, and no closing message
        // follows the dialog.
        QCOMPARE(m_printed, QStringList());
    }

    void unwritableFolderAskedAgain()
    {
        // Permission bits do not hold root back, so the folder below would accept files and the
        // test would fail for no fault of the program.
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        const qlonglong id = recorded(1005, 0, QStringLiteral("Алфа ООД"), QStringLiteral("123456789"), 10);
        const QString locked = Fixtures::freshFolder(m_root.path(), QStringLiteral("заключена"));
        // Read and execute without write: the folder exists and can be entered, but no file can be
        // created in it. It is a different case from a folder that is gone.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // The locked folder is put in as the kept one and then chosen once more. The kept one
        // leads straight to the question; choosing it by hand brings the warning and a second
        // question, which m_out answers.
        m_settings->setString(InvoicePdf::folderSetting, locked);
        m_prompt->choose(locked);
        m_prompt->choose(m_out);
        InvoicePdf::run(context(), { id });
        // Given back before the checks, because a failed QCOMPARE leaves the function at once and
        // the folder would stay locked for the clean-up of the temporary directory.
        QFile::setPermissions(locked, OwnerOnly | QFile::ExeOwner);
        QCOMPARE(kinds(*m_prompt),
            (QStringList { QStringLiteral("ChooseFolder"), QStringLiteral("Warning"), QStringLiteral("ChooseFolder"),
                QStringLiteral("Information") }));
        QCOMPARE(m_prompt->calls().at(1).text,
            QStringLiteral("В папка %1 не може да се записва.\nМоля, изберете друга папка.")
                .arg(QDir::cleanPath(locked)));
        QVERIFY(QFileInfo::exists(pdf(1005)));
    }

    // A file that does not come out is named in the message; the others are
    // written all the same.
    void failedFileNamed()
    {
        const qlonglong first = recorded(1005, 0, QStringLiteral("Алфа ООД"), QStringLiteral("123456789"), 10);
        // Comes after the document that fails, so its file shows that the run went on past the
        // failure.
        const qlonglong second = recorded(1006, 0, QStringLiteral("Бета ЕООД"), QStringLiteral("123456789"), 20);
        // A folder where the file should be: it cannot be replaced by a PDF.
        QVERIFY(QDir().mkpath(pdf(1005)));
        m_prompt->choose(m_out);
        InvoicePdf::run(context(), { first, second });
        // A run with a failed file closes with a warning instead of the usual information. The
        // count in its text covers the files that were written, here 1 of 2.
        QCOMPARE(m_prompt->last().kind, Kind::Warning);
        QCOMPARE(m_prompt->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_prompt->last().text,
            QStringLiteral("Записан е 1 файл в папка %1.\nНе бяха записани: 0000001005.pdf.")
                .arg(QDir::cleanPath(m_out)));
        // A check for existence alone would also be met by a folder, which is exactly what stands
        // at the other document's path.
        QVERIFY(QFileInfo(pdf(1006)).isFile());
    }

    void missingPartSaidOnce_data()
    {
        QTest::addColumn<bool>("templateThere");
        QTest::addColumn<QString>("error");

        // The two things every document needs: the template in the data folder and the printing
        // program. Each row takes away one and leaves the other in place.
        QTest::newRow("no template") << false << QStringLiteral("Не е намерен файла с макета за фактура");
        QTest::newRow("no printing program") << true << QStringLiteral("Не е намерен модулът за печат на темплейти");
    }

    // What every document would miss alike is said once, and the run ends
    // there without a further message.
    void missingPartSaidOnce()
    {
        QFETCH(bool, templateThere);
        QFETCH(QString, error);
        const qlonglong first = recorded(1005, 0, QStringLiteral("Алфа ООД"), QStringLiteral("123456789"), 10);
        const qlonglong second = recorded(1006, 0, QStringLiteral("Бета ЕООД"), QStringLiteral("123456789"), 20);
        if (!templateThere)
            QVERIFY(QFile::remove(m_data + InvoicePrint::templateName));
        InvoiceContext ctx = context();
        if (templateThere) {
            // A program folder without the printing program.
            const QString empty = Fixtures::freshFolder(m_root.path(), QStringLiteral("program"));
            // The folder path is captured by value, since the local variable ends with this block
            // while the writer is called later. Apart from the program folder it does the same as
            // the writer in context().
            ctx.writePdf = [this, empty](const InvoiceDocument &document, const QString &path) {
                m_printed << path;
                PrintDispatch dispatch(empty, m_work);
                dispatch.setStarter(PrintDispatch::waitingStarter(240000, &m_output));
                return InvoicePrint::writePdf(document, m_data, dispatch, path);
            };
        }
        m_prompt->choose(m_out);
        InvoicePdf::run(ctx, { first, second });
        QCOMPARE(kinds(*m_prompt), (QStringList { QStringLiteral("ChooseFolder"), QStringLiteral("Error") }));
        QCOMPARE(m_prompt->last().text, error);
        // Two documents were chosen but one path was noted: the second is not tried once the first
        // has shown that the template or the program is missing.
        QCOMPARE(m_printed, QStringList { pdf(1005) });
        QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList());
    }

    // Nothing to write with, or nothing chosen: the command does nothing.
    void withoutWriterNothingHappens()
    {
        const qlonglong id = recorded(1005, 0, QStringLiteral("Алфа ООД"), QStringLiteral("123456789"), 10);
        InvoiceContext ctx = context();
        // An empty writer is a valid state of the context. run() has to notice it before asking
        // for a folder, as no answer is queued here.
        ctx.writePdf = nullptr;
        InvoicePdf::run(ctx, { id });
        // The other half of the rule: a working writer, but an empty choice.
        InvoicePdf::run(context(), {});
        QCOMPARE(m_prompt->calls().size(), 0);
        QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList());
    }

    // A private person's code stands for no code: the paper leaves the ЕИК
    // empty, while the stored document keeps the code.
    void privatePersonPrintsNoCode()
    {
        const qlonglong id = recorded(1005, 0, QStringLiteral("Иван Георгиев"), InvoiceDocument::privatePersonCode, 50);
        m_prompt->choose(m_out);
        InvoicePdf::run(context(), { id });
        const QString text = pdfText(pdf(1005));
        QVERIFY2(text.contains(QStringLiteral("Иван Георгиев")), qPrintable(text));
        QVERIFY2(!text.contains(InvoiceDocument::privatePersonCode), qPrintable(text));
        // The supplier's code still prints, on both sheets.
        QCOMPARE(text.count(QStringLiteral("ЕИК 204123456")), 2);
        // Read from the table by row id after printing, so it shows that writing the paper did not
        // alter the stored code.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT ClientBul FROM FactData WHERE id = ?"), { id }).toString(),
            InvoiceDocument::privatePersonCode);
    }

    void captionsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("byBank");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // A price of 30 with 20 % VAT gives the 36,00 that the rows expect. The two captions
        // differ by type alone, so each row can require one and forbid the other.
        const QString pay = QStringLiteral("Сума за плащане, € ");
        const QString refund = QStringLiteral("Сума за възстановяване, € ");
        QTest::newRow("invoice in cash") << 0 << false
                                         << QStringList { pay + QStringLiteral("36,00"),
                                                QStringLiteral("Платено в брой, словом Тридесет и шест евро") }
                                         << QStringList { QStringLiteral("Възстановено") };
        // A debit note raises what is owed, so it keeps the invoice's wording about paying and
        // must show nothing about giving back.
        QTest::newRow("debit note: the recipient pays more")
            << 1 << false
            << QStringList { pay + QStringLiteral("36,00"),
                   QStringLiteral("Платено в брой, словом Тридесет и шест евро") }
            << QStringList { QStringLiteral("Възстановено"), refund };
        QTest::newRow("credit note in cash")
            << 2 << false
            << QStringList { refund + QStringLiteral("36,00"),
                   QStringLiteral("Възстановено в брой, словом Тридесет и шест евро") }
            << QStringList { QStringLiteral("Сума за плащане"), QStringLiteral("Платено") };
        // Here the bank caption has its own wording for money returned. Forbidding the bare word
        // "Платено" covers both payment captions at once.
        QTest::newRow("credit note by bank")
            << 2 << true
            << QStringList { refund + QStringLiteral("36,00"),
                   QStringLiteral("Възстановено по банков път, словом Тридесет и шест евро") }
            << QStringList { QStringLiteral("Сума за плащане"), QStringLiteral("Платено") };
    }

    // A credit note reads as money given back, not as a payment received; the
    // printed PDF says so on both sheets.
    void captionsByType()
    {
        QFETCH(int, type);
        QFETCH(bool, byBank);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const qlonglong id
            = recorded(1009, type, QStringLiteral("Електрон ООД"), QStringLiteral("123456789"), 30, byBank);
        m_prompt->choose(m_out);
        InvoicePdf::run(context(), { id });
        const QString text = pdfText(pdf(1009));
        // Needed before the loops: an empty text holds none of the unwanted captions, so the
        // second loop would pass without a PDF.
        QVERIFY2(!text.isEmpty(), qPrintable(m_output));
        // Exactly twice, once on the original and once on the copy; a caption that is right on one
        // sheet alone fails.
        for (const QString &item : present)
            QVERIFY2(text.count(item) == 2, qPrintable(item + QStringLiteral(" not twice in:\n") + text));
        for (const QString &item : absent)
            QVERIFY2(!text.contains(item), qPrintable(item + QStringLiteral(" in:\n") + text));
    }

    // A document an earlier version recorded kept no paper: the file takes
    // today's supplier, place and compiler, as the editor's reprint does.
    void earlierDocumentTakesTodaysSupplier()
    {
        // The row is inserted directly, bypassing InvoiceRecord::record, so nothing about the
        // paper is stored with it and load() reports paperKept as false. The sums agree with each
        // other: 40.00 without VAT is 48.00 with it, paid in cash.
        const qlonglong id = m_db.insert(QStringLiteral("FactData"),
            { { QStringLiteral("idFact"), 777 }, { QStringLiteral("FactNo"), QStringLiteral("0000000777") },
                { QStringLiteral("idType"), 0 }, { QStringLiteral("data"), QDate(2026, 2, 3) },
                { QStringLiteral("ClientName"), QStringLiteral("Стар клиент ООД") },
                { QStringLiteral("ClientAdres"), QStringLiteral("Варна") },
                { QStringLiteral("ClientMOL"), QStringLiteral("Петър Петров") },
                { QStringLiteral("ClientBul"), QStringLiteral("123456789") },
                { QStringLiteral("clientVat"), QStringLiteral("BG123456789") }, { QStringLiteral("endSum"), 40.0 },
                { QStringLiteral("sumCash"), 48.0 }, { QStringLiteral("sumBank"), 0.0 },
                { QStringLiteral("Anulated"), false }, { QStringLiteral("Deleted"), QString() },
                { QStringLiteral("idBank"), 0 }, { QStringLiteral("idClient"), 0 } });
        // Tied to the document by its number, 777, and not by the row id that insert() returned
        // above.
        m_db.insert(QStringLiteral("FactStocks"),
            { { QStringLiteral("idFact"), 777 }, { QStringLiteral("FactNo"), QStringLiteral("0000000777") },
                { QStringLiteral("Stooka"), QStringLiteral("Диагностика") },
                { QStringLiteral("Merka"), QStringLiteral("бр.") }, { QStringLiteral("EUPrice"), 40.0 },
                { QStringLiteral("Amnt"), 1.0 } });
        // A reference to the global settings, so these assignments are what run() sees as today's
        // firm. cleanup puts the defaults back.
        CurrentSettings &firm = CurrentSettings::current();
        firm.eFirm = QStringLiteral("Днешна Фирма ЕООД");
        firm.eAdres = QStringLiteral("гр. Плевен");
        firm.eBul = QStringLiteral("204123456");
        firm.eMol = QStringLiteral("Мария Иванова");
        // Place and compiler come from the settings store and not from CurrentSettings, so today's
        // values have to be set in two places.
        m_settings->setString(InvoiceRecord::placeSetting, QStringLiteral("Плевен"));
        m_settings->setString(InvoiceRecord::compilerSetting, QStringLiteral("Иван Иванов"));

        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(m_db, id);
        // The optional is tested before it is read, and a failed QVERIFY leaves the test, so the
        // dereference on the next line always has a value.
        QVERIFY(stored && !stored->paperKept);
        const InvoiceDocument paper = InvoicePdf::reprintedPaper(m_db, m_settings.get(), *stored);
        QCOMPARE(paper.publisher.name, QStringLiteral("Днешна Фирма ЕООД"));
        // The old row has no field for who received it; the name expected here is the recipient's
        // МОЛ from the row.
        QCOMPARE(paper.receivedBy, QStringLiteral("Петър Петров"));
        // Taken from the document's own date, 3 February 2026, and not from the clock, which
        // stands in December.
        QCOMPARE(paper.receivedOn, QStringLiteral("03.02.2026"));

        m_prompt->choose(m_out);
        InvoicePdf::run(context(), { id });
        const QString text = pdfText(pdf(777));
        // Today's supplier, place and compiler stand beside the recipient and total of the old
        // row, on both sheets. This checks that run() prints the same completed paper that
        // reprintedPaper returned.
        for (const QString &item : { QStringLiteral("Днешна Фирма ЕООД"), QStringLiteral("Стар клиент ООД"),
                 QStringLiteral("Място на сделката: Плевен"), QStringLiteral("Съставил: Иван Иванов"),
                 QStringLiteral("Сума за плащане, € 48,00") })
            QVERIFY2(text.count(item) == 2, qPrintable(item + QStringLiteral(" not twice in:\n") + text));
    }
};

QTEST_MAIN(TestInvoicePdf)
#include "test_invoice_pdf.moc"
