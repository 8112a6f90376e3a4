/*
 * Checks how unwanted characters are dropped from typed text, first in InputText::clean alone and
 * then in live fields with TextInputFilter attached. Control characters other than tab and line
 * breaks, unpaired surrogate halves and direction overrides must go, while everything else stays.
 * The field tests share one course: build a window, attach the filter, show the window and wait
 * until it is active, then bring text in by clipboard, input method or setter. The last two tests
 * make sure that a field's own validator and the editors inside spin boxes keep working as before.
 */
#include "common/InputText.h"
#include "widgets/MoneyBox.h"
#include "widgets/TextInputFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A smile: one character, two UTF-16 units.
const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80");

// Goes through the real clipboard and Ctrl+V, so the field's own paste code runs. The window
// should be active already, or setFocus cannot give the field the keyboard focus. Whatever the
// clipboard held before is overwritten.
void paste(QWidget *field, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// What an input method (or a tool typing on the operator's behalf) commits:
// it skips the key filter that drops unprintable keys.
void commit(QWidget *field, const QString &text)
{
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the field has dealt with it when this function returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// A field rule of its own, as the brand field's capitals.
class Capitals final : public QValidator {
public:
    using QValidator::QValidator;
    // The input comes by reference, and QLineEdit takes over the rewritten text. A filter that put
    // its own validator in place of this one would lose the capitals, which
    // keepsTheFieldsOwnRule() would notice.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

class TestTextInput : public QObject {
    Q_OBJECT

private slots:
    void clean_data();
    void clean();
    void cursorFollows();
    void lineEdit_data();
    void lineEdit();
    void lengthLimitKeepsWholeCharacters_data();
    void lengthLimitKeepsWholeCharacters();
    void plainTextEdit();
    void keepsTheFieldsOwnRule();
    void attachAllLeavesAmountsAndDates();
};

void TestTextInput::clean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain Cyrillic") << QStringLiteral("Иван Петров, ул. „Роза“ №5")
                                    << QStringLiteral("Иван Петров, ул. „Роза“ №5");
    QTest::newRow("tab and line breaks stay") << QStringLiteral("a\tb\r\nc\nd") << QStringLiteral("a\tb\r\nc\nd");
    // The length of 9 is given because the text holds a NUL, where a plain C string would end.
    // Only the escape character itself goes; the harmless looking "[0m" after it is ordinary text
    // and stays.
    QTest::newRow("NUL, bell, escape") << QString::fromUtf8("a\0b\ac\x1b[0m", 9) << QStringLiteral("abc[0m");
    QTest::newRow("form feed, vertical tab, DEL") << QStringLiteral("a\fb\vc\x7f") << QStringLiteral("abc");
    // U+0085 belongs to the second block of control characters, U+0080 to U+009F, which a test for
    // codes below 32 would miss.
    QTest::newRow("C1 next line") << (QStringLiteral("a") + QChar(0x85) + QStringLiteral("b")) << QStringLiteral("ab");
    QTest::newRow("whole smile stays") << (QStringLiteral("ok ") + Smile) << (QStringLiteral("ok ") + Smile);
    QTest::newRow("high half at the end") << (QStringLiteral("ok") + Smile.at(0)) << QStringLiteral("ok");
    QTest::newRow("low half at the start") << (Smile.at(1) + QStringLiteral("ok")) << QStringLiteral("ok");
    // Both halves are there, but a pair needs the high one first, so each counts as unpaired and
    // nothing is left. The null QString expected here equals an empty one.
    QTest::newRow("halves the wrong way round") << (QString(Smile.at(1)) + Smile.at(0)) << QString();
    QTest::newRow("no-break space and soft hyphen stay")
        << QStringLiteral("1\u00a0234 до\u00adбре") << QStringLiteral("1\u00a0234 до\u00adбре");
    QTest::newRow("right-to-left override") << QStringLiteral("Файл \u202Etxt.exe") << QStringLiteral("Файл txt.exe");
    QTest::newRow("embeddings and pop") << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd") << QStringLiteral("abcd");
    QTest::newRow("isolates") << QStringLiteral("\u2066x\u2067y\u2068z\u2069") << QStringLiteral("xyz");
    // These are invisible too but must survive. U+2065 lies directly before the isolates, which
    // start at U+2066, so it guards the lower edge of that range.
    QTest::newRow("marks and joiners stay")
        << QStringLiteral("a\u200Eb\u200Dc\u2065d") << QStringLiteral("a\u200Eb\u200Dc\u2065d");
    QTest::newRow("empty") << QString() << QString();
}

void TestTextInput::clean()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(InputText::clean(text), expected);
}

void TestTextInput::cursorFollows()
{
    // Counted in UTF-16 units: a, \x01, b, \x02 and c stand before the cursor.
    int position = 5; // after "a\x01b\x02c"
    // The literal is split because a hex escape swallows every hex digit that follows: "\x01b"
    // would be read as the single character 0x1b.
    QCOMPARE(InputText::clean(QStringLiteral("a\x01"
                                             "b\x02"
                                             "c\x03"
                                             "d"),
                 &position),
        QStringLiteral("abcd"));
    // Two of the five units before the cursor were dropped, so 5 becomes 3. The \x03 stands right
    // after the cursor and does not move it.
    QCOMPARE(position, 3);
}

void TestTextInput::lineEdit_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString dirty = QStringLiteral("Сервиз\x01 Юг\x1b\t2\r\n");
    const QString clean = QStringLiteral("Сервиз Юг\t2\r\n");
    // The way serves both as row name and as the value lineEdit() branches on; whatever is neither
    // "paste" nor "input method" goes through setText.
    for (const char *way : { "paste", "input method", "set" })
        QTest::addRow("%s", way) << QString::fromLatin1(way) << dirty << clean;
    QTest::newRow("paste, nothing to clean")
        << QStringLiteral("paste") << QStringLiteral("Сервиз Юг") << QStringLiteral("Сервиз Юг");
}

void TestTextInput::lineEdit()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QWidget window;
    auto *edit = new QLineEdit(&window);
    TextInputFilter::attach(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    if (way == QLatin1String("paste"))
        paste(edit, text);
    else if (way == QLatin1String("input method"))
        commit(edit, text);
    else
        edit->setText(text);
    QCOMPARE(edit->text(), expected);
    // Clean text must also satisfy the validator, if the field has one; otherwise the field would
    // hold good text and still report it as unacceptable.
    QVERIFY(edit->hasAcceptableInput());
}

void TestTextInput::lengthLimitKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("expected");

    // The limit is 5 UTF-16 units and the smile takes two. After "abcd" only its first half would
    // fit, and half a character must not stay behind.
    QTest::newRow("one unit left: the smile stays out") << QStringLiteral("abcd") << Smile << QStringLiteral("abcd");
    QTest::newRow("two units left: it fits") << QStringLiteral("abc") << Smile << (QStringLiteral("abc") + Smile);
    QTest::newRow("a paste cut at the limit")
        << QStringLiteral("abc") << (QStringLiteral("d") + Smile + QStringLiteral("e")) << QStringLiteral("abcd");
}

void TestTextInput::lengthLimitKeepsWholeCharacters()
{
    QFETCH(QString, before);
    QFETCH(QString, added);
    QFETCH(QString, expected);

    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setMaxLength(5);
    TextInputFilter::attach(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    edit->setText(before);
    // A paste goes in at the cursor and replaces a selection, so the cursor is put behind the text
    // with nothing marked.
    edit->end(false);
    paste(edit, added);
    QCOMPARE(edit->text(), expected);
    // The field is emptied so that the next line commits the whole text at once, and the limit
    // cuts it in a single step.
    edit->clear();
    commit(edit, before + added);
    QCOMPARE(edit->text(), expected);
    // Set from outside: a stored text longer than the field.
    edit->setText(before + added);
    QCOMPARE(edit->text(), expected);
}

void TestTextInput::plainTextEdit()
{
    QWidget window;
    auto *edit = new QPlainTextEdit(&window);
    TextInputFilter::attach(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Typed before the paste so that there is something for the undo below to return to.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    paste(edit,
        QStringLiteral(" ред\x0c 1\r\nред\x00 2\t"
                       "\x1b"
                       "край"));
    // The form feed, NUL and escape are gone, and the pasted \r\n comes back as a single \n, since
    // the document keeps paragraphs and not the original line endings.
    QCOMPARE(edit->toPlainText(), QStringLiteral("abc ред 1\nред 2\tкрай"));
    // The paste, cleaned, is still one step to undo.
    edit->undo();
    // If cleaning were an edit of its own, one undo would only bring the dropped characters back
    // instead of removing the paste.
    QCOMPARE(edit->toPlainText(), QStringLiteral("abc"));

    commit(edit, QStringLiteral("x\x07y"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("abcxy"));
    edit->setPlainText(QStringLiteral("от\x01 запис") + Smile.at(0));
    QCOMPARE(edit->toPlainText(), QStringLiteral("от запис"));
}

void TestTextInput::keepsTheFieldsOwnRule()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // Set before the filter is attached, so attach() meets a field that already has a rule.
    edit->setValidator(new Capitals(edit));
    TextInputFilter::attach(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    paste(edit, QStringLiteral("sam\x02sung"));
    // Both rules must have worked: the \x02 is dropped by the filter and the capitals come from
    // the validator.
    QCOMPARE(edit->text(), QStringLiteral("SAMSUNG"));
}

void TestTextInput::attachAllLeavesAmountsAndDates()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLineEdit(&window);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    auto *memo = new QPlainTextEdit(&window);
    auto *money = new MoneyBox(&window);
    auto *date = new QDateEdit(&window);
    for (QWidget *w : { static_cast<QWidget *>(line), static_cast<QWidget *>(combo), static_cast<QWidget *>(memo),
             static_cast<QWidget *>(money), static_cast<QWidget *>(date) })
        layout->addWidget(w);
    // Remembers which validator each spin box editor has before attachAll runs. A date field holds
    // a QLineEdit inside, so a search for line edits could reach it by mistake.
    QList<const QValidator *> spinValidators;
    for (QAbstractSpinBox *box : window.findChildren<QAbstractSpinBox *>())
        spinValidators << box->findChild<QLineEdit *>()->validator();

    TextInputFilter::attachAll(&window);
    TextInputFilter::attachAll(&window); // a second call changes nothing
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    paste(line,
        QStringLiteral("a\x01"
                       "b"));
    QCOMPARE(line->text(), QStringLiteral("ab"));
    // The text goes to the editor inside the combo box, which exists only because the combo was
    // made editable above.
    paste(combo->lineEdit(),
        QStringLiteral("c\x01"
                       "d"));
    QCOMPARE(combo->currentText(), QStringLiteral("cd"));
    paste(memo,
        QStringLiteral("e\x01"
                       "f"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ef"));

    QList<const QValidator *> after;
    for (QAbstractSpinBox *box : window.findChildren<QAbstractSpinBox *>())
        after << box->findChild<QLineEdit *>()->validator();
    // Compares pointers, not behaviour: the very same validator objects must still be in place, in
    // the same order.
    QCOMPARE(after, spinValidators);
}

// Widgets, focus and the clipboard need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestTextInput)
#include "test_text_input.moc"
