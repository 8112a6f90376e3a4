// Recording and printing an invoice of 24 lines to PDF: the time from "Запис и
// печат" to the PDF written, through the kept print engine as the program
// prints, the first time (with the engine's start) and the later times; beside
// the one-shot printhtml alone on the same filled file in the same run.
//
//     invoice_bench <program folder with printhtml> <invoice_template.html> [--prints 20] [--keep]
//
// --keep leaves the PDFs in the working folder it names, for a look at the paper.
#include "BenchTools.h"
#include "EngineJob.h"
#include "app/PrintEngine.h"
#include "common/Prompt.h"
#include "documents/DocumentTemplate.h"
#include "documents/PrintDispatch.h"
#include "invoice/BankAccount.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/InvoicePrint.h"
#include "invoice/InvoiceRecord.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using BenchTools::median;
using BenchTools::ms;

namespace {

// Chooses the next PDF file as the printer and says nothing.
class PdfPrompt final : public Prompt {
public:
    QString pdf;

    void information(const QString &, const QString &) override { }
    void warning(const QString &, const QString &) override { }
    void error(const QString &, const QString &) override { }
    Answer question(const QString &, const QString &, Answer, Icon) override { return Answer::No; }
    QString openFile(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return QString(); }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    QString choosePrinter(const QString &) override { return pdf; }
    bool setUpPrinter(QPrinter &) override { return false; }
    void previewPrint(QPrinter &, const std::function<void(QPrinter &)> &) override { }
};

// A full invoice as the editor leaves it: 24 lines, paid partly each way.
InvoiceDocument fullInvoice()
{
    InvoiceDocument document(true, QDate(2026, 12, 16));
    document.publisher = { QStringLiteral("Велмора Техник ЕООД"), QStringLiteral("гр. Плевен, ул. Вит 12"),
        QStringLiteral("204123456"), QStringLiteral("Мария Иванова"), QStringLiteral("BG204123456") };
    document.recipient = { QStringLiteral("Електрон ООД"), QStringLiteral("гр. Русе, ул. Борисова 5"),
        QStringLiteral("123456789"), QStringLiteral("Петър Петров"), QStringLiteral("BG123456789") };
    document.receivedOn = QStringLiteral("16.12.2026");
    document.receivedBy = QStringLiteral("Петър Петров");
    document.place = QStringLiteral("Плевен");
    document.compiler = QStringLiteral("Мария Иванова");
    const QStringList items { QStringLiteral("Дисплей Galaxy A52"), QStringLiteral("Батерия iPhone 11"),
        QStringLiteral("Кабел USB-C"), QStringLiteral("Зарядно 25 W"), QStringLiteral("Паста термопроводима"),
        QStringLiteral("Труд: подмяна на дисплей") };
    for (int i = 0; i < InvoiceDocument::maxLines; ++i) {
        InvoiceLine line = document.newLine();
        line.item = items.at(i % items.size()) + QStringLiteral(" (%1)").arg(i + 1);
        line.quantity = i % 5 == 4 ? 0.125 * (i + 1) : double(1 + i % 3);
        line.unit = i % 5 == 4 ? QStringLiteral("кг.") : QStringLiteral("бр.");
        line.price = 3.5 + 7.25 * i;
        document.post(line, false);
    }
    document.payment().setBankTicked(true);
    document.payment().setCash(100);
    return document;
}

// The recording of "Запис и печат" comes first: the document numbered and
// written, header and lines in one transaction, into a keyed database file.
void record(Database &db, SettingsStore &settings, InvoiceDocument &document)
{
    document.number = InvoiceNumbering::next(db, &settings).value_or(57);
    InvoiceRecord::record(db, &settings, document);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 3) {
        QTextStream(stderr) << "usage: invoice_bench <program folder> <invoice_template.html> [--prints 20] [--keep]\n";
        return 2;
    }
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString templatePath = QString::fromLocal8Bit(argv[2]);
    int prints = 20;
    bool keep = false;
    for (int i = 3; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--prints" && i + 1 < argc)
            prints = std::max(2, QByteArray(argv[++i]).toInt());
        else if (QByteArray(argv[i]) == "--keep")
            keep = true;
    }

    QTemporaryDir root;
    root.setAutoRemove(!keep);
    const QString data = root.filePath(QStringLiteral("data/"));
    const QString work = root.filePath(QStringLiteral("work/"));
    const QString runtime = root.filePath(QStringLiteral("run"));
    for (const QString &folder : { data, work, runtime })
        QDir().mkpath(folder);
    if (!QFile::copy(templatePath, data + InvoicePrint::templateName)) {
        QTextStream(stderr) << "cannot read " << templatePath << "\n";
        return 2;
    }

    // The shop's database, new and keyed as the program keeps it.
    Database db;
    db.open(data + QStringLiteral("shop.mdb"), DatabaseKey::builtIn(), true);
    Schema::create(db);
    SettingsStore store(root.filePath(QStringLiteral("settings.ini")));

    CurrentSettings &settings = CurrentSettings::current();
    settings.chkPrintLogo = true;
    settings.rbLogoLeft = true;
    settings.advMemo = QStringLiteral("Ремонт на телефони и лаптопи\nРаботно време: 9-18 ч.");
    BankAccount account;
    account.bank = QStringLiteral("Банка ДСК");
    account.iban = QStringLiteral("BG80BNBG96611020345678");
    account.bic = QStringLiteral("BNBGBGSD");

    PdfPrompt prompt;
    Prompt::setInstance(&prompt);
    PrintDispatch dispatch(program, work);
    PrintEngine engine(program + PrintDispatch::programName, runtime);
    QString failure;
    QStringList lastArguments;
    // The program's own starter hands the job to the kept engine; here the
    // time runs until the engine says the PDF is written.
    dispatch.setStarter([&](const QString &, const QStringList &arguments) {
        lastArguments = arguments;
        if (!engine.submit(arguments)) {
            failure = QStringLiteral("the engine took no job");
            return false;
        }
        const int code = BenchTools::engineAnswer(engine);
        if (code != 0)
            failure = QStringLiteral("the engine ended a job with %1").arg(code);
        return code == 0;
    });

    QList<double> kept;
    QList<double> fills;
    for (int i = 0; i < prints && failure.isEmpty(); ++i) {
        InvoiceDocument document = fullInvoice();
        document.bankText = InvoiceBankText::of(account);
        prompt.pdf = work + QStringLiteral("invoice-%1.pdf").arg(i);
        QElapsedTimer t;
        t.start();
        if (i == 0) {
            // The first print starts the engine and waits for it: what a print
            // right after the program's start costs at worst.
            QEventLoop loop;
            QObject::connect(&engine, &PrintEngine::ready, &loop, &QEventLoop::quit);
            engine.start();
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        record(db, store, document);
        const DocumentOutcome outcome = InvoicePrint::print(document, false, data, dispatch);
        kept << ms(t);
        if (failure.isEmpty() && (outcome != DocumentOutcome::Printed || !QFile::exists(prompt.pdf)))
            failure = QStringLiteral("print %1 wrote no PDF").arg(i + 1);

        // The filling alone, apart from the print.
        QElapsedTimer f;
        f.start();
        DocumentTemplate paper;
        paper.load(data + InvoicePrint::templateName);
        InvoicePrint::fill(paper, document, settings);
        fills << ms(f);
    }

    // printhtml alone, one-shot, on the very file the last print handed over.
    const QString lastCopy = lastArguments.value(0).mid(QStringLiteral("file=").size());
    QList<double> oneShot;
    for (int i = 0; i < 5 && failure.isEmpty(); ++i) {
        QElapsedTimer t;
        t.start();
        const int code = QProcess::execute(program + PrintDispatch::programName,
            { QStringLiteral("file=") + lastCopy, QStringLiteral("printername=") + work + QStringLiteral("one.pdf"),
                QStringLiteral("footer=") });
        if (code != 0)
            failure = QStringLiteral("one-shot printhtml ended with %1").arg(code);
        oneShot << ms(t);
    }
    Prompt::setInstance(nullptr);

    QTextStream out(stdout);
    if (!failure.isEmpty()) {
        out << "failed: " << failure << "\n";
        return 1;
    }
    out << "lines                   " << InvoiceDocument::maxLines << "\n";
    out << "prints                  " << kept.size() << "\n";
    out << "first_ms (with start)   " << QString::number(kept.first(), 'f', 1) << "\n";
    out << "later_median_ms         " << QString::number(median(kept.mid(1)), 'f', 1) << "\n";
    out << "later_max_ms            " << QString::number(*std::max_element(kept.begin() + 1, kept.end()), 'f', 1)
        << "\n";
    out << "fill_median_ms          " << QString::number(median(fills), 'f', 2) << "\n";
    out << "one_shot_median_ms      " << QString::number(median(oneShot), 'f', 1) << "\n";
    if (keep)
        out << "kept in                 " << work << "\n";
    return 0;
}
