// printhtml as the program starts it: a separate process given one
// name=value argument per parameter, offscreen, whose PDF is read back with
// poppler's tools.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString Printhtml = QStringLiteral(QUILLMAR_PROGRAM_DIR "printhtml");

struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Output of one of poppler's command-line tools.
QString poppler(const QString &tool, const QStringList &arguments, QString *errors = nullptr)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text with every run of blanks and line breaks as one blank: where a
// line wraps is the layout's business.
QString pdfText(const QString &pdf)
{
    return poppler(
        QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") })
        .simplified();
}

// The embedded pictures, one "width x height" per picture.
QStringList pdfImages(const QString &pdf)
{
    QStringList images;
    const QStringList lines = poppler(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf }).split(u'\n');
    for (const QString &line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4 && fields.at(2) == u"image")
            images << fields.at(3) + u'x' + fields.at(4);
    }
    return images;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// The templates declare windows-1251 and reach printhtml converted to UTF-8
// with that declaration unchanged, so the test documents do the same.
QByteArray document(const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" "
                           "content=\"text/html; charset=windows-1251\"><title>Сервизна поръчка</title></head>\r\n"
                           "<body style=\"font-family:'Times New Roman',serif\">\r\n")
        + body + QStringLiteral("\r\n</body></html>\r\n"))
        .toUtf8();
}

} // namespace

class TestPrintHtml : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder; // blanks and Cyrillic, like a home folder may have
    QTcpServer m_remote;

    Outcome run(const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(Printhtml);
        process.setArguments(arguments);
        // As the program starts it: from a session whose platform is of no
        // concern to printhtml, which shows nothing.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start();
        // Only a guard against a hang: printhtml has a limit of its own.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QString path(const QString &name) const { return m_folder + name; }

    // Tells whether a page asked for the "remote" address since the last call.
    bool remoteWasAsked()
    {
        const bool asked = m_remote.waitForNewConnection(200);
        while (QTcpSocket *socket = m_remote.nextPendingConnection())
            delete socket;
        return asked;
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : { "pdftotext", "pdfimages", "pdfinfo" })
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                "poppler-utils is needed (scripts/setup)");
        QVERIFY(QFile::exists(Printhtml));
        m_folder = m_dir.filePath(QStringLiteral("Временни файлове/печат на документи/"));
        QVERIFY(QDir().mkpath(m_folder));

        QImage logo(240, 120, QImage::Format_RGB32);
        logo.fill(QColor(30, 90, 160));
        QPainter painter(&logo);
        painter.fillRect(20, 20, 200, 80, QColor(250, 200, 40));
        painter.end();
        QVERIFY(logo.save(path(QStringLiteral("logo.jpg")), "JPEG"));
        writeFile(path(QStringLiteral("refused.txt")), document(QStringLiteral("<p>текст</p>")));

        // Stands in for any server a document might name: printhtml must
        // never get in touch with it.
        QVERIFY(m_remote.listen(QHostAddress::LocalHost));
    }

    // The service order card's route: the program's own parameters, the
    // logo beside the document, nothing from the network, no scripts.
    void printsDocumentToPdf()
    {
        const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(m_remote.serverPort());
        writeFile(path(QStringLiteral("template.txt")),
            document(QStringLiteral("<link rel=\"stylesheet\" href=\"%1style.css\">\r\n"
                                    "<img src=\"logo.jpg\" style=\"float:left\">\r\n"
                                    "<h1>СЕРВИЗНА ПОРЪЧКА № 0000000042</h1>\r\n"
                                    "<table border=\"1\"><tr><th>Марка</th><th>Модел</th><th>Цена</th></tr>\r\n"
                                    "<tr><td>Самсунг</td><td>Галакси Ш5</td><td>1 234,50</td></tr></table>\r\n"
                                    "<p>Получих апарата в изправно състояние: ЪЬЮЯ щъ</p>\r\n"
                                    "<img src=\"%1x.png\">\r\n"
                                    "<script>document.write('SCRIPTRAN')</script>\r\n")
                         .arg(remote)));
        const QString pdf = path(QStringLiteral("Поръчка 42.pdf"));

        const Outcome outcome = run({ QStringLiteral("file=") + path(QStringLiteral("template.txt")),
            QStringLiteral("printername=") + pdf, QStringLiteral("footer=") });

        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(!outcome.errors.contains(QStringLiteral("printhtml:")), qPrintable(outcome.errors));
        const QString text = pdfText(pdf);
        for (const char *expected : { "СЕРВИЗНА ПОРЪЧКА № 0000000042", "Марка", "Галакси Ш5", "1 234,50",
                 "Получих апарата в изправно състояние: ЪЬЮЯ щъ" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + (u'\n' + text)));
        QVERIFY2(!text.contains(QStringLiteral("SCRIPTRAN")), qPrintable(text));
        QVERIFY(!remoteWasAsked());
        // The logo and nothing else: the blocked picture leaves no
        // broken-image icon behind.
        QCOMPARE(pdfImages(pdf), QStringList { QStringLiteral("240x120") });
        const QString info = poppler(QStringLiteral("pdfinfo"), { pdf });
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    }

    void namesPdfAndPrintsFooter()
    {
        writeFile(path(QStringLiteral("invoice.txt")), document(QStringLiteral("<p>ДАНЪЧНА ФАКТУРА</p>")));
        const QString pdf = path(QStringLiteral("invoice.pdf"));
        const QString name = QStringLiteral("Invoice № 0000000012 - 03.04.2024");

        const Outcome outcome
            = run({ QStringLiteral("file=") + path(QStringLiteral("invoice.txt")), QStringLiteral("printername=") + pdf,
                QStringLiteral("footer=Страница <b>1</b> & край"), QStringLiteral("filename=") + name });

        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Страница <b>1</b> & край")));
        QString errors;
        const QString info = poppler(QStringLiteral("pdfinfo"), { pdf }, &errors);
        QVERIFY2(info.contains(QRegularExpression(
                     QStringLiteral("Title:\\s+") + QRegularExpression::escape(name) + QStringLiteral("\\n"))),
            qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Producer:")), qPrintable(info));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // Past the size Chromium takes as one data: URL.
    void printsLargeDocument()
    {
        QByteArray content
            = document(QStringLiteral("<img src=\"logo.jpg\"><!-- %1 -->\r\n<p>Край на дългия документ</p>")
                           .arg(QString(1200000, QChar(0x044A))));
        QVERIFY(content.size() > 2 * 1024 * 1024);
        writeFile(path(QStringLiteral("large.txt")), content);
        QStringList before = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        const QString pdf = path(QStringLiteral("large.pdf"));

        const Outcome outcome = run(
            { QStringLiteral("file=") + path(QStringLiteral("large.txt")), QStringLiteral("printername=") + pdf });

        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Край на дългия документ")));
        QCOMPARE(pdfImages(pdf).size(), 1);
        // The copy made for loading is gone again.
        before << QStringLiteral("large.pdf");
        before.sort();
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    }

    // Only files beside the document reach the paper: the logo and what else
    // the operator put there, never another file of the machine.
    void printsOnlyFilesBesideTheDocument_data()
    {
        QTest::addColumn<QString>("reference"); // what the page names
        QTest::addColumn<QString>("secret"); // a text of that file that must not print

        const QString outside = m_dir.filePath(QStringLiteral("тайна.txt"));
        QTest::newRow("a file elsewhere") << QUrl::fromLocalFile(outside).toString() << "ТАЙНА-4711";
        QTest::newRow("the system's users") << "file:///etc/passwd"
                                            << "root:";
        QTest::newRow("up out of the folder") << "../../%D1%82%D0%B0%D0%B9%D0%BD%D0%B0.txt"
                                              << "ТАЙНА-4711";
        QTest::newRow("a link beside it, to elsewhere") << "link.txt"
                                                        << "ТАЙНА-4711";
    }

    void printsOnlyFilesBesideTheDocument()
    {
        QFETCH(QString, reference);
        QFETCH(QString, secret);
        writeFile(m_dir.filePath(QStringLiteral("тайна.txt")), "ТАЙНА-4711 парола\n");
        QFile::remove(path(QStringLiteral("link.txt")));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("тайна.txt")), path(QStringLiteral("link.txt"))));
        writeFile(path(QStringLiteral("beside.txt")), "ЗАБЕЛЕЖКА-42\n");
        // In the template and in the advertising text alike: both are written
        // by hand and reach printhtml as they are.
        writeFile(path(QStringLiteral("framed.txt")),
            document(QStringLiteral("<img src=\"logo.jpg\"><p>СЕРВИЗНА КАРТА</p>\r\n"
                                    "<iframe src=\"%1\" width=\"600\" height=\"200\"></iframe>\r\n"
                                    "<object data=\"%1\" type=\"text/plain\" width=\"600\" height=\"200\"></object>\r\n"
                                    "<iframe src=\"beside.txt\" width=\"600\" height=\"100\"></iframe>\r\n")
                         .arg(reference)));
        const QString pdf = path(QStringLiteral("framed.pdf"));

        const Outcome outcome = run({ QStringLiteral("file=") + path(QStringLiteral("framed.txt")),
            QStringLiteral("printername=") + pdf, QStringLiteral("footer=") });

        QCOMPARE(outcome.exitCode, 0);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("СЕРВИЗНА КАРТА")), qPrintable(text));
        QVERIFY2(!text.contains(secret), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ЗАБЕЛЕЖКА-42")), qPrintable(text));
        QCOMPARE(pdfImages(pdf), QStringList { QStringLiteral("240x120") });
    }

    // A run that runs out of time mid-way leaves no copy of a large document
    // behind.
    void timeLimitRemovesTheCopy()
    {
        const QString folder = m_dir.filePath(QStringLiteral("времето изтече/"));
        QVERIFY(QDir().mkpath(folder));
        // Far past the size of a data: URL, and long to lay out: it will not
        // be printed in the time given.
        QString rows;
        for (int i = 0; i < 60000; ++i)
            rows += QStringLiteral("<tr><td>%1</td><td>Ремонт на дисплей и смяна на батерия</td></tr>").arg(i);
        writeFile(folder + QStringLiteral("large.txt"), document(QStringLiteral("<table>%1</table>").arg(rows)));
        const QString pdf = folder + QStringLiteral("large.pdf");

        QProcess process;
        process.setProgram(Printhtml);
        process.setArguments({ QStringLiteral("file=") + folder + QStringLiteral("large.txt"),
            QStringLiteral("printername=") + pdf, QStringLiteral("timelimit=8") });
        process.start();
        // Watched while it runs, to know the copy was there to be cleaned up.
        const auto copies = [&folder] {
            return QDir(folder).entryList({ QStringLiteral(".printhtml-*") }, QDir::Files | QDir::Hidden);
        };
        bool copied = false;
        const QDeadlineTimer guard(120000); // only against a hang: the limit is printhtml's
        while (!process.waitForFinished(25) && !guard.hasExpired())
            copied = copied || !copies().isEmpty();
        QCOMPARE(process.state(), QProcess::NotRunning);

        QCOMPARE(process.exitCode(), 7);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("gave up after 8 seconds")));
        QVERIFY(copied);
        QCOMPARE(copies(), QStringList());
        QVERIFY(!QFile::exists(pdf));
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString file = QStringLiteral("file=") + path(QStringLiteral("refused.txt"));
        QTest::newRow("no file parameter") << QStringList { QStringLiteral("printername=HP LaserJet") } << 1 << "file=";
        QTest::newRow("missing file") << QStringList { QStringLiteral("file=") + path(QStringLiteral("няма.txt")),
            QStringLiteral("printername=") + path(QStringLiteral("x.pdf")) }
                                      << 2 << path(QStringLiteral("няма.txt"));
        QTest::newRow("unknown printer") << QStringList { file, QStringLiteral("printername=Няма такъв принтер"),
            QStringLiteral("footer=") } << 4
                                         << "Няма такъв принтер";
        QTest::newRow("pdf folder missing")
            << QStringList { file, QStringLiteral("printername=") + path(QStringLiteral("няма/x.pdf")) } << 5
            << path(QStringLiteral("няма/x.pdf"));
    }

    void refuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Outcome outcome = run(arguments);

        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(outcome.errors.contains(QStringLiteral("printhtml: ")) && outcome.errors.contains(message),
            qPrintable(outcome.errors));
        QVERIFY(!QFile::exists(path(QStringLiteral("x.pdf"))));
    }
};

QTEST_GUILESS_MAIN(TestPrintHtml)
#include "test_printhtml.moc"
