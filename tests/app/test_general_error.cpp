#include "app/ShopApplication.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"

#include <QPushButton>
#include <QTest>

class TestGeneralError : public QObject
{
    Q_OBJECT

private slots:
    // A database error thrown from a button's handler reaches the general
    // error box, and the program goes on.
    void unhandledFailureShowsTheErrorBox()
    {
        ScriptedPrompt prompt;
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            throw StoreError(QStringLiteral("disk I/O error"));
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().caption, QStringLiteral("Грешка"));
        QVERIFY(prompt.last().text.endsWith(QStringLiteral("\n\ndisk I/O error")));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }
};

int main(int argc, char *argv[])
{
    ShopApplication app(argc, argv);
    TestGeneralError test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_general_error.moc"
