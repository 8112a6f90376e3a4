/*
 * Checks that the clock stands still at a pinned moment and follows the system time again once
 * released.
 */
#include "common/Clock.h"

#include <QTest>

class TestClock : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }
    void pinnedClockStandsStill();
    void unpinnedClockFollowsTheSystem_data();
    void unpinnedClockFollowsTheSystem();
};

void TestClock::pinnedClockStandsStill()
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 30));
    // Lets real time move on, so a clock that merely started from the pinned moment would fail.
    Clock::set(fixed);
    QTest::qWait(20);

    QCOMPARE(Clock::today(), fixed.date());
    QCOMPARE(Clock::time(), fixed.time());
    QCOMPARE(Clock::now(), fixed);
}

void TestClock::unpinnedClockFollowsTheSystem_data()
{
    QTest::addColumn<bool>("byReset");

    QTest::newRow("reset") << true;
    // Pinning an invalid moment has to release the clock just as reset does.
    QTest::newRow("set to an invalid moment") << false;
}

void TestClock::unpinnedClockFollowsTheSystem()
{
    QFETCH(bool, byReset);
    Clock::set(QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    if (byReset)
        Clock::reset();
    else
        Clock::set(QDateTime());

    // The clock is read between two system readings, so no tolerance is needed, and the date check
    // holds even across midnight.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    const QDate today = Clock::today();
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(before <= now && now <= after);
    QVERIFY(before.date() <= today && today <= after.date());
}

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
