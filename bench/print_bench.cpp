// Printing the service card to PDF: a filled card handed to the kept print
// engine 20 times in a row (the first print includes starting the engine), beside
// the one-shot printhtml on the same filled file in the same run.
//
//     print_bench <program folder with printhtml> <serv_order.html> [--prints 20]
#include "BenchTools.h"
#include "EngineJob.h"
#include "app/PrintEngine.h"
#include "documents/DocumentTemplate.h"
#include "documents/PrintDispatch.h"
#include "service/ServiceCard.h"
#include "settings/CurrentSettings.h"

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

// Prints through the kept engine first, then through single printhtml processes that reuse the
// last filled copy. A failure text ends whichever loop is running, skips the next one and replaces
// the report, so figures are printed only for a run in which each print succeeded.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Meant for child processes, such as the one-shot printhtml, which inherit it.
    // QCoreApplication loads no platform plugin, so setting it after the constructor is early
    // enough.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 3) {
        QTextStream(stderr) << "usage: print_bench <program folder> <serv_order.html> [--prints 20]\n";
        return 2;
    }
    // The slash is added because file names are appended to this text directly.
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString cardTemplate = QString::fromLocal8Bit(argv[2]);
    const int prints = argc >= 5 && QByteArray(argv[3]) == "--prints" ? QByteArray(argv[4]).toInt() : 20;

    // Removes its folder with all the papers when it is destroyed. It is declared before the
    // engine, so the engine is gone by then.
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work/"));
    const QString runtime = root.filePath(QStringLiteral("run"));
    QDir().mkpath(work);
    QDir().mkpath(runtime);

    // A settings object of its own, handed to fill() below, so the card does not depend on the
    // settings of the machine.
    CurrentSettings settings;
    settings.eShopName = QStringLiteral("Сервиз Велмора");
    settings.eShopAdres = QStringLiteral("гр. Плевен, ул. Вит 12, тел. 064 800 123");
    settings.eFirm = QStringLiteral("Велмора Техник ЕООД");
    settings.eBul = QStringLiteral("204123456");
    ServiceCard::Fields fields;
    fields.number = QStringLiteral("1042");
    fields.taken = QDate(2026, 12, 16);
    fields.date = QStringLiteral("16.12.2026");
    fields.device = QStringLiteral("SAMSUNG Galaxy S3");
    fields.serial = QStringLiteral("R58M12345");
    fields.defect = QStringLiteral("не зарежда");
    fields.clientName = QStringLiteral("Иван Петров");
    fields.clientAddress = QStringLiteral("гр. Плевен, ул. Дунав 3");
    fields.clientPhone = QStringLiteral("0888 123 456");
    fields.backDate = QStringLiteral("18.12.2026");
    fields.price = 45;

    PrintDispatch dispatch(program, work);
    PrintEngine engine(program + PrintDispatch::programName, runtime);
    QList<double> kept;
    QString failure;
    QString lastCopy;
    for (int i = 0; i < prints && failure.isEmpty(); ++i) {
        // Started before the template is loaded, so loading, filling and writing the copy count as
        // part of each print.
        QElapsedTimer t;
        t.start();
        // What the program does for a paper: load and fill the template, write the
        // working copy, hand it over.
        DocumentTemplate card;
        card.load(cardTemplate);
        ServiceCard::fill(card, fields, settings);
        lastCopy = dispatch.writeWorkingCopy(card);
        // A new name for each print, so the check for the file below cannot be satisfied by an
        // earlier paper.
        const QString pdf = work + QStringLiteral("card-%1.pdf").arg(i);
        const QStringList arguments { QStringLiteral("file=") + lastCopy, QStringLiteral("printername=") + pdf,
            QStringLiteral("footer=") };
        if (i == 0) {
            // The first paper starts the engine and waits for it: what a print
            // right after the program's start costs at worst.
            QEventLoop loop;
            // Connected before start(), so the signal finds its receiver in place.
            QObject::connect(&engine, &PrintEngine::ready, &loop, &QEventLoop::quit);
            engine.start();
            // Ends the wait after two minutes if the engine never gets ready; submit() below then
            // decides whether the run goes on. With the loop as its context, the timer does
            // nothing once the loop is destroyed.
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!engine.submit(arguments)) {
            failure = QStringLiteral("the engine took no job");
            break;
        }
        const int code = BenchTools::engineAnswer(engine);
        // An answer of 0 is not enough, the PDF must exist too. "print 3 ended with 0" therefore
        // means that the engine reported success but left no file.
        if (code != 0 || !QFile::exists(pdf))
            failure = QStringLiteral("print %1 ended with %2").arg(i + 1).arg(code);
        kept << ms(t);
    }

    QList<double> oneShot;
    // Needs lastCopy from the loop above.
    for (int i = 0; i < 5 && failure.isEmpty(); ++i) {
        QElapsedTimer t;
        t.start();
        // Blocks until the process ends, so the time covers its start, the print and its exit. A
        // negative code means that it could not be started or crashed. The arguments are those
        // given to the engine, apart from the PDF's name.
        const int code = QProcess::execute(program + PrintDispatch::programName,
            { QStringLiteral("file=") + lastCopy, QStringLiteral("printername=") + work + QStringLiteral("one.pdf"),
                QStringLiteral("footer=") });
        if (code != 0)
            failure = QStringLiteral("one-shot printhtml ended with %1").arg(code);
        oneShot << ms(t);
    }

    QTextStream out(stdout);
    if (!failure.isEmpty()) {
        out << "failed: " << failure << "\n";
        return 1;
    }
    out << "prints                  " << kept.size() << "\n";
    out << "first_ms (with start)   " << QString::number(kept.first(), 'f', 1) << "\n";
    // mid(1) leaves out the first print, which carries the engine's start and would distort the
    // figures for the later ones.
    out << "later_median_ms         " << QString::number(median(kept.mid(1)), 'f', 1) << "\n";
    out << "later_max_ms            " << QString::number(*std::max_element(kept.begin() + 1, kept.end()), 'f', 1)
        << "\n";
    out << "one_shot_median_ms      " << QString::number(median(oneShot), 'f', 1) << "\n";
    // One-shot time over kept-engine time: 600 ms against 50 ms gives 12.0x.
    out << "speed-up (later)        " << QString::number(median(oneShot) / median(kept.mid(1)), 'f', 1) << "x\n";
    return 0;
}
