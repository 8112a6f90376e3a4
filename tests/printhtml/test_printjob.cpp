// The two routes the separate process cannot show a test: printing on a
// printer (here Qt's PDF printer; a real queue is test_printer_queue's) and
// the print dialog of the browser route.
#include "printhtml/EngineSetup.h"
#include "printhtml/ExitCode.h"
#include "printhtml/PrintJob.h"
#include "printhtml/PrintRequest.h"
#include "printhtml/PrintRun.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

const QString Html = QStringLiteral("<!DOCTYPE html><html><head><title>Протокол</title></head><body>"
                                    "<h1>ПРОТОКОЛ ЗА ИЗНАСЯНЕ</h1><img src=\"logo.jpg\"></body></html>");

} // namespace

class TestPrintJob : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(QColor(200, 40, 40));
        QVERIFY(logo.save(path(QStringLiteral("logo.jpg")), "JPEG"));
        QFile file(path(QStringLiteral("serv_export.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Html.toUtf8());
    }

    // The printer gets what the PDF route writes: Chromium's own pages, text
    // and all, at the printer's paper with the templates' margins (the web
    // engine's rasterised printing enlarged the page and cut its right part).
    void printsOnPrinter()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(path(QStringLiteral("printer.pdf")));
        PrintJob job;
        job.setName(QStringLiteral("Invoice № 0000000007 - 01.02.2024"));
        QSignalSpy finished(&job, &PrintJob::finished);

        job.toPrinter(Html, path(QStringLiteral("serv_export.html")), &printer);

        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(0).toInt(), int(PrintHtml::Printed));
        const QString info = poppler(QStringLiteral("pdfinfo"), { path(QStringLiteral("printer.pdf")) });
        QVERIFY2(info.contains(QStringLiteral("Invoice № 0000000007 - 01.02.2024")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        QVERIFY(poppler(QStringLiteral("pdftotext"), { path(QStringLiteral("printer.pdf")), QStringLiteral("-") })
                    .contains(QStringLiteral("ПРОТОКОЛ ЗА ИЗНАСЯНЕ")));
    }

    void dialogDecides_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("print to file") << true << int(PrintHtml::Printed);
        QTest::newRow("cancel") << false << int(PrintHtml::Cancelled);
    }

    void dialogDecides()
    {
        QFETCH(bool, accept);
        QFETCH(int, exitCode);
        const QString pdf = path(QStringLiteral("dialog %1.pdf").arg(QTest::currentDataTag()));
        PrintRequest request;
        request.file = path(QStringLiteral("serv_export.html"));
        request.printerName = pdf;
        request.dialog = true;

        bool dialogSeen = false;
        bool chosen = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                answer.stop();
                dialogSeen = true;
                accept ? dialog->accept() : dialog->reject();
            }
        });
        answer.start(20);

        QCOMPARE(PrintRun::run(request, Html, [&chosen] { chosen = true; }), exitCode);

        QVERIFY(dialogSeen);
        QCOMPARE(chosen, accept);
        QCOMPARE(QFile::exists(pdf), accept);
        // Print to file is Chromium's own PDF, text and all.
        if (accept)
            QVERIFY(poppler(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                        .contains(QStringLiteral("ПРОТОКОЛ ЗА ИЗНАСЯНЕ")));
    }
};

int main(int argc, char *argv[])
{
    // The dialog here prints to a file: the machine's printers, a default one
    // among them, stay out of it also when the test is run by hand.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/print-server.sock"));
    // The web engine's switches must be in place before the application
    // exists; the test keeps the platform CTest chose.
    const QString problem = EngineSetup::prepare(true);
    if (!problem.isEmpty()) {
        qCritical("%s", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    TestPrintJob test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_printjob.moc"
