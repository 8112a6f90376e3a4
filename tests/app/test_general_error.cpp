/*
 * Checks that an exception thrown while a button is clicked ends in one error box and leaves the
 * program running. Each table row carries a function that throws and the message expected; the
 * test runs it from the button's clicked handler and reads the box from the scripted prompt. The
 * application object made in main() has to exist before the button.
 */
#include "app/ShopApplication.h"
#include "documents/DocumentError.h"
#include "grid/XlsxExport.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"

#include <QPushButton>
#include <QTest>

#include <functional>

using Thrower = std::function<void()>;
// Lets a std::function sit in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Thrower)

class TestGeneralError : public QObject {
    Q_OBJECT

private slots:
    // Any failure thrown from a button's handler reaches the general error
    // box with its own message, and the program goes on.
    void unhandledFailureShowsTheErrorBox_data()
    {
        QTest::addColumn<Thrower>("thrower");
        QTest::addColumn<QString>("shown"); // the message under the general text

        QTest::newRow("database") << Thrower([] { throw StoreError(QStringLiteral("disk I/O error")); })
                                  << QStringLiteral("disk I/O error");
        QTest::newRow("document") << Thrower([] { throw DocumentError(QStringLiteral("Няма достъп до файла")); })
                                  << QStringLiteral("Няма достъп до файла");
        QTest::newRow("spreadsheet") << Thrower([] {
            throw XlsxError(QStringLiteral("the workbook could not be created"));
        }) << QStringLiteral("the workbook could not be created");
        QTest::newRow("any other exception")
            << Thrower([] { throw std::runtime_error("out of range"); }) << QStringLiteral("out of range");
    }

    void unhandledFailureShowsTheErrorBox()
    {
        QFETCH(Thrower, thrower);
        QFETCH(QString, shown);

        ScriptedPrompt prompt;
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            thrower();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().caption, QStringLiteral("Грешка"));
        // The exception's own message must come last, after a blank line; on failure the whole
        // text is printed.
        QVERIFY2(prompt.last().text.endsWith(QStringLiteral("\n\n") + shown), qPrintable(prompt.last().text));
        // The handler throws again here; the count shows that the first exception left the button
        // and its connection working.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }
};

int main(int argc, char *argv[])
{
    // ShopApplication rather than the QApplication of QTEST_MAIN, because a click is delivered
    // through the application's notify().
    ShopApplication app(argc, argv);
    TestGeneralError test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_general_error.moc"
