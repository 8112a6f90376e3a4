/*
 * Checks how a picture's width and height alone decide whether a logo is placed, on which side and
 * at what size. placement_data() fills a table of cases, and QtTest calls placement() once for
 * each row, which asks LogoPlacement::forPicture() and compares the answer. A refused picture
 * comes back as an empty optional.
 */
#include "settings/LogoPlacement.h"

#include <QTest>

// Where a chosen picture goes and how big: by its proportion alone.
class TestLogoPlacement : public QObject {
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("scaledWidth");
        QTest::addColumn<int>("scaledHeight");
        QTest::newRow("wide, ratio 3: on top") << 300 << 100 << true << false << 120 << 40;
        QTest::newRow("square: to the left") << 100 << 100 << true << true << 85 << 85;
        QTest::newRow("tall: to the left, narrow") << 100 << 400 << true << true << 21 << 85;
        // The limit itself still goes left: 150 / 100 = 1.5, and 85 * 1.5 = 127.5 rounds up to
        // 128.
        QTest::newRow("ratio exactly 1.5: to the left") << 150 << 100 << true << true << 128 << 85;
        QTest::newRow("just over 1.5: on top") << 151 << 100 << true << false << 60 << 40;
        QTest::newRow("rounded to whole pixels") << 333 << 200 << true << false << 67 << 40;
        QTest::newRow("very tall: one pixel at least") << 1 << 1000 << true << true << 1 << 85;
        QTest::newRow("no height") << 100 << 0 << false << false << 0 << 0;
        QTest::newRow("no width") << 0 << 100 << false << false << 0 << 0;
        // Ratio 2000 at height 40 would need a width of 80000, beyond the 65535 pixels a JPEG side
        // can hold.
        QTest::newRow("too long for a JPEG once scaled") << 100000 << 50 << false << false << 0 << 0;
    }

    void placement()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, placed);
        QFETCH(bool, left);
        QFETCH(int, scaledWidth);
        QFETCH(int, scaledHeight);
        const auto p = LogoPlacement::forPicture(width, height);
        QCOMPARE(p.has_value(), placed);
        // An empty optional must not be dereferenced, so refused rows end here and their last
        // three columns are fillers.
        if (!p)
            return;
        QCOMPARE(p->alignLeft, left);
        QCOMPARE(p->width, scaledWidth);
        QCOMPARE(p->height, scaledHeight);
    }
};

QTEST_GUILESS_MAIN(TestLogoPlacement)
#include "test_logo_placement.moc"
