// A failed archive says why: the reason comes from what failed (the folder,
// the disk, a file of the list) and reaches the operator as the message's
// second line.
#include "Fixtures.h"
#include "WindowFixture.h"
#include "archive/ArchiveFailure.h"
#include "archive/ArchiveWriter.h"
#include "archive/srArhiv.h"
#include "common/Clock.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "widgets/fmMess.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

const QString Failed = QStringLiteral("Грешка при архивирането. Опитайте отново");
const QString FolderNotWritable = QStringLiteral("Папката за архивите не позволява запис.");
const QString DiskFull = QStringLiteral("Няма достатъчно свободно място на диска.");
const QString TooLarge = QStringLiteral("Дискът за архивите не приема толкова голям файл.");
const QString DatabaseUnreadable = QStringLiteral("Файлът на базата данни не може да бъде прочетен.");

// Files written by this process may grow to `bytes` and no further while it
// lives: a write beyond fails as it does on a file system that takes no larger
// file. The signal that would end the process is ignored for that time.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_old { };
    void (*m_handler)(int) = nullptr;
};

} // namespace

class TestArchiveFailures : public QObject {
    Q_OBJECT

    WindowFixture m_fx;

    // What goes wrong in each case; the target is in `archives` unless the
    // case puts it elsewhere.
    enum Case { TargetUnderAFile, DatabaseGone, DatabaseIsAFolder, LogoIsAFolder, FileTooLarge };

    struct Planted {
        QString target;
        QList<FileIdentity> files;
    };

    Planted plant(int which)
    {
        Planted p;
        const QString archives = m_fx.fresh("archives");
        p.target = archives + "2026.12.16 17-05.srv";
        QString database = m_fx.databasePath();
        QString logo = m_fx.data() + "logo.jpg";
        Fixtures::writeFile(logo, "a logo");
        switch (which) {
        case TargetUnderAFile:
            // The archive folder is a file: a write is refused whoever runs the test.
            Fixtures::writeFile(m_fx.root() + "plain file", "not a folder");
            p.target = m_fx.root() + "plain file/2026.12.16 17-05.srv";
            break;
        case DatabaseGone:
            database = m_fx.fresh("gone") + "shop.mdb";
            break;
        case DatabaseIsAFolder:
            database = m_fx.fresh("folder") + "shop.mdb";
            QDir().mkpath(database);
            break;
        case LogoIsAFolder:
            QFile::remove(logo);
            QDir().mkpath(logo);
            break;
        case FileTooLarge:
            break;
        }
        p.files << FileIdentity::of(database) << FileIdentity::of(logo);
        p.files.first().name = QStringLiteral("shop.mdb");
        return p;
    }

private slots:
    void init() { QVERIFY(m_fx.init()); }
    void cleanup()
    {
        CurrentSettings::current() = CurrentSettings();
        Clock::reset();
        m_fx.cleanup();
    }

    void writerSaysWhy_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the archive folder is a file") << int(TargetUnderAFile) << FolderNotWritable;
        QTest::newRow("the database is gone") << int(DatabaseGone) << DatabaseUnreadable;
        QTest::newRow("the database is a folder") << int(DatabaseIsAFolder) << DatabaseUnreadable;
        QTest::newRow("the logo is a folder")
            << int(LogoIsAFolder) << QStringLiteral("Файлът „logo.jpg“ не може да бъде прочетен.");
        QTest::newRow("the disk takes no file that large") << int(FileTooLarge) << TooLarge;
    }

    void writerSaysWhy()
    {
        QFETCH(int, which);
        QFETCH(QString, reason);
        const Planted p = plant(which);
        ArchiveWriter::Result result;
        if (which == FileTooLarge) {
            // Past the identity list, inside the database.
            const FileSizeLimit limit(QFileInfo(m_fx.databasePath()).size() / 2);
            result = ArchiveWriter::write(p.target, p.files);
        } else {
            result = ArchiveWriter::write(p.target, p.files);
        }
        QVERIFY(!result.written);
        QCOMPARE(result.failure.text(), reason);
        // Nothing of the failed archive is left beside it.
        const QString folder = QFileInfo(p.target).absolutePath();
        if (QFileInfo(folder).isDir())
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // What the system answers a write, as no test here can fill a disk.
    void systemErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no space") << ENOSPC << DiskFull;
        QTest::newRow("over the quota") << EDQUOT << DiskFull;
        QTest::newRow("file too large") << EFBIG << TooLarge;
        QTest::newRow("no permission") << EACCES << FolderNotWritable;
        QTest::newRow("read-only mount") << EROFS << FolderNotWritable;
        QTest::newRow("a file on the way") << ENOTDIR << FolderNotWritable;
        QTest::newRow("anything else") << EIO << QStringLiteral("Архивът не може да бъде записан докрай.");
    }

    void systemErrors()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(ArchiveFailure::ofWriting(error).text(), reason);
    }

    // The manual archive: the error box carries the reason below its own text.
    void manualArchiveSaysWhy_data()
    {
        QTest::addColumn<bool>("underAFile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("chosen folder is a file") << true << FolderNotWritable;
        QTest::newRow("the disk takes no file that large") << false << TooLarge;
    }

    void manualArchiveSaysWhy()
    {
        QFETCH(bool, underAFile);
        QFETCH(QString, reason);
        SettingsStore settings(m_fx.root() + "settings.ini");
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eDirArch = m_fx.fresh("archives");
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(17, 5)));
        QWidget main;
        fmMess notice;
        int reopened = 0;
        srArhiv::Hooks hooks;
        hooks.reopenStore = [&] {
            ++reopened;
            m_fx.db().open(m_fx.databasePath(), DatabaseKey::builtIn());
            return true;
        };
        hooks.workFolder = m_fx.work();
        srArhiv window(m_fx.db(), settings, notice, &main, hooks);

        QString target = m_fx.root() + "archives/2026.12.16 17-05.srv";
        if (underAFile) {
            QVERIFY(Fixtures::writeFile(m_fx.root() + "plain file", "not a folder"));
            target = m_fx.root() + "plain file/архив.srv";
        }
        m_fx.prompt()->choose(target);
        {
            const FileSizeLimit limit(underAFile ? RLIM_INFINITY : QFileInfo(m_fx.databasePath()).size() / 2);
            window.createArchive();
        }
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Error);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_fx.prompt()->last().text, Failed + QLatin1Char('\r') + reason);
        QVERIFY(!window.busy());
        QCOMPARE(reopened, 1);
        QVERIFY(m_fx.db().isOpen());
        QVERIFY(!QFileInfo::exists(target));
    }
};

QTEST_MAIN(TestArchiveFailures)

#include "test_archive_failures.moc"
