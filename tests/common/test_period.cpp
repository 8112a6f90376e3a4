/*
 * Checks how a from/to pair of dates is corrected after the operator changes one of them. Each row
 * names a rule, the end that was changed, both dates as left by the operator and both dates
 * expected back. One test passes them to Period::afterChange together with a fixed "today", so the
 * results do not depend on the clock. The three rules differ in which date gives way, which ones
 * are limited to today and what an emptied date means.
 */
#include "common/Period.h"

#include <QTest>

// Lets Qt Test keep these enums in QVariant columns. The macro has to stand outside any namespace
// and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(Period::Rule)
Q_DECLARE_METATYPE(Period::End)

using Period::End;
using Period::Rule;

class TestPeriod : public QObject {
    Q_OBJECT

private slots:
    void afterChange_data();
    void afterChange();
};

void TestPeriod::afterChange_data()
{
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<End>("changed");
    QTest::addColumn<QDate>("from"); // as the operator left them
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("expectFrom");
    QTest::addColumn<QDate>("expectTo");

    // In rising order: d1, d5, d10, today, future. Each row's outcome follows from this order
    // alone, and today must stay the same date that afterChange() passes in.
    const QDate d1(2026, 12, 1), d5(2026, 12, 5), d10(2026, 12, 10), today(2026, 12, 15);
    // none is a null QDate and stands for an empty field. It sorts before every real date, so
    // comparing without a check would take an empty second date for one that lies before the
    // first.
    const QDate future(2027, 1, 5), none;

    // The registers: the changed date gives way; only the second one stops at today.
    const Rule gives = Rule::ChangedGivesWay;
    // The changed date is the one corrected: from was set to the 10th, to is the 5th, so from
    // falls back to the 5th and to is left alone.
    QTest::newRow("register: first after the second snaps back") << gives << End::From << d10 << d5 << d5 << d5;
    QTest::newRow("register: first inside the period") << gives << End::From << d5 << d10 << d5 << d10;
    QTest::newRow("register: first may lie after today if the second does")
        << gives << End::From << future << future << future << future;
    QTest::newRow("register: second in the future is today") << gives << End::To << d1 << future << d1 << today;
    QTest::newRow("register: second before the first is the first") << gives << End::To << d10 << d5 << d10 << d10;
    QTest::newRow("register: second equal to the first") << gives << End::To << d5 << d5 << d5 << d5;
    QTest::newRow("register: second today") << gives << End::To << d1 << today << d1 << today;
    // The first is checked after today's limit, so it wins over it.
    QTest::newRow("register: second in the future, first after today")
        << gives << End::To << future << future.addDays(3) << future << future;
    QTest::newRow("register: empty second is no limit for the first")
        << gives << End::From << d10 << none << d10 << none;
    QTest::newRow("register: empty first is no limit for the second") << gives << End::To << none << d5 << none << d5;

    // The account: both dates stop at today, the other date follows.
    const Rule follows = Rule::OtherFollows;
    QTest::newRow("account: second in the future is today") << follows << End::To << d1 << future << d1 << today;
    QTest::newRow("account: second before the first pulls the first back")
        << follows << End::To << d10 << d5 << d5 << d5;
    QTest::newRow("account: second inside the period") << follows << End::To << d1 << d10 << d1 << d10;
    QTest::newRow("account: first after the second pulls the second along")
        << follows << End::From << d10 << d5 << d10 << d10;
    // Two steps in order: from is cut from 5 January to 15 December, and to, still on the 10th, is
    // now before it and moves to the 15th as well.
    QTest::newRow("account: first in the future is today, the second follows")
        << follows << End::From << future << d10 << today << today;
    QTest::newRow("account: first inside the period") << follows << End::From << d5 << d10 << d5 << d10;
    QTest::newRow("account: emptied first applies no rule") << follows << End::From << none << d10 << none << d10;
    // Clearing one date leaves the other as it is, even when it lies after today; the limit
    // applies to the date that was changed.
    QTest::newRow("account: emptied second applies no rule") << follows << End::To << future << none << future << none;
    QTest::newRow("account: first with an empty second") << follows << End::From << future << none << today << none;
    QTest::newRow("account: second in the future with an empty first")
        << follows << End::To << none << future << none << today;

    // The invoice register: the first stops at today and takes the second along;
    // the second may lie ahead and an emptied one is today.
    const Rule invoices = Rule::FirstNotAfterToday;
    QTest::newRow("invoices: first in the future is today, the second follows")
        << invoices << End::From << future << d10 << today << today;
    QTest::newRow("invoices: first after the second pulls the second along")
        << invoices << End::From << d10 << d5 << d10 << d10;
    QTest::newRow("invoices: second in the future stays") << invoices << End::To << d1 << future << d1 << future;
    QTest::newRow("invoices: second before the first pulls the first back")
        << invoices << End::To << d10 << d5 << d5 << d5;
    QTest::newRow("invoices: emptied second is today") << invoices << End::To << d1 << none << d1 << today;
    // The empty second date is first replaced by 15 December; from, on 5 January, is then later
    // than it and is pulled back to the same day.
    QTest::newRow("invoices: emptied second is today, the first gives way")
        << invoices << End::To << future << none << today << today;
}

void TestPeriod::afterChange()
{
    QFETCH(Rule, rule);
    QFETCH(End, changed);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, expectFrom);
    QFETCH(QDate, expectTo);

    // This date must equal today in the data function, or the rows that expect the limit would
    // fail.
    const Period::Dates after = Period::afterChange(rule, changed, { from, to }, QDate(2026, 12, 15));
    QCOMPARE(after.from, expectFrom);
    QCOMPARE(after.to, expectTo);
}

QTEST_GUILESS_MAIN(TestPeriod)
#include "test_period.moc"
