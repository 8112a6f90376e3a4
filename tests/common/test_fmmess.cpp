/*
 * Exercises the notice window: its look and size, how long it stays up, where it appears and how
 * it treats text too wide for it. Each test builds its own fmMess and calls showMessage with a
 * text, a time in milliseconds and, for placement, a widget to centre over. Results are read from
 * the window and from its child label, found by the object name Panel1, so renaming that label
 * breaks these tests. The timing checks wait with the event loop running.
 */
#include "widgets/fmMess.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestFmMess : public QObject {
    Q_OBJECT

private slots:
    void isASmallCaptionlessWindowOnTop();
    void showsTextForItsTime_data();
    void showsTextForItsTime();
    void newMessageRestartsTheTime();
    void centresOver_data();
    void centresOver();
    void tooLongTextIsShortenedOnScreenOnly();
};

void TestFmMess::isASmallCaptionlessWindowOnTop()
{
    fmMess notice;
    notice.showMessage(QStringLiteral("Непълно въведени данни"), 0);

    QVERIFY(notice.isWindow());
    QVERIFY(notice.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(notice.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(notice.size(), QSize(473, 25));
    QCOMPARE(notice.geometry().size(), QSize(473, 25));
}

void TestFmMess::showsTextForItsTime_data()
{
    QTest::addColumn<int>("msec");
    QTest::addColumn<bool>("visibleLater");

    QTest::newRow("hides after its time") << 40 << false;
    QTest::newRow("0 stays until hidden") << 0 << true;
}

void TestFmMess::showsTextForItsTime()
{
    QFETCH(int, msec);
    QFETCH(bool, visibleLater);

    fmMess notice;
    const QString text = QStringLiteral("Фактурата е записана успешно");
    notice.showMessage(text, msec);

    QVERIFY(notice.isVisible());
    QCOMPARE(notice.text(), text);
    auto *panel = notice.findChild<QLabel *>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), text);
    QVERIFY(panel->alignment().testFlag(Qt::AlignHCenter));

    if (visibleLater) {
        // A time of 0 must not be taken as a zero-length timer, which would fire on the first pass
        // of the event loop, well within these 120 ms.
        QTest::qWait(120);
        QVERIFY(notice.isVisible());
        notice.hide();
    } else {
        // Polls and goes on as soon as the notice is gone; the 3000 ms only bound the wait on a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), 3000);
    }
}

void TestFmMess::newMessageRestartsTheTime()
{
    fmMess notice;
    notice.showMessage(QStringLiteral("Зареждане данни, моля изчакайте..."), 40);
    notice.showMessage(QStringLiteral("Няма намерени данни по зададените критерии"), 5000);

    // Past the first message's time: a timer left over from it must not hide the second.
    QTest::qWait(120);
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.text(), QStringLiteral("Няма намерени данни по зададените критерии"));

    // And a message without a time cancels the pending hide as well.
    notice.showMessage(QStringLiteral("a"), 40);
    notice.showMessage(QStringLiteral("b"), 0);
    QTest::qWait(120);
    QVERIFY(notice.isVisible());
}

void TestFmMess::centresOver_data()
{
    QTest::addColumn<QString>("over");

    QTest::newRow("window") << "window";
    QTest::newRow("widget inside a window") << "child";
    QTest::newRow("nothing: the screen") << "";
}

void TestFmMess::centresOver()
{
    QFETCH(QString, over);

    QWidget window;
    window.setGeometry(40, 60, 800, 600);
    auto *child = new QWidget(&window);
    // Placed off centre on purpose: the child's middle is about (600, 350) and the window's about
    // (400, 300), so centring over the wrong one misses by far more than the tolerance.
    child->setGeometry(500, 300, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget *target = nullptr;
    QRect area;
    if (over == QLatin1String("window")) {
        target = &window;
        area = window.frameGeometry();
    } else if (over == QLatin1String("child")) {
        target = child;
        // A child's own geometry is relative to its parent, so its corner is mapped to screen
        // coordinates before comparing.
        area = QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
    } else {
        area = window.screen()->availableGeometry();
    }

    fmMess notice;
    notice.showMessage(QStringLiteral("Съобщение"), 0, target);
    const QPoint offset = notice.geometry().center() - area.center();
    // QRect::center() works in whole pixels, so each axis may be one off; the limit of 2 is for
    // both axes added together.
    QVERIFY2(offset.manhattanLength() <= 2,
        qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

void TestFmMess::tooLongTextIsShortenedOnScreenOnly()
{
    fmMess notice;
    const QString text = QStringLiteral("Повторен печат на фактурата можете да направите "
                                        "от справка фактури ")
                             .repeated(3);
    notice.showMessage(text, 0);

    // text() must give back the whole message even though the label holds a shortened one.
    QCOMPARE(notice.text(), text);
    auto *panel = notice.findChild<QLabel *>(QStringLiteral("Panel1"));
    QVERIFY(panel->text().endsWith(QChar(0x2026)));
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) < notice.width());
    QCOMPARE(notice.size(), QSize(900, 25));

    // A sentence a little longer than the usual window widens it and is read whole.
    const QString hint = QStringLiteral("Повторен печат на фактурата можете да направите от справка фактури");
    notice.showMessage(hint, 0);
    // The same notice is reused at its full 900 pixels, so this part also shows that it narrows
    // again for a shorter text.
    QCOMPARE(panel->text(), hint);
    QVERIFY(notice.width() >= 473);
    QVERIFY(notice.width() < 900);
    QCOMPARE(notice.height(), 25);
}

QTEST_MAIN(TestFmMess)
#include "test_fmmess.moc"
