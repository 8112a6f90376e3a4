/*
 * Checks the rules around an archive: which files go in and in what order, the last invoice number
 * in its manifest, its dated name, the deletion of old archives and the status shown to the user.
 * Qt Test runs the private slots one by one; where a slot has a twin ending in _data, the twin
 * fills a table first and the slot then runs once per row. Slots that need files make their own
 * temporary folder, so no state passes from one to another.
 */
#include "Fixtures.h"
#include "archive/ArchiveRules.h"
#include "archive/ArchiveStatus.h"
#include "archive/ArchiveWriter.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestArchiveRules : public QObject {
    Q_OBJECT

private slots:
    // The database first, then the data folder's files in their order; the
    // export protocol's template and other files stay out.
    void fileListInOrder()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + QLatin1Char('/');
        for (const char *name : { "shop.mdb", "invoice_template.html", "serv_export.html", "logo.jpg.backup",
                 "serv_order.html", "consignation.html", "notes.txt" })
            QVERIFY(Fixtures::writeFile(data + QString::fromLatin1(name), "x"));
        // The expected order is neither alphabetical nor the order of writing: the invoice
        // template was written second yet comes fourth. QCOMPARE on lists checks order as well as
        // content, so serv_export.html or notes.txt slipping in would fail too.
        const QStringList expected = { data + "shop.mdb", data + "consignation.html", data + "serv_order.html",
            data + "invoice_template.html", data + "logo.jpg.backup" };
        QCOMPARE(ArchiveRules::fileList(data + "shop.mdb"), expected);
        // A database that does not exist gives an empty list, although the other data files are
        // there beside the path.
        QVERIFY(ArchiveRules::fileList(data + "missing.mdb").isEmpty());
    }

    void lastInvoiceInTheManifest_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<qlonglong>("last");
        FileIdentity database;
        database.name = "shop.mdb";
        database.originalPath = "/home/shop/data/shop.mdb";
        database.size = 4096;
        database.sha256 = QByteArray(32, '\x5a');
        database.modified = QDateTime(QDate(2026, 12, 16), QTime(17, 5), Qt::UTC);
        // A file named like the line still has the five fields of a file.
        FileIdentity namedLikeIt = database;
        namedLikeIt.name = "Last issued invoice number";
        // The LL suffix is needed: the type of a row's value must match its column, and a plain 57
        // would be an int, not a qlonglong.
        QTest::newRow("this version") << ArchiveWriter::manifest({ database }, 57) << 57LL;
        // Without the second argument the manifest names no invoice, which reads back as 0.
        QTest::newRow("an earlier version") << ArchiveWriter::manifest({ database }) << 0LL;
        QTest::newRow("a file of the same name") << ArchiveWriter::manifest({ namedLikeIt }) << 0LL;
        // Text that is no number gives 0 as well, so a caller cannot tell it from a missing line.
        QTest::newRow("not a number") << QByteArray("Service bases\nLast issued invoice number\tmany\n") << 0LL;
        // Splitting at LF alone leaves a CR behind the 12; it must not spoil the number.
        QTest::newRow("written with CR LF")
            << QByteArray("Service bases\r\nLast issued invoice number\t12\r\n") << 12LL;
    }

    // The manifest carries the last invoice number issued in a line of its
    // own after the files; an archive without it names none.
    void lastInvoiceInTheManifest()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(qlonglong, last);
        QVERIFY(manifest.startsWith("Service bases"));
        QCOMPARE(ArchiveWriter::lastInvoiceIn(manifest), last);
    }

    void olderArchiveText_data()
    {
        QTest::addColumn<qlonglong>("archiveLast");
        QTest::addColumn<QString>("text");
        QTest::newRow("invoices in the archive")
            << 50LL
            << "Архивът е отпреди последната издадена фактура: последната фактура в него е № 0000000050, а "
               "последната издадена е № 0000000057.\rФактурите след № 0000000050 няма да са в базата данни, но "
               "номерата им остават заети.\rНовите фактури ще продължат след № 0000000057.\r\rЖелаете ли да "
               "продължите възстановяването?";
        // Zero selects a wording of its own instead of printing № 0000000000. Other numbers are
        // padded to ten digits, as 57 becomes 0000000057.
        QTest::newRow("none in the archive")
            << 0LL
            << "В архива няма фактури, а последната издадена е № 0000000057.\rНомерата на издадените фактури "
               "остават заети.\rНовите фактури ще продължат след № 0000000057.\r\rЖелаете ли да продължите "
               "възстановяването?";
    }

    void olderArchiveText()
    {
        QFETCH(qlonglong, archiveLast);
        QFETCH(QString, text);
        QCOMPARE(ArchiveRules::olderArchiveText(archiveLast, 57), text);
    }

    void datedName()
    {
        // Month, day, hour and minute are padded to two digits, so names sorted as text are also
        // sorted by time. The cleanup, which drops the smallest name, depends on this.
        QCOMPARE(
            ArchiveRules::datedName(QDateTime(QDate(2026, 3, 7), QTime(9, 5))), QStringLiteral("2026.03.07 09-05.srv"));
    }

    void interval_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("minutes");
        // In rows 0 to 2 the previous value differs from the expected one, so handing back the
        // previous value would fail. An index outside 0 to 2 keeps the previous minutes.
        QTest::newRow("0: a quarter of an hour") << 0 << 30 << 15;
        QTest::newRow("1: half an hour") << 1 << 60 << 30;
        QTest::newRow("2: an hour") << 2 << 15 << 60;
        QTest::newRow("3: as it was") << 3 << 15 << 15;
        QTest::newRow("-1: as it was") << -1 << 60 << 60;
    }

    void interval()
    {
        QFETCH(int, index);
        QFETCH(int, previous);
        QFETCH(int, minutes);
        QCOMPARE(ArchiveRules::intervalMinutes(index, previous), minutes);
    }

    // 51 dated archives: the smallest name goes, and nothing else does.
    void cleanupKeepsFifty()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // Starting just before midnight on New Year's Eve puts the first name in 2025 and the
        // second, 2026.01.01 00-05, in the next year, so the order is tested across day, month and
        // year. Names go down to the minute only; the steps of 15 minutes keep all 51 distinct.
        QDateTime moment(QDate(2025, 12, 31), QTime(23, 50));
        for (int i = 0; i < 51; ++i)
            QVERIFY(Fixtures::writeFile(folder + ArchiveRules::datedName(moment.addSecs(60 * 15 * i)), "a"));
        // One of these ends in .srv without starting with 20, another starts with 20 without
        // ending in .srv. Neither may be counted towards the fifty or deleted.
        for (const QString &other : { ArchiveRules::OnExitName, ArchiveRules::OnExitBackupName,
                 QStringLiteral("мой архив.srv"), QStringLiteral("2026 notes.txt") })
            QVERIFY(Fixtures::writeFile(folder + other, "b"));

        // The result holds bare file names of what was deleted, not full paths.
        QCOMPARE(ArchiveRules::removeOldArchives(folder), QStringList { "2025.12.31 23-50.srv" });
        QCOMPARE(QDir(folder).entryList({ "20*.srv" }, QDir::Files).size(), 50);
        QVERIFY(QFile::exists(folder + ArchiveRules::OnExitName));
        QVERIFY(QFile::exists(folder + ArchiveRules::OnExitBackupName));
        QVERIFY(QFile::exists(folder + "мой архив.srv"));
        // With exactly fifty left a second run deletes nothing, and a missing folder gives an
        // empty list.
        QVERIFY(ArchiveRules::removeOldArchives(folder).isEmpty());
        QVERIFY(ArchiveRules::removeOldArchives(folder + "missing/").isEmpty());
    }

    void targetThatIsArchived()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(data);
        QVERIFY(Fixtures::writeFile(data + "shop.mdb", "x"));
        QVERIFY(QFile::link(data, dir.path() + "/link"));
        const QStringList files = ArchiveRules::fileList(data + "shop.mdb");
        QVERIFY(ArchiveRules::isArchivedFile(data + "shop.mdb", files));
        // The same file reached through a link or through ".." has a different path text, so
        // comparing strings alone would miss it.
        QVERIFY(ArchiveRules::isArchivedFile(dir.path() + "/link/shop.mdb", files));
        QVERIFY(ArchiveRules::isArchivedFile(data + "../data/shop.mdb", files));
        QVERIFY(!ArchiveRules::isArchivedFile(data + "shop.srv", files));
    }

    void statusLine_data()
    {
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("detail");
        QTest::newRow("none yet") << ""
                                  << ""
                                  << "Последен архив: няма" << false << "Последен архив: няма";
        QTest::newRow("made") << "2026-12-16T14:30:00"
                              << ""
                              << "Последен архив: 16.12.2026 14:30" << false << "Последен архив: 16.12.2026 14:30";
        QTest::newRow("failed after it") << "2026-12-16T14:30:00"
                                         << "2026-12-16T15:00:00"
                                         << "Последен архив: 16.12.2026 14:30 – архивът не може да се запише" << true
                                         << "Неуспешен опит за архив на 16.12.2026 15:00: архивът не може да се запише";
        // The slot records the success first and the failure second, so here the older failure of
        // 15:00 is written after the success of 15:30. The times decide, not the order of the
        // calls.
        QTest::newRow("made after a failure")
            << "2026-12-16T15:30:00"
            << "2026-12-16T15:00:00"
            << "Последен архив: 16.12.2026 15:30" << false << "Последен архив: 16.12.2026 15:30";
        QTest::newRow("never made") << ""
                                    << "2026-12-16T15:00:00"
                                    << "Последен архив: няма – архивът не може да се запише" << true
                                    << "Неуспешен опит за архив на 16.12.2026 15:00: архивът не може да се запише";
    }

    void statusLine()
    {
        QFETCH(QString, success);
        QFETCH(QString, failure);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        SettingsStore store(dir.filePath("settings.ini"));
        // An empty string in a row means that the event never happened, so nothing is recorded for
        // it.
        if (!success.isEmpty())
            ArchiveStatus::recordSuccess(store, QDateTime::fromString(success, Qt::ISODate));
        if (!failure.isEmpty())
            ArchiveStatus::recordFailure(
                store, QDateTime::fromString(failure, Qt::ISODate), "архивът не може да се запише");
        // Read back from the file, as the next start finds it.
        SettingsStore again(dir.filePath("settings.ini"));
        const ArchiveStatus::Line line = ArchiveStatus::line(again);
        QCOMPARE(line.text, text);
        QCOMPARE(line.failed, failed);
        QCOMPARE(line.detail, detail);
    }
};

// Provides a main without a GUI, so no display is needed. The moc file must be included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestArchiveRules)
#include "test_archive_rules.moc"
