/*
 * Checks the printed invoice at two depths. Some tests fill the template in memory through
 * InvoicePrint::fill and inspect its text; others call InvoicePrint::print, let the real printhtml
 * write a PDF and read it back with pdfinfo and pdftotext. Before each test, init rebuilds the
 * data and work folders, the global settings, the clock and the scripted prompt, so a test may
 * spoil them freely. An answer to a dialog has to be queued on the prompt before the call that
 * opens it. The paper holds an original and a copy, which is why so many expected counts are 2.
 */
#include "common/Clock.h"
#include "documents/DocumentTemplate.h"
#include "documents/PrintDispatch.h"
#include "documents/ShippedTemplates.h"
#include "invoice/BankAccount.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/InvoicePrint.h"
#include "settings/CurrentSettings.h"
#include "support/ScriptedPrompt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The firm's data is shared by fillParties and the expected texts. FirmId differs from the
// recipient's number, so a count of one party's ЕИК row never picks up the other's.
const QString FirmName = QStringLiteral("Велмора Техник ЕООД");
const QString FirmAddress = QStringLiteral("гр. Плевен, ул. Вит 12");
const QString FirmMol = QStringLiteral("Мария Иванова");
const QString FirmId = QStringLiteral("204123456");
const QString FirmVat = QStringLiteral("BG204123456");

// Runs one of the poppler command line tools and returns its standard output. A tool that is not
// installed or does not finish in 60 seconds gives an empty string, so the caller's search for
// text fails instead of the helper. The exit code and standard error are not looked at.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Passing the same number as first and last page limits the output to that page, and "-" sends it
// to standard output, where poppler() reads it. With -layout the cells of a table row stay on one
// line, which the expected row texts rely on.
QString pageText(const QString &pdf, int page)
{
    const QString number = QString::number(page);
    return poppler(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
            QStringLiteral("-") });
}

// Without a match captured(1) is empty and toInt() gives 0, so a missing PDF or a failed pdfinfo
// shows up as 0 pages against the expected 2.
int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), { pdf })).captured(1).toInt();
}

// Starts from document.newLine() and sets four fields, leaving the rest as the document prepared
// them. The line is not part of the document until the caller passes it to post().
InvoiceLine line(InvoiceDocument &document, const QString &item, const QString &unit, double quantity, double price)
{
    InvoiceLine l = document.newLine();
    l.item = item;
    l.unit = unit;
    l.quantity = quantity;
    l.price = price;
    return l;
}

// The firm's side and the receipt block as the editor fills them.
void fillParties(InvoiceDocument &document)
{
    // Both parties are filled by position: name, address, ЕИК, МОЛ, VAT number. They are strings
    // throughout, so two values in the wrong order would still compile and show up only on the
    // paper.
    document.publisher = { FirmName, FirmAddress, FirmId, FirmMol, FirmVat };
    document.recipient = { QStringLiteral("Електрон ООД"), QStringLiteral("гр. Русе, ул. Борисова 5"),
        QStringLiteral("123456789"), QStringLiteral("Петър Петров"), QStringLiteral("BG123456789") };
    // One day before the issue date of the 16.12.2026 documents, so the date of the tax event on
    // the paper cannot be mistaken for the date of issue.
    document.receivedOn = QStringLiteral("15.12.2026");
    document.receivedBy = QStringLiteral("Петър Петров");
    document.idCard = QStringLiteral("645123789");
    document.place = QStringLiteral("Плевен");
    document.compiler = FirmMol;
}

// The id matches the bankAccountId set in recordedInvoice. The IBAN is held without spaces; the
// paper is expected to show it in groups of four.
BankAccount account()
{
    BankAccount a;
    a.id = 3;
    a.bank = QStringLiteral("Банка ДСК");
    a.iban = QStringLiteral("BG80BNBG96611020345678");
    a.bic = QStringLiteral("BNBGBGSD");
    return a;
}

// No placeholder left unfilled: a percent sign followed by a letter.
bool holdsPlaceholder(const QString &text)
{
    // Latin letters alone count, directly after the sign: "100% мед" and "ДДС 20 %, €" do not
    // match, while "%price" does. A test that types a placeholder's name as a value therefore
    // cannot use this check.
    static const QRegularExpression placeholder(QStringLiteral("%[A-Za-z]"));
    return text.contains(placeholder);
}

} // namespace

// The printed invoice: the template the program ships, filled from a document
// and, where it matters, printed by the real printing program and read back
// from the PDF.
class TestInvoicePaper : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run. init empties the two subfolders below but not the root, where
    // the PDF files go, so a test removes its own PDF before printing.
    QTemporaryDir m_root;
    // Kept with a trailing slash, because file names are appended to it directly. The Cyrillic
    // folder name takes the template and logo through a path outside ASCII.
    QString m_data;
    QString m_work;
    const QString m_program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
    // No call here receives this object; creating it in init is the whole hookup. It exists from
    // init to cleanup, so each test starts with no queued answers and no recorded messages.
    std::unique_ptr<ScriptedPrompt> m_prompt;
    QStringList m_arguments; // what the printing program was last started with

    // Prints into `pdf` through printhtml, keeping its arguments.
    PrintDispatch dispatchTo(QString *output)
    {
        // Wraps the waiting starter in a lambda that notes the arguments first, so they are kept
        // even when the start fails. The lambda holds `this` and the starter holds `output`, so
        // both have to outlive the returned dispatch.
        PrintDispatch dispatch(m_program, m_work);
        const PrintDispatch::Starter run = PrintDispatch::waitingStarter(240000, output);
        dispatch.setStarter([this, run](const QString &printhtml, const QStringList &arguments) {
            m_arguments = arguments;
            return run(printhtml, arguments);
        });
        return dispatch;
    }

    // Loads the copy in the data folder, not the one in the source tree, so a test that replaces
    // or edits that copy gets its own version back.
    DocumentTemplate shipped() const
    {
        DocumentTemplate paper;
        // QCOMPARE leaves its function with a plain return, which does not compile in one that
        // returns a value; the lambda gives it a void function to leave. A failed load is recorded
        // as a test failure, but the caller still receives the unloaded template and runs on.
        [&] { QCOMPARE(paper.load(m_data + InvoicePrint::templateName), DocumentTemplate::Load::Loaded); }();
        return paper;
    }

    // Three lines in VAT mode: a piece, metres and a weighed quantity that
    // two decimals would misprint; paid partly in cash, partly by bank.
    static InvoiceDocument recordedInvoice()
    {
        InvoiceDocument document(true, QDate(2026, 12, 16));
        document.number = 57;
        fillParties(document);
        // The item's name contains the very word that marks the original sheet, so the count of
        // that word is 2 on the first page and still 1 on the copy.
        document.post(
            line(document, QStringLiteral("Дисплей Galaxy A52 ОРИГИНАЛ"), QStringLiteral("бр."), 1, 120), false);
        // The percent sign is part of the typed name. It has to reach the paper unchanged and not
        // be read as the start of a placeholder.
        document.post(line(document, QStringLiteral("Кабел, 100% мед"), QStringLiteral("метри"), 2.5, 3.2), false);
        // 1.125 × 10.01 = 11.26125, printed as 11,26. A quantity cut to two decimals would show
        // 1,13 beside a sum that does not fit it.
        document.post(
            line(document, QStringLiteral("Паста термопроводима"), QStringLiteral("кг."), 1.125, 10.01), false);
        document.payment().setBankTicked(true);
        // Cash of 67.11 out of a total of 167.11 leaves 100.00 for the bank, so the paper has to
        // spell out two different amounts, one under each caption.
        document.payment().setCash(67.11);
        document.bankAccountId = 3;
        document.bankText = InvoiceBankText::of(account());
        return document;
    }

private slots:
    // Runs once, ahead of the tests. When a check fails here Qt Test runs none of them, so an
    // unbuilt printhtml gives one clear message instead of a series of missing PDF files.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(QFile::exists(m_program + PrintDispatch::programName), "printhtml was not built");
    }

    // Qt Test calls this before each test and before each data row of a test, so rows do not see
    // each other's files, settings or messages.
    void init()
    {
        m_data = m_root.filePath(QStringLiteral("данни/"));
        m_work = m_root.filePath(QStringLiteral("work/"));
        for (const QString &folder : { m_data, m_work }) {
            // The emptying is needed for the copy below: QFile::copy does not overwrite, so a
            // template left by the previous test would make it fail.
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
        }
        QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + InvoicePrint::templateName,
            m_data + InvoicePrint::templateName));
        // The logo is drawn here as a plain colour with no lettering, so it adds nothing to the
        // text read back from the PDF. The format is named on saving and does not depend on the
        // file's extension.
        QImage logo(300, 120, QImage::Format_RGB32);
        logo.fill(QColor(31, 78, 121));
        QVERIFY(logo.save(m_data + PrintDispatch::logoName, "JPEG"));

        CurrentSettings &settings = CurrentSettings::current();
        // The settings are one global object. The reset has to come before the assignments below,
        // or it would wipe them.
        settings = CurrentSettings();
        settings.chkPrintLogo = true;
        settings.rbLogoLeft = true;
        // Two lines of text; the second is looked up on both printed pages, which shows that the
        // memo prints beyond its line break.
        settings.advMemo = QStringLiteral("Ремонт на телефони и лаптопи\nРаботно време: 9-18 ч.");
        // Today is fixed at the issue date of most documents here. Tests about reprints give the
        // document an earlier date, so that today's state and the document's can be told apart.
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(11, 15)));
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_arguments.clear();
    }

    // Called after a failed test as well, so the fixed clock and changed settings do not leak into
    // the next one.
    void cleanup()
    {
        m_prompt.reset();
        Clock::reset();
        CurrentSettings::current() = CurrentSettings();
    }

    // Every figure, the amounts in words, both parties and the receipt block,
    // on the original and on the copy, each on a page of its own.
    void invoiceReadBackFromThePdf()
    {
        const InvoiceDocument document = recordedInvoice();
        // The base is the sum of the rounded rows: 120.00 + 8.00 + 11.26 = 139.26. With 20 % VAT
        // that is 167.112, rounded to 167.11. Checking both first separates a fault in the
        // arithmetic from one in the printing.
        QCOMPARE(document.base(), 139.26);
        QCOMPARE(document.total(), 167.11);
        const QString pdf = m_root.filePath(QStringLiteral("фактура.pdf"));
        // A PDF left at this path would satisfy the existence check below even if nothing was
        // printed.
        QFile::remove(pdf);
        // Queues the answer to the dialog that asks where to print; here it is the path of the
        // PDF.
        m_prompt->choose(pdf);
        QString output;
        PrintDispatch dispatch = dispatchTo(&output);

        // The second argument says whether this is a reprint; false means a document just
        // recorded.
        QCOMPARE(InvoicePrint::print(document, false, m_data, dispatch), DocumentOutcome::Printed);
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        // texts() leaves out the dialog that chose the file, so an empty list means that no
        // message was shown.
        QCOMPARE(m_prompt->texts(), QStringList());
        QVERIFY2(m_arguments.contains(QStringLiteral("filename=Invoice № 0000000057 - 16.12.2026")),
            qPrintable(m_arguments.join(QLatin1Char('\n'))));

        QCOMPARE(pageCount(pdf), 2);
        // The job's name is the PDF's title.
        QVERIFY(poppler(QStringLiteral("pdfinfo"), { pdf })
                    .contains(QRegularExpression(QStringLiteral("Title:\\s+Invoice № 0000000057 - 16.12.2026\n"))));
        // These are matched against text in which line ends and runs of spaces are reduced to one
        // space. A table row therefore reads as its cells from left to right, and a caption that
        // wraps is matched by the part standing on its first line.
        const QStringList expected {
            QStringLiteral("ДАНЪЧНА ФАКТУРА"),
            QStringLiteral("№ 0000000057"),
            QStringLiteral("Дата на издаване: 16.12.2026"),
            QStringLiteral("Работно време: 9-18 ч."),
            QStringLiteral("Електрон ООД"),
            QStringLiteral("гр. Русе, ул. Борисова 5"),
            QStringLiteral("ЕИК 123456789"),
            QStringLiteral("ДДС № BG123456789"),
            QStringLiteral("МОЛ Петър Петров"),
            FirmName,
            FirmAddress,
            QStringLiteral("ЕИК ") + FirmId,
            QStringLiteral("ДДС № ") + FirmVat,
            QStringLiteral("1 Дисплей Galaxy A52 ОРИГИНАЛ бр. 1,000 120,00 120,00"),
            QStringLiteral("2 Кабел, 100% мед метри 2,500 3,20 8,00"),
            QStringLiteral("3 Паста термопроводима кг. 1,125 10,01 11,26"),
            // The column captions wrap in their narrow columns.
            QStringLiteral("Ед. цена без"),
            QStringLiteral("Стойност без"),
            QStringLiteral("Всички суми във фактурата са в евро."),
            QStringLiteral("Данъчна основа, € 139,26"),
            QStringLiteral("ДДС 20 %, € 27,85"),
            QStringLiteral("Сума за плащане, € 167,11"),
            QStringLiteral("Платено в брой, словом Шестдесет и седем евро и 11 цента"),
            QStringLiteral("Платено по сметка, словом Сто евро и 00 цента"),
            QStringLiteral("Банка Банка ДСК"),
            QStringLiteral("IBAN: BG80 BNBG 9661 1020 3456 78"),
            QStringLiteral("BIC: BNBGBGSD"),
            QStringLiteral("Дата на данъчното събитие: 15.12.2026"),
            QStringLiteral("Място на сделката: Плевен"),
            QStringLiteral("Лична карта / ЕГН: 645123789"),
            QStringLiteral("Съставил: ") + FirmMol,
        };
        // Page 1 is the original and page 2 the copy. A failed check prints the page's unflattened
        // text, which shows where the layout broke a line.
        for (int page = 1; page <= 2; ++page) {
            const QString text = pageText(pdf, page);
            const QString flat = text.simplified();
            for (const QString &item : expected)
                QVERIFY2(flat.contains(item),
                    qPrintable(
                        item + QStringLiteral(" not on page ") + QString::number(page) + QStringLiteral(":\n") + text));
            QVERIFY2(!holdsPlaceholder(text), qPrintable(text));
            // The document was issued with VAT, so the reason for charging none must not appear.
            QVERIFY2(!flat.contains(InvoicePrint::exemptionText()), qPrintable(text));
            // The original carries its mark; the copy says so instead, and the
            // item that names the word keeps it on both.
            QCOMPARE(flat.count(QStringLiteral("ОРИГИНАЛ")), page == 1 ? 2 : 1);
            QCOMPARE(flat.contains(QStringLiteral("КОПИЕ")), page == 2);
        }
    }

    // A credit note names the invoice it corrects, on both sheets, and reads
    // as money given back; a firm without VAT registration gives the reason it
    // charged none and names no VAT number of its own; paid in cash, it names
    // no bank account.
    void noteNamesTheAmendedInvoice()
    {
        InvoiceDocument note(false, QDate(2026, 12, 16));
        // Type 2 is the credit note; 0 is an invoice and 1 a debit note. The type decides the
        // title and whether the captions speak of paying or giving back.
        note.setType(2);
        note.number = 58;
        // Held as typed, without padding; the paper shows it in the ten-digit form, 0000000042.
        note.amendedNumber = QStringLiteral("42");
        note.amendedDate = QDate(2026, 12, 10);
        fillParties(note);
        // Has to follow fillParties, which sets the number. With it cleared, the label "ДДС №" may
        // occur once on a page, for the recipient.
        note.publisher.vat.clear();
        // The bank's details are there on purpose: the payment stays in cash, so their absence
        // from the paper comes from the way of paying and not from missing data.
        note.bankText = InvoiceBankText::of(account());
        note.post(line(note, QStringLiteral("Върнат калъф"), QStringLiteral("бр."), 1, 15.5), false);
        const QString pdf = m_root.filePath(QStringLiteral("известие.pdf"));
        QFile::remove(pdf);
        m_prompt->choose(pdf);
        QString output;
        PrintDispatch dispatch = dispatchTo(&output);

        QCOMPARE(InvoicePrint::print(note, true, m_data, dispatch), DocumentOutcome::Printed);
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        QCOMPARE(pageCount(pdf), 2);
        for (int page = 1; page <= 2; ++page) {
            const QString text = pageText(pdf, page);
            const QString flat = text.simplified();
            // Without VAT the tax line loses its rate, "ДДС, € 0,00" instead of "ДДС 20 %, €", and
            // the amount to give back equals the price, 15,50.
            for (const QString &item : { QStringLiteral("КРЕДИТНО ИЗВЕСТИЕ"), QStringLiteral("№ 0000000058"),
                     QStringLiteral("Към фактура № 0000000042 от 10.12.2026"),
                     QStringLiteral("1 Върнат калъф бр. 1,000 15,50 15,50"), QStringLiteral("ДДС, € 0,00"),
                     QStringLiteral("Сума за възстановяване, € 15,50"),
                     QStringLiteral("Възстановено в брой, словом Петнадесет евро и 50 цента"),
                     InvoicePrint::exemptionText() })
                QVERIFY2(flat.contains(item),
                    qPrintable(
                        item + QStringLiteral(" not on page ") + QString::number(page) + QStringLiteral(":\n") + text));
            QVERIFY2(!holdsPlaceholder(text), qPrintable(text));
            // Money given back, not asked for.
            QVERIFY2(!flat.contains(QStringLiteral("Сума за плащане")), qPrintable(text));
            QVERIFY2(!flat.contains(QStringLiteral("Платено")), qPrintable(text));
            // The recipient's VAT number only.
            QCOMPARE(flat.count(QStringLiteral("ДДС №")), 1);
            QVERIFY2(flat.contains(QStringLiteral("ДДС № BG123456789")), qPrintable(text));
            QVERIFY2(!flat.contains(FirmVat), qPrintable(text));
            for (const QString &bank : { QStringLiteral("Банка"), QStringLiteral("IBAN"), QStringLiteral("BIC") })
                QVERIFY2(!flat.contains(bank), qPrintable(text));
        }
    }

    void privatePersonCode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed");

        // The expected text is empty, yet the row is still counted in the test: the ЕИК caption
        // stays on the paper with an empty cell beside it.
        QTest::newRow("private person") << InvoiceDocument::privatePersonCode << QString();
        QTest::newRow("firm") << QStringLiteral("123456789") << QStringLiteral("123456789");
        // Shows that one particular code is blanked and not ten-digit numbers in general.
        QTest::newRow("ten digits of a person's own") << QStringLiteral("8001011234") << QStringLiteral("8001011234");
    }

    // The code that stands for a private person is no code to print; the
    // document itself keeps it.
    void privatePersonCode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        InvoiceDocument document(true, QDate(2026, 12, 16));
        document.number = 9;
        fillParties(document);
        // Set after fillParties, which would otherwise put its own number back.
        document.recipient.id = stored;
        document.post(line(document, QStringLiteral("Ремонт"), QStringLiteral("бр."), 1, 100), false);

        // Filling the template without printing is enough here. text() holds both sheets in one
        // HTML text, so what stands once on a sheet is counted twice.
        DocumentTemplate paper = shipped();
        QVERIFY(InvoicePrint::fill(paper, document, CurrentSettings::current()));
        const QString text = paper.text();
        QVERIFY2(!text.contains(InvoiceDocument::privatePersonCode), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("<tr><th>ЕИК</th><td>") + printed + QStringLiteral("</td></tr>")), 2);
        // Blanking belongs to the paper; the document has to come out of fill() with its code
        // unchanged.
        QCOMPARE(document.recipient.id, stored);
    }

    // The template as the previous version shipped it, with fixed captions
    // where the program now puts the document's own.
    static QByteArray previousShipped(const QByteArray &shipped)
    {
        // Works back from today's template by swapping three captions. QByteArray::replace does
        // nothing when its pattern is missing, so a changed caption row passes silently here and
        // is caught by the caller's checks.
        QByteArray bytes = shipped;
        bytes.replace("<th>%cashcaption</th>", "<th>Платено в брой, словом</th>");
        bytes.replace("<th>%bankcaption</th>", "<th>Платено по сметка, словом</th>");
        bytes.replace("<th>%totalcaption, %currency</th>", "<th>Сума за плащане, %currency</th>");
        return bytes;
    }

    // A copy nobody touched follows the program and says what a credit note
    // says; a copy the shop edited is left as it is and still prints, its
    // fixed captions as they stand.
    void previousTemplateCopies()
    {
        const QString shippedPath = QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + InvoicePrint::templateName;
        QFile file(shippedPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray shippedBytes = file.readAll();
        const QByteArray previous = previousShipped(shippedBytes);
        QVERIFY(previous != shippedBytes);
        // The hash covers the whole file, so previousShipped has to rebuild the earlier template
        // byte for byte. Any further change to the shipped template makes this check fail until
        // previousShipped undoes that change too.
        QVERIFY(ShippedTemplates::isEarlierShipped(
            InvoicePrint::templateName, QCryptographicHash::hash(previous, QCryptographicHash::Sha256).toHex()));

        InvoiceDocument note(true, QDate(2026, 12, 16));
        note.setType(2);
        note.number = 60;
        note.amendedNumber = QStringLiteral("57");
        note.amendedDate = QDate(2026, 12, 16);
        fillParties(note);
        note.post(line(note, QStringLiteral("Върнат калъф"), QStringLiteral("бр."), 1, 10), false);
        const QString target = m_data + InvoicePrint::templateName;

        // Untouched: replaced by the program's own.
        QVERIFY(QFile::remove(target));
        QFile untouched(target);
        QVERIFY(untouched.open(QIODevice::WriteOnly) && untouched.write(previous) == previous.size());
        // QFile buffers its writes; closing puts the bytes on disk before update() reads the file.
        untouched.close();
        const ShippedTemplates::Update update
            = ShippedTemplates::update(QStringLiteral(QUILLMAR_SOURCE_DIR "data/"), m_data);
        // The result names the templates that were replaced, here just this one. The shipped()
        // call that follows loads the replacement from the data folder.
        QCOMPARE(update.updated, QStringList { InvoicePrint::templateName });
        DocumentTemplate followed = shipped();
        QVERIFY(InvoicePrint::fill(followed, note, CurrentSettings::current()));
        QCOMPARE(followed.text().count(QStringLiteral("Сума за възстановяване")), 2);
        QVERIFY(!followed.text().contains(QStringLiteral("Сума за плащане")));

        // Edited by the shop: kept, and printed with its own captions.
        const QByteArray edited = QByteArray(previous).replace("Място на сделката:", "Място на доставка:");
        QVERIFY(QFile::remove(target));
        QFile own(target);
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write(edited) == edited.size());
        own.close();
        // One altered caption gives the file a hash that matches no earlier shipped template, so
        // update() replaces nothing.
        QCOMPARE(ShippedTemplates::update(QStringLiteral(QUILLMAR_SOURCE_DIR "data/"), m_data).updated, QStringList());
        DocumentTemplate kept = shipped();
        QVERIFY(InvoicePrint::fill(kept, note, CurrentSettings::current()));
        const QString text = kept.text();
        QVERIFY2(!holdsPlaceholder(text), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Място на доставка:")), 2);
        // The older caption about paying stays even though the document is a credit note, because
        // it is fixed text in the shop's copy.
        QCOMPARE(text.count(QStringLiteral("Сума за плащане")), 2);
        // 10.00 plus 20 % VAT is 12.00. The amount in words is still filled in, since its
        // placeholder is there beside the fixed caption.
        QCOMPARE(text.count(QStringLiteral("Дванадесет евро и 00 цента")), 2);
        // A template without the caption placeholders raises no notice, unlike one without the
        // markers for rows and blocks.
        QCOMPARE(m_prompt->texts(), QStringList());
    }

    void exemptionFollowsTheDocument_data()
    {
        QTest::addColumn<bool>("documentVat");
        QTest::addColumn<bool>("registeredToday");

        // The expectations follow the first column alone. The second is what the settings say on
        // the day of printing, and the first two rows set it against the document.
        QTest::newRow("issued unregistered, registered since") << false << true;
        QTest::newRow("issued registered, registration ended since") << true << false;
        QTest::newRow("unregistered throughout") << false << false;
    }

    // A reprint after the firm's registration changed still tells the truth of
    // the day the document was issued.
    void exemptionFollowsTheDocument()
    {
        QFETCH(bool, documentVat);
        QFETCH(bool, registeredToday);
        CurrentSettings::current().chkDDS = registeredToday;
        InvoiceDocument document(documentVat, QDate(2026, 3, 2));
        document.number = 12;
        fillParties(document);
        document.post(line(document, QStringLiteral("Ремонт"), QStringLiteral("бр."), 1, 100), false);

        DocumentTemplate paper = shipped();
        QVERIFY(InvoicePrint::fill(paper, document, CurrentSettings::current()));
        const QString text = paper.text();
        // Once on the original, once on the copy.
        QCOMPARE(text.count(InvoicePrint::exemptionText()), documentVat ? 0 : 2);
        // Counting the block's name as well shows that for a VAT document the whole block is gone
        // from the text, not merely emptied of its message.
        QCOMPARE(text.count(InvoicePrint::messageBlock), documentVat ? 0 : 2);
        QCOMPARE(text.count(QStringLiteral("ДДС 20 %")), documentVat ? 2 : 0);
        QCOMPARE(text.count(QStringLiteral("Ед. цена без ДДС")), documentVat ? 2 : 0);
        QCOMPARE(m_prompt->texts(), QStringList());
    }

    void currencyOfTheDocumentsDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("absent");

        // The two rows stand on either side of the change of currency and use the same amount, so
        // the date is the sole cause of the difference. The "absent" column is the other
        // currency's sign, which may not occur anywhere on the paper.
        QTest::newRow("last day of leva") << QDate(2025, 12, 31) << "Хиляда двеста тридесет и четири лв. 56 ст."
                                          << "Данъчна основа, лв."
                                          << "€";
        QTest::newRow("first day of euro") << QDate(2026, 1, 1) << "Хиляда двеста тридесет и четири евро и 56 цента"
                                           << "Данъчна основа, €"
                                           << "лв.";
    }

    // A reprint today names the money the document was issued in.
    void currencyOfTheDocumentsDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, words);
        QFETCH(QString, sign);
        QFETCH(QString, absent);
        InvoiceDocument document(false, date);
        document.number = 5;
        fillParties(document);
        // The document carries no VAT, so 1234.56 is at once the base, the total and the amount
        // spelled out in words.
        document.post(line(document, QStringLiteral("Лаптоп"), QStringLiteral("бр."), 1, 1234.56), false);

        DocumentTemplate paper = shipped();
        QVERIFY(InvoicePrint::fill(paper, document, CurrentSettings::current()));
        const QString text = paper.text();
        QCOMPARE(text.count(words), 2);
        QCOMPARE(text.count(sign), 2);
        QVERIFY2(!text.contains(absent), qPrintable(text));
    }

    // Typed texts print as typed: neither a placeholder's text nor a percent
    // sign in a value is taken by a placeholder filled after it.
    void typedTextsPrintAsTyped()
    {
        InvoiceDocument document(true, QDate(2026, 12, 16));
        document.number = 7;
        fillParties(document);
        // Holds the name of another placeholder and an ampersand. The first must survive the
        // filling; the second is expected as "&amp;", since values are escaped for HTML.
        document.recipient.name = QStringLiteral("Фирма %recipientvat & Ко");
        document.receivedBy = QStringLiteral("Иван %user");
        // Both names belong to the same table row as the item. Filling them one after another over
        // the whole row would put the unit and the price into the item's text.
        document.post(
            line(document, QStringLiteral("Смазка 50%measurment %price"), QStringLiteral("гр."), 3, 2), false);

        DocumentTemplate paper = shipped();
        QVERIFY(InvoicePrint::fill(paper, document, CurrentSettings::current()));
        const QString text = paper.text();
        // At least twice, once for each sheet; a value that the paper repeats elsewhere does not
        // fail the check.
        for (const QString &typed : { QStringLiteral("Фирма %recipientvat &amp; Ко"), QStringLiteral("Иван %user"),
                 QStringLiteral("Смазка 50%measurment %price") })
            QVERIFY2(text.count(typed) >= 2, qPrintable(typed + QStringLiteral(" in:\n") + text));
        // An invoice names no other invoice.
        QVERIFY(!text.contains(QStringLiteral("Към фактура")));
    }

    // Rows are numbered by their place: a line deleted while typing leaves no
    // gap, and a price worked out from one typed with VAT keeps its decimals.
    void rowsNumberedInOrder()
    {
        InvoiceDocument document(true, QDate(2026, 12, 16));
        document.post(line(document, QStringLiteral("Първи"), QStringLiteral("бр."), 1, 1), false);
        document.post(line(document, QStringLiteral("Изтрит"), QStringLiteral("бр."), 1, 2), false);
        // The last argument marks the price as typed with VAT: 10 / 1.2 = 8.333333. Three pieces
        // come to 25,00, whereas a price cut to 8,33 would give 24,99.
        document.post(line(document, QStringLiteral("Трети"), QStringLiteral("бр."), 3, 10), true);
        // The index counts from zero, so this takes out the middle line. The third line then
        // prints as number 2.
        document.remove(1);

        const QList<DocumentTemplate::Values> rows = InvoicePrint::rows(document);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1),
            (DocumentTemplate::Values { { QStringLiteral("%no"), QStringLiteral("2") },
                { QStringLiteral("%stockitem"), QStringLiteral("Трети") },
                { QStringLiteral("%measurment"), QStringLiteral("бр.") },
                { QStringLiteral("%amount"), QStringLiteral("3,000") },
                { QStringLiteral("%price"), QStringLiteral("8,333333") },
                { QStringLiteral("%stocksum"), QStringLiteral("25,00") } }));
        // A price shows at least two decimals and groups its thousands, while the row above shows
        // that further decimals are kept when the price has them.
        QCOMPARE(InvoicePrint::priceFigure(1234.5), QStringLiteral("1 234,50"));
        QCOMPARE(InvoicePrint::priceFigure(-12.34), QStringLiteral("-12,34"));
    }

    // A template the shop broke still prints what it can, after the notice.
    void missingMarkersSayError()
    {
        InvoiceDocument document(true, QDate(2026, 12, 16));
        document.post(line(document, QStringLiteral("Ремонт"), QStringLiteral("бр."), 1, 10), false);
        // Has placeholders but none of the markers that fill() looks for around rows and blocks.
        // The title is filled, the table stays as written, and fill() still returns true after two
        // notices.
        DocumentTemplate paper(QStringLiteral("<p>%documenttype</p>\n<table>%no %stockitem</table>\n"));
        QVERIFY(InvoicePrint::fill(paper, document, CurrentSettings::current()));
        QCOMPARE(m_prompt->texts(), (QStringList { QStringLiteral("Error"), QStringLiteral("Error") }));
        QCOMPARE(paper.text(), QStringLiteral("<p>ДАНЪЧНА ФАКТУРА</p>\n<table>%no %stockitem</table>\n"));
    }

    void cancelledPrinterChoice_data()
    {
        QTest::addColumn<bool>("reprint");
        QTest::addColumn<QStringList>("texts");

        // The message tells the user that the invoice is recorded although it was not printed. On
        // a reprint there is nothing new to tell, so no text is expected.
        QTest::newRow("new document") << false
                                      << QStringList { QStringLiteral("Отказахте печат, но фактурата е записана\r\n"
                                                                      "Повторен печат може да направите от справка "
                                                                      "фактури") };
        QTest::newRow("reprint") << true << QStringList();
    }

    void cancelledPrinterChoice()
    {
        QFETCH(bool, reprint);
        QFETCH(QStringList, texts);
        // An empty path stands for a cancelled dialog.
        m_prompt->choose(QString());
        PrintDispatch dispatch(m_program, m_work);
        bool started = false;
        // Replaces the real start with a flag. It would report success, so a print that went on
        // after the cancel would show both in the flag and in the outcome.
        dispatch.setStarter([&started](const QString &, const QStringList &) { return started = true; });

        QCOMPARE(InvoicePrint::print(recordedInvoice(), reprint, m_data, dispatch), DocumentOutcome::Cancelled);
        QVERIFY(!started);
        QCOMPARE(m_prompt->texts(), texts);
        if (!reprint) {
            QCOMPARE(m_prompt->last().kind, ScriptedPrompt::Kind::Warning);
            QCOMPARE(m_prompt->last().caption, QStringLiteral("Съобщение"));
        }
    }

    void missingTemplate()
    {
        // Removes the copy that init placed. No starter and no dialog answer are prepared, because
        // the missing template has to end the call before either is needed.
        QVERIFY(QFile::remove(m_data + InvoicePrint::templateName));
        PrintDispatch dispatch(m_program, m_work);
        QCOMPARE(InvoicePrint::print(recordedInvoice(), false, m_data, dispatch), DocumentOutcome::TemplateMissing);
        QCOMPARE(m_prompt->texts(), QStringList { QStringLiteral("Не е намерен файла с макета за фактура") });
        QCOMPARE(m_prompt->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_prompt->unusedChoices(), 0);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included at the end,
// after the class it refers to.
QTEST_MAIN(TestInvoicePaper)
#include "test_invoice_paper.moc"
