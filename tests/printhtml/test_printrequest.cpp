// The command line of printhtml as the program builds it: one argument per
// parameter, so values keep their blanks and '=' signs.
#include "printhtml/PrintRequest.h"

#include <QTest>

// Two of the tests are table driven, and their tables complement each other: readsParameters pins
// the values parse() returns for accepted command lines, and refusesParameters pins the words its
// error must contain for refused ones. No test touches a file or a printer, so the paths and
// printer names need not exist.
class TestPrintRequest : public QObject {
    Q_OBJECT

private slots:
    void readsParameters_data()
    {
        // The values streamed into each row below must follow this column order. Plain string
        // literals become QString, read as UTF-8, which the Cyrillic names rely on.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("printerName");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("jobName");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("writesPdf");
        QTest::addColumn<int>("timeLimit");

        // An empty value is accepted for the footer. QCOMPARE treats a null and an empty QString
        // as equal, so this table does not tell "footer=" from no footer at all. The 60 is the
        // time limit expected when none is given.
        QTest::newRow("as the program prints a document")
            << QStringList { "file=/tmp/q w/template.txt", "printername=Kyocera FS-1020 (офис)", "footer=" }
            << "/tmp/q w/template.txt"
            << "Kyocera FS-1020 (офис)"
            << ""
            << "" << false << false << 60;
        QTest::newRow("invoice job name") << QStringList { "file=/t/template.txt", "printername=HP",
            "footer=", "filename=Invoice № 0000000012 - 03.04.2024" }
                                          << "/t/template.txt"
                                          << "HP"
                                          << ""
                                          << "Invoice № 0000000012 - 03.04.2024" << false << false << 60;
        // Only the first '=' separates name from value: "file=/t/a=b.html" gives "/t/a=b.html",
        // and "footer=x = y" keeps its blanks as "x = y".
        QTest::newRow("values keep later equals signs")
            << QStringList { "file=/t/a=b.html", "footer=x = y" } << "/t/a=b.html"
            << ""
            << "x = y"
            << "" << false << false << 60;
        // Case is ignored in the name and in the suffix test, but the value itself comes back as
        // typed: "/t/Out.PDF".
        QTest::newRow("names ignore case, pdf suffix too")
            << QStringList { "FILE=/t/d.html", "PrinterName=/t/Out.PDF" } << "/t/d.html"
            << "/t/Out.PDF"
            << ""
            << "" << false << true << 60;
        QTest::newRow("browser route") << QStringList { "file=/t/serv_export.html", "dialog=1" }
                                       << "/t/serv_export.html"
                                       << ""
                                       << ""
                                       << "" << true << false << 60;
        QTest::newRow("dialog off") << QStringList { "file=/t/d.html", "dialog=0" } << "/t/d.html"
                                    << ""
                                    << ""
                                    << "" << false << false << 60;
        QTest::newRow("a shorter time limit") << QStringList { "file=/t/d.html", "timelimit=5" } << "/t/d.html"
                                              << ""
                                              << ""
                                              << "" << false << false << 5;
        // The path ends in "pdf" without a dot before it, so those three letters alone must not
        // turn a printer name into an output file.
        QTest::newRow("a printer merely named like a pdf folder")
            << QStringList { "file=/t/d.html", "printername=/t/pdf" } << "/t/d.html"
            << "/t/pdf"
            << ""
            << "" << false << false << 60;
    }

    void readsParameters()
    {
        QFETCH(QStringList, arguments);
        QString error;
        const std::optional<PrintRequest> request = PrintRequest::parse(arguments, &error);
        // A failed check leaves the test function here, so the request is not dereferenced below
        // when parse() returned nothing.
        QVERIFY2(request.has_value(), qPrintable(error));
        QTEST(request->file, "file");
        QTEST(request->printerName, "printerName");
        QTEST(request->footer, "footer");
        QTEST(request->jobName, "jobName");
        QTEST(request->dialog, "dialog");
        QTEST(request->writesPdf(), "writesPdf");
        QTEST(request->timeLimit, "timeLimit");
    }

    // The print dialog's copies: one whole set after another unless asked otherwise.
    void copiesAndCollation()
    {
        QString error;
        const std::optional<PrintRequest> plain = PrintRequest::parse({ QStringLiteral("file=/t/d.html") }, &error);
        // With neither parameter given the defaults are one copy, collated.
        QVERIFY(plain);
        QCOMPARE(plain->copies, 1);
        QVERIFY(plain->collate);
        const std::optional<PrintRequest> three
            = PrintRequest::parse({ QStringLiteral("file=/t/d.html"), QStringLiteral("printername=HP"),
                                      QStringLiteral("copies=3"), QStringLiteral("collate=0") },
                &error);
        QVERIFY2(three, qPrintable(error));
        QCOMPARE(three->copies, 3);
        QVERIFY(!three->collate);
    }

    // The reason is a fragment the message has to contain, not the whole message, so the wording
    // around it may change freely.
    void refusesParameters_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");

        QTest::newRow("nothing") << QStringList {} << "file=";
        // Unlike the footer, the file may not be empty; naming it without a value is refused with
        // the same fragment as leaving it out.
        QTest::newRow("empty file") << QStringList { "file=", "printername=HP" } << "file=";
        QTest::newRow("unknown name") << QStringList { "file=/t/d.html", "pages=2" } << "pages=";
        QTest::newRow("no copies") << QStringList { "file=/t/d.html", "copies=0" } << "copies=";
        // Together with the row above this puts the accepted range above 0 and below 1000; three
        // copies are accepted in copiesAndCollation.
        QTest::newRow("a thousand copies") << QStringList { "file=/t/d.html", "copies=1000" } << "copies=";
        QTest::newRow("copies in words") << QStringList { "file=/t/d.html", "copies=две" } << "две";
        QTest::newRow("collate yes") << QStringList { "file=/t/d.html", "collate=yes" } << "collate=";
        QTest::newRow("no equals sign") << QStringList { "/t/d.html" } << "/t/d.html";
        QTest::newRow("no name") << QStringList { "file=/t/d.html", "=HP" } << "=HP";
        // Names that differ only in case are the same parameter, so a second one is refused and
        // does not override the first.
        QTest::newRow("given twice") << QStringList { "file=/t/a.html", "File=/t/b.html" } << "file=";
        QTest::newRow("dialog yes") << QStringList { "file=/t/d.html", "dialog=yes" } << "yes";
        QTest::newRow("no time at all") << QStringList { "file=/t/d.html", "timelimit=0" } << "timelimit=";
        QTest::newRow("time in words") << QStringList { "file=/t/d.html", "timelimit=minute" } << "minute";
    }

    void refusesParameters()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!PrintRequest::parse(arguments, &error).has_value());
        // The comparison is case sensitive: for "File=" given second, the message must still spell
        // the name "file=".
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestPrintRequest)
#include "test_printrequest.moc"
