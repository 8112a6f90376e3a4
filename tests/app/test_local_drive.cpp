/*
 * Feeds a made-up mount table to the file system lookup, then checks which type names count as
 * network ones and what holds on the machine running the test.
 */
#include "app/LocalDrive.h"

#include <QTest>

class TestLocalDrive : public QObject {
    Q_OBJECT

private slots:
    void fileSystemOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("root") << "/opt/quillmar"
                              << "ext4";
        QTest::newRow("nfs share") << "/mnt/shop/quillmar"
                                   << "nfs4";
        QTest::newRow("mount point itself") << "/mnt/shop"
                                            << "nfs4";
        // Shares its first characters with /mnt/shop but is not below it, so the root's ext4
        // answers.
        QTest::newRow("prefix is not a parent") << "/mnt/shopping/x"
                                                << "ext4";
        // The table writes the blank as \040, which has to be decoded before the paths are
        // compared.
        QTest::newRow("escaped blank") << "/media/my disk/q"
                                       << "vfat";
        // /srv/data is mounted twice; the later cifs line covers the ext4 one.
        QTest::newRow("over-mounted") << "/srv/data/q"
                                      << "cifs";
        QTest::newRow("sshfs") << "/home/u/remote/q"
                               << "fuse.sshfs";
    }

    void fileSystemOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        // In each line the fifth field is the mount point and the first word after the lone hyphen
        // the type.
        const QString mountInfo
            = QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "40 22 0:50 / /mnt/shop rw,relatime shared:20 - nfs4 server:/export rw,vers=4.2\n"
                             "41 22 8:17 / /media/my\\040disk rw - vfat /dev/sdb1 rw\n"
                             "42 22 8:2 / /srv/data rw - ext4 /dev/sda2 rw\n"
                             "43 42 0:60 / /srv/data rw - cifs //nas/data rw\n"
                             "44 22 0:61 / /home/u/remote rw,nosuid - fuse.sshfs u@host: rw\n");
        QCOMPARE(LocalDrive::fileSystemOf(path, mountInfo), type);
    }

    void networkTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("network");
        for (const char *t : { "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "fuse.sshfs" })
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        // An empty type, when nothing is known, counts as not network; its row needs a name of its
        // own.
        for (const char *t : { "ext4", "xfs", "btrfs", "tmpfs", "overlay", "vfat", "fuse.ntfs-3g", "" })
            QTest::newRow(t[0] ? t : "unknown") << QString::fromLatin1(t) << false;
    }

    void networkTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, network);
        QCOMPARE(LocalDrive::isNetworkFileSystem(type), network);
    }

    void thisMachineRunsLocally()
    {
        QVERIFY(LocalDrive::isLocal(QStringLiteral(QUILLMAR_PROGRAM_DIR)));
        // A mount table that cannot be read must still give local.
        QVERIFY(LocalDrive::isLocal(QStringLiteral("/"), QStringLiteral("/nonexistent/mountinfo")));
    }
};

QTEST_GUILESS_MAIN(TestLocalDrive)
#include "test_local_drive.moc"
