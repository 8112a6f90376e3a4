// printhtml on a real print queue: a CUPS scheduler of the test's own, in a
// temporary folder and on a socket of its own (no setting of the machine is
// read or touched), with a queue on the PostScript driver of cups-pdf whose
// output goes to a file. The paper that comes out is compared with what the
// PDF route writes for the same document.
#include "support/PrivateCups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Printhtml = QStringLiteral(QUILLMAR_PROGRAM_DIR "printhtml");
const QString Queue = QStringLiteral("Shop");

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, int msec = 120000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(msec)) {
        process.kill();
        process.waitForFinished();
        return { -1, QStringLiteral("%1 did not finish").arg(program) };
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAll()) };
}

QString pdfInfo(const QString &pdf)
{
    return run(QStringLiteral("pdfinfo"), { pdf }, QProcessEnvironment::systemEnvironment()).output;
}

int pages(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSet<QString> words(const QString &pdf)
{
    const QString text
        = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }, QProcessEnvironment::systemEnvironment())
              .output;
    const QStringList list = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

// Where the ink of the first page lies, as fractions of the page.
QRectF inkOf(const QString &pdf, const QString &folder)
{
    const QString stem = folder + QFileInfo(pdf).completeBaseName() + QStringLiteral("-ink");
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
            QStringLiteral("-png"), pdf, stem },
        QProcessEnvironment::systemEnvironment());
    const QImage page(stem + QStringLiteral(".png"));
    if (page.isNull())
        return {};
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return QRectF(double(left) / page.width(), double(top) / page.height(), double(right - left) / page.width(),
        double(bottom - top) / page.height());
}

// A filled paper: every placeholder of the shipped template given its own
// name ("%date" prints "XdateX"), so that a part of the page missing on paper
// misses words.
QString filled(const QString &templateName, const QString &folder)
{
    QFile source(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + templateName);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QString html = QString::fromUtf8(source.readAll());
    html.replace(QRegularExpression(QStringLiteral("%([a-z][a-z-]*)")), QStringLiteral("X\\1X"));
    const QString path = folder + templateName;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(html.toUtf8());
    return path;
}

} // namespace

class TestPrinterQueue : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_work; // the documents, private as the program's working folder
    PrivateCups m_cups;
    QProcessEnvironment m_env;
    int m_jobs = 0;

    QString out() const { return m_cups.root() + QStringLiteral("out/paper.ps"); }

    // Prints `document` on the queue and gives the paper as a PDF.
    bool printOnQueue(const QString &document, const QString &pdf, const QStringList &more = {})
    {
        QFile::remove(out());
        const Run printed = run(Printhtml,
            QStringList {
                QStringLiteral("file=") + document, QStringLiteral("printername=") + Queue, QStringLiteral("footer=") }
                + more,
            m_env);
        if (printed.exitCode != 0) {
            qWarning("printhtml: %s", qPrintable(printed.output));
            return false;
        }
        ++m_jobs;
        for (int i = 0; i < 600; ++i) {
            if (m_cups.idle(Queue) && QFileInfo(out()).size() > 0)
                return run(QStringLiteral("ps2pdf"), { out(), pdf }, m_env).exitCode == 0;
            QTest::qWait(100);
        }
        qWarning("the queue did not finish the job");
        return false;
    }

    QString handedIn() const { return m_cups.handedIn(m_jobs); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_work = m_dir.path() + QStringLiteral("/work/");
        QVERIFY(QDir().mkpath(m_work));
        const QString problem = m_cups.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString refused = m_cups.addQueue(Queue, out());
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        m_env = m_cups.environment();
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }

    // The paper is the page the PDF route writes: the same pages, all its
    // text, at A4, nothing enlarged past the sheet.
    void paperAsThePdf_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::newRow("service card") << "serv_order.html";
        QTest::newRow("invoice") << "invoice_template.html";
        QTest::newRow("consignment contract") << "consignation.html";
        QTest::newRow("sale contract") << "salecontract.html";
    }

    void paperAsThePdf()
    {
        QFETCH(QString, templateName);
        const QString document = filled(templateName, m_work);
        QVERIFY(!document.isEmpty());
        const QString stem = m_work + QFileInfo(templateName).completeBaseName();
        const QString file = stem + QStringLiteral(".pdf");
        const Run written = run(Printhtml,
            { QStringLiteral("file=") + document, QStringLiteral("printername=") + file, QStringLiteral("footer=") },
            m_env);
        QVERIFY2(written.exitCode == 0, qPrintable(written.output));

        const QString paper = stem + QStringLiteral("-paper.pdf");
        QVERIFY(printOnQueue(document, paper));

        QCOMPARE(pages(paper), pages(file));
        QVERIFY2(pdfInfo(paper).contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(pdfInfo(paper)));
        // What the queue was handed carries the text the PDF route has.
        const QSet<QString> expected = words(file);
        QVERIFY(expected.size() > 20);
        const QSet<QString> handed = words(handedIn());
        QSet<QString> missing = expected;
        missing.subtract(handed);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.begin(), missing.end()).join(u' ')));
        // And the ink on the sheet lies where it lies on the PDF's page.
        const QRectF onFile = inkOf(file, m_work);
        const QRectF onPaper = inkOf(paper, m_work);
        QVERIFY(onFile.isValid() && onPaper.isValid());
        const qreal near = 0.02;
        QVERIFY2(std::abs(onPaper.left() - onFile.left()) < near && std::abs(onPaper.right() - onFile.right()) < near
                && std::abs(onPaper.top() - onFile.top()) < near && std::abs(onPaper.bottom() - onFile.bottom()) < near,
            qPrintable(QStringLiteral("file %1,%2 %3x%4; paper %5,%6 %7x%8")
                           .arg(onFile.left())
                           .arg(onFile.top())
                           .arg(onFile.width())
                           .arg(onFile.height())
                           .arg(onPaper.left())
                           .arg(onPaper.top())
                           .arg(onPaper.width())
                           .arg(onPaper.height())));
    }

    // The copies chosen in the print dialog reach the paper.
    void copies()
    {
        const QString document = filled(QStringLiteral("serv_order.html"), m_work);
        const QString one = m_work + QStringLiteral("one.pdf");
        QVERIFY(printOnQueue(document, one));
        const QString three = m_work + QStringLiteral("three.pdf");
        QVERIFY(printOnQueue(document, three, { QStringLiteral("copies=3"), QStringLiteral("collate=1") }));
        QCOMPARE(pages(three), 3 * pages(one));
    }

    void unknownQueue()
    {
        const QString document = filled(QStringLiteral("serv_order.html"), m_work);
        const Run refused = run(Printhtml,
            { QStringLiteral("file=") + document, QStringLiteral("printername=Няма такъв"), QStringLiteral("footer=") },
            m_env);
        QCOMPARE(refused.exitCode, 4);
        QVERIFY2(refused.output.contains(QStringLiteral("there is no printer named")), qPrintable(refused.output));
    }
};

QTEST_MAIN(TestPrinterQueue)
#include "test_printer_queue.moc"
