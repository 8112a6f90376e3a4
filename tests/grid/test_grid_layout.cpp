/*
 * Writes a GridLayoutState to bytes, reads it back and expects an equal state, then feeds
 * fromBytes a table of damaged inputs that must each give an empty optional. The damaged inputs
 * are either a good layout that was altered or streams put together by hand, field by field.
 */
#include "grid/GridLayoutState.h"

#include <QDataStream>
#include <QIODevice>
#include <QTest>

#include <functional>

// The stored form of a column layout. A layout comes back from the settings file
// as it was written, or not at all: a damaged one must never half apply.
class TestGridLayout : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void unreadableLayoutsAreRefused_data();
    void unreadableLayoutsAreRefused();
};

namespace {

// The entries differ in each number and both flags occur, so swapped fields or a lost order would
// break the comparison.
GridLayoutState sample()
{
    GridLayoutState state;
    state.columns = { { QStringLiteral("idPor"), 2, 80, true }, { QStringLiteral("clientNames"), 0, 210, true },
        { QStringLiteral("suma"), 1, 95, false } };
    state.sort = { { QStringLiteral("suma"), true }, { QStringLiteral("clientNames"), false } };
    return state;
}

// Fixes the stream version, so the hand-made bytes do not change with the Qt release in use.
QByteArray written(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    write(out);
    return bytes;
}

} // namespace

void TestGridLayout::roundTrip()
{
    const GridLayoutState state = sample();
    const std::optional<GridLayoutState> back = GridLayoutState::fromBytes(state.toBytes());
    QVERIFY(back.has_value());
    QCOMPARE(*back, state);

    const std::optional<GridLayoutState> empty = GridLayoutState::fromBytes(GridLayoutState().toBytes());
    // A layout without columns is valid; only missing bytes are refused.
    QVERIFY(empty.has_value());
    QVERIFY(empty->columns.isEmpty());
}

void TestGridLayout::unreadableLayoutsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = sample().toBytes();
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("text") << QByteArray("idPor=80;suma=95");
    QTest::newRow("cut short") << good.left(good.size() - 3);
    QTest::newRow("trailing bytes") << good + QByteArray("\x01", 1);
    QTest::newRow("another program's header state") << QByteArray::fromHex("000000ff00000000000000010000");
    // Both counts are zero, so the version number alone is the reason to refuse.
    QTest::newRow("a later version") << written(
        [](QDataStream &out) { out << quint32(0x51474C31) << quint16(2) << qint32(0) << qint32(0); });
    QTest::newRow("a negative count") << written(
        [](QDataStream &out) { out << quint32(0x51474C31) << quint16(1) << qint32(-1); });
    // The count promises far more entries than there are bytes, so it must not be taken at its
    // word.
    QTest::newRow("a huge count") << written(
        [](QDataStream &out) { out << quint32(0x51474C31) << quint16(1) << qint32(50000000); });
    // One complete column and no sort entries: apart from the width of -20 nothing is wrong.
    QTest::newRow("a negative width") << written([](QDataStream &out) {
        out << quint32(0x51474C31) << quint16(1) << qint32(1) << QStringLiteral("suma") << qint32(0) << qint32(-20)
            << true << qint32(0);
    });
    QTest::newRow("a column without a name") << written([](QDataStream &out) {
        out << quint32(0x51474C31) << quint16(1) << qint32(1) << QString() << qint32(0) << qint32(80) << true
            << qint32(0);
    });
}

void TestGridLayout::unreadableLayoutsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!GridLayoutState::fromBytes(bytes).has_value());
}

QTEST_GUILESS_MAIN(TestGridLayout)
#include "test_grid_layout.moc"
