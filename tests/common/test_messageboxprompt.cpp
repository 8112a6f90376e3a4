/*
 * Drives the real modal dialogs behind MessageBoxPrompt and checks both what they show and what
 * the prompt returns. A prompt call blocks until its dialog closes, so each test first arms
 * whenShown(), whose timer fires inside the dialog's own event loop and hands the dialog to a
 * handler. The handler notes what it sees in local variables and then clicks, types, accepts or
 * rejects. Checks on those notes come after the prompt has returned, since a failing check inside
 * the handler would leave only the handler and not the test.
 */
#include "widgets/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `handle` on the next modal dialog of type Dialog once it is up. A dialog
// that never shows up, or a handler that fails to close it, would block the test
// forever; after the time-out every modal dialog is rejected instead.
template <typename Dialog> void whenShown(std::function<void(Dialog *)> handle, int timeoutMsec = 5000)
{
    // Has to be armed before the blocking prompt call, as nothing after that call runs until the
    // dialog is gone. The timer belongs to the application because this function returns long
    // before it fires.
    auto *timer = new QTimer(qApp);
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        // The cast lets only the expected kind of dialog through. Another kind is left open until
        // the time-out and then rejected, so the test fails on its own checks.
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            // Stopped before the handler runs, so that any events processed in there can't start
            // it a second time on the same dialog.
            timer->stop();
            handle(dialog);
        } else if (started->elapsed() > timeoutMsec) {
            timer->stop();
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
        } else {
            // Nothing to act on yet, so look again at the next tick, 10 ms later.
            return;
        }
        delete started;
        // Deleted later and not at once, because this lambda is still running and its captures go
        // with the timer's connection.
        timer->deleteLater();
    });
    timer->start(10);
}

QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *button : box->buttons())
        texts.append(button->text());
    // Button order depends on the platform's layout, so the texts are sorted to be comparable
    // everywhere.
    texts.sort();
    return texts;
}

// Matches the whole text, so a mnemonic ampersand in a label would count as a difference. Gives
// null when no button fits, and the caller has to close the box some other way.
QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A copy of what a box showed, still readable after the box has gone. The flag shown stays false
// if no box came up, which tells that case from a box with empty texts.
struct SeenBox {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString defaultButton;
    QWidget *parent = nullptr;
};

// Call it before clicking anything, while the box is still open.
SeenBox observe(QMessageBox *box)
{
    SeenBox seen;
    seen.shown = true;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.format = box->textFormat();
    seen.buttons = buttonTexts(box);
    // A box may have no default button, which is recorded as an empty text.
    seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    seen.parent = box->parentWidget();
    return seen;
}

} // namespace

class TestMessageBoxPrompt : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void question_data();
    void question();
    void boxesSitOverTheActiveWindow();
    void files_data();
    void files();
    void printerDialogCancelled();
    void printToFileGivesAPdfPath();
};

void TestMessageBoxPrompt::messages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("shownText");

    QTest::newRow("information") << 0 << "Съобщение"
                                 << "Записът е успешен" << QMessageBox::Information << "Записът е успешен";
    QTest::newRow("warning") << 1 << "Съобщение"
                             << "Не е избран клиент!" << QMessageBox::Warning << "Не е избран клиент!";
    QTest::newRow("error") << 2 << "Грешка"
                           << "Няма връзка с базата данни" << QMessageBox::Critical << "Няма връзка с базата данни";
    // The tags and the ampersand must reach the user literally, which is why messages() also asks
    // for the plain text format.
    QTest::newRow("markup shown as typed") << 0 << "Съобщение"
                                           << "<b>Фирма</b> & син" << QMessageBox::Information << "<b>Фирма</b> & син";
    // A CR LF pair makes one line break and not two, and a lone CR makes one as well.
    QTest::newRow("carriage returns break lines")
        << 1 << "Съобщение"
        << "ред 1\r\nред 2\rред 3" << QMessageBox::Warning << "ред 1\nред 2\nред 3";
}

void TestMessageBoxPrompt::messages()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, shownText);

    SeenBox seen;
    // Capturing by reference works because the variables outlive the blocking call below.
    whenShown<QMessageBox>([&](QMessageBox *box) {
        seen = observe(box);
        box->button(QMessageBox::Ok)->click();
    });

    MessageBoxPrompt prompt;
    // kind is the number from the table: 0 information, 1 warning, anything else error.
    if (kind == 0)
        prompt.information(caption, text);
    else if (kind == 1)
        prompt.warning(caption, text);
    else
        prompt.error(caption, text);

    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.text, shownText);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons.size(), 1);
}

void TestMessageBoxPrompt::question_data()
{
    QTest::addColumn<Prompt::Answer>("defaultAnswer");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Prompt::Answer>("expected");

    using A = Prompt::Answer;
    // In the two click rows the default is the opposite answer, so a prompt that merely returned
    // its default would fail.
    QTest::newRow("click Не") << A::Yes << "Не" << A::No;
    QTest::newRow("click Да") << A::No << "Да" << A::Yes;
    QTest::newRow("Enter on default Да") << A::Yes << "enter" << A::Yes;
    QTest::newRow("Enter on default Не") << A::No << "enter" << A::No;
    // The default is Да here, so Escape has to mean Не by itself and not through the default
    // button.
    QTest::newRow("Escape is Не") << A::Yes << "escape" << A::No;
}

void TestMessageBoxPrompt::question()
{
    QFETCH(Prompt::Answer, defaultAnswer);
    QFETCH(QString, action);
    QFETCH(Prompt::Answer, expected);

    SeenBox seen;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        seen = observe(box);
        // Any action other than enter and escape is the text of the button to click. If no button
        // has it, the box is rejected, so a wrong label ends in a failed check and not in a hang.
        if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (QAbstractButton *button = buttonWithText(box, action))
            button->click();
        else
            box->reject();
    });

    MessageBoxPrompt prompt;
    const Prompt::Answer answer
        = prompt.question(QStringLiteral("Изход"), QStringLiteral("Изход от програмата?"), defaultAnswer);

    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QStringLiteral("Изход"));
    QCOMPARE(seen.text, QStringLiteral("Изход от програмата?"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    // The expected list is in sorted order, as buttonTexts() returns it, and not in screen order.
    QCOMPARE(seen.buttons, QStringList({ QStringLiteral("Да"), QStringLiteral("Не") }));
    QCOMPARE(seen.defaultButton, defaultAnswer == Prompt::Answer::Yes ? QStringLiteral("Да") : QStringLiteral("Не"));
    QCOMPARE(answer, expected);
}

void TestMessageBoxPrompt::boxesSitOverTheActiveWindow()
{
    QWidget window;
    window.show();
    window.activateWindow();
    // Activation is asynchronous. Without this wait the box could open before any window is active
    // and would have no window to sit over.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    SeenBox seen;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        seen = observe(box);
        box->button(QMessageBox::Ok)->click();
    });
    MessageBoxPrompt().information(QStringLiteral("Съобщение"), QStringLiteral("текст"));

    QVERIFY(seen.shown);
    // Compares addresses only. The window is still alive here, while the box may not be.
    QCOMPARE(seen.parent, &window);
}

void TestMessageBoxPrompt::files_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed"); // relative to the folder; empty: cancel
    QTest::addColumn<QString>("expected"); // relative to the folder; empty: nothing chosen

    QTest::newRow("open") << "open"
                          << "shop.mdb"
                          << "shop.mdb";
    QTest::newRow("open cancelled") << "open"
                                    << ""
                                    << "";
    // The suffix is added only when missing: list becomes list.xlsx, while a typed list.xlsx must
    // not become list.xlsx.xlsx.
    QTest::newRow("save adds the suffix") << "save"
                                          << "list"
                                          << "list.xlsx";
    QTest::newRow("save keeps a typed suffix") << "save"
                                               << "list.xlsx"
                                               << "list.xlsx";
    QTest::newRow("save cancelled") << "save"
                                    << ""
                                    << "";
    QTest::newRow("folder ends with a separator") << "folder"
                                                  << "archive"
                                                  << "archive/";
    QTest::newRow("folder cancelled") << "folder"
                                      << ""
                                      << "";
}

void TestMessageBoxPrompt::files()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Ends with a slash so that names can simply be appended, both for typing and for the expected
    // path.
    const QString folder = temp.path() + QLatin1Char('/');
    QVERIFY(QDir(folder).mkdir(QStringLiteral("archive")));
    // An empty file is enough, but it has to exist, since a dialog for opening may refuse a name
    // that isn't there.
    QFile existing(folder + QStringLiteral("shop.mdb"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    bool shown = false;
    QString caption;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        shown = true;
        caption = dialog->windowTitle();
        // Cancel rows end here, before the accept() at the bottom.
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        // A folder is chosen by moving the dialog into it, a file by typing its full path. The
        // name field is found by the object name it has in Qt's own file dialog; if it isn't
        // there, selectFile() stands in. The accept() that follows is virtual, so QFileDialog's
        // version still runs despite the cast.
        if (dialog->fileMode() == QFileDialog::Directory)
            dialog->setDirectory(folder + typed);
        else if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            // Typed as the operator would: selectFile() goes through the folder's model,
            // which may not have read the folder yet.
            name->setText(folder + typed);
        else
            dialog->selectFile(folder + typed);
        // accept() is protected in QFileDialog, public in QDialog.
        static_cast<QDialog *>(dialog)->accept();
    });

    MessageBoxPrompt prompt;
    QString result;
    if (kind == QLatin1String("open"))
        result = prompt.openFile(QStringLiteral("Отваряне"), folder, QStringLiteral("Бази (*.mdb)"));
    else if (kind == QLatin1String("save"))
        result = prompt.saveFile(QStringLiteral("Запис"), folder + QStringLiteral("list"),
            QStringLiteral("Таблици (*.xlsx)"), QStringLiteral("xlsx"));
    else
        result = prompt.chooseFolder(QStringLiteral("Папка"), folder);

    QVERIFY(shown);
    QVERIFY(!caption.isEmpty());
    // A cancelled dialog must give an empty string. Joining blindly would expect the bare folder
    // path instead.
    QCOMPARE(result, expected.isEmpty() ? QString() : folder + expected);
}

void TestMessageBoxPrompt::printerDialogCancelled()
{
    bool shown = false;
    QString caption;
    whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
        shown = true;
        caption = dialog->windowTitle();
        dialog->reject();
    });

    QCOMPARE(MessageBoxPrompt().choosePrinter(QStringLiteral("Избор на принтер")), QString());
    // The empty result alone proves little, as it would also come back if no dialog had opened.
    QVERIFY(shown);
    QCOMPARE(caption, QStringLiteral("Избор на принтер"));
}

void TestMessageBoxPrompt::printToFileGivesAPdfPath()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString typed = temp.filePath(QStringLiteral("card"));

    bool chosePdf = false;
    whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
        // These object names belong to one of Qt's print dialogs and are missing from others.
        // Without both fields nothing is chosen, the dialog is rejected and the test is skipped.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (printers && fileName) {
            for (int i = 0; i < printers->count(); ++i) {
                // The entry is recognised by PDF in its text. The path is typed without a suffix,
                // so the .pdf in the expected result has to be added on the way. If several
                // entries match, the last one stays selected.
                if (printers->itemText(i).contains(QLatin1String("PDF"))) {
                    printers->setCurrentIndex(i);
                    fileName->setText(typed);
                    chosePdf = true;
                }
            }
        }
        if (chosePdf)
            dialog->accept();
        else
            dialog->reject();
    });

    const QString result = MessageBoxPrompt().choosePrinter(QStringLiteral("Печат"));
    // Decided only after the call, because the handler finds out what the dialog offers while it
    // is open.
    if (!chosePdf)
        QSKIP("This Qt's print dialog offers no print-to-file entry to drive");
    QCOMPARE(result, typed + QStringLiteral(".pdf"));
}

// Widgets need a full QApplication, and whenShown() relies on it as the owner of its timers.
QTEST_MAIN(TestMessageBoxPrompt)
#include "test_messageboxprompt.moc"
