/*
 * Runs the settings window against a database, an ini file and picture files that are made anew
 * for each test. init() prepares them, window() builds the window with a reload callback that
 * refreshes the global CurrentSettings, and the tests then work its widgets by object name.
 * Results are checked in up to three places: the widgets, the boxes recorded by the scripted
 * prompt, and what was stored. Answers and chosen paths have to be queued before the action that
 * asks for them, because the question is asked while that action is still running.
 */
#include "Fixtures.h"
#include "app/LogoFile.h"
#include "app/frmNastr.h"
#include "archive/ArchiveStatus.h"
#include "common/Clock.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/ShopRecord.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

// "Настройки на програмата" driven as the operator uses it: a real database,
// a real settings file read back by QSettings, real JPEG files.
class TestSettingsWindow : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Held by pointer so that init() can make a new one per test and a test can put another in its
    // place. The window keeps a reference to the store, so any exchange must come before window()
    // is called.
    std::unique_ptr<SettingsStore> m_store;
    Folders m_folders;
    // Counts runs of the reload callback, which tells a save that loaded again from one that
    // stopped early.
    int m_reloads = 0;

    std::unique_ptr<frmNastr> window()
    {
        // The callback works on the same database and store as the window, so CurrentSettings
        // shows what has really been saved. The window already runs it once while being built:
        // m_reloads is 1 when window() returns.
        auto w = std::make_unique<frmNastr>(m_fx.db(), *m_store, [this] {
            ++m_reloads;
            CurrentSettings::current() = CurrentSettings::load(m_fx.db(), *m_store, m_folders, m_fx.data(), QString());
        });
        // Takes the place of the machine's own mount table, so which folders count as network
        // shares depends on init() and not on the computer running the test.
        w->setMountInfoFile(m_fx.root() + QStringLiteral("mountinfo"));
        w->setWorkFolder(m_fx.work());
        return w;
    }

    // These three find a widget by its object name, so renaming one in the window breaks the tests
    // at run time and not at compile time.
    static QLineEdit *edit(const frmNastr &w, const char *name) { return WindowFixture::control<QLineEdit>(w, name); }
    static QPushButton *button(const frmNastr &w, const char *name)
    {
        return WindowFixture::control<QPushButton>(w, name);
    }
    static QCheckBox *box(const frmNastr &w, const char *name) { return WindowFixture::control<QCheckBox>(w, name); }

    static void fillShop(frmNastr &w)
    {
        // The blanks around the name are deliberate: shopStored() and shopRefusals() expect them
        // to be trimmed. The VAT box is not touched here; a test that needs it sets it itself.
        edit(w, "eShopName")->setText(QStringLiteral(" Техномаг "));
        edit(w, "eShopAdres")->setText(QStringLiteral("Варна, 052 600 600"));
        edit(w, "eFirm")->setText(QStringLiteral("Техномаг ООД"));
        edit(w, "eAdres")->setText(QStringLiteral("Варна, ул. Шипка 4"));
        edit(w, "eMol")->setText(QStringLiteral("Иван Петров"));
        edit(w, "eBul")->setText(QStringLiteral("103456789"));
    }

    QString raw(const QString &name)
    {
        // Values are written out before the second reader opens the file. That reader knows
        // nothing of the store's types, so a flag comes back as the text "0" or "1" and a missing
        // key as an empty string.
        m_store->sync();
        QSettings file(m_store->filePath(), QSettings::IniFormat);
        return file.value(name).toString();
    }

    QString jpeg(const QString &name, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        const QString path = m_fx.root() + name;
        // The format is named outright, so "square.JPG" and "photo.jpeg" are real JPEG files
        // whatever their suffix. An empty result means that the picture could not be saved.
        if (!picture.save(path, "JPEG"))
            return QString();
        return path;
    }

    // A small JPEG whose header claims 30000 × 30000 pixels: decoding it
    // would take 3.6 GB.
    QString hugeJpeg()
    {
        QByteArray bytes = Fixtures::readFile(jpeg(QStringLiteral("small.jpg"), 16, 16));
        // FF C0 is the marker that opens a baseline JPEG's frame header. After its two bytes come
        // two of length and one of precision, which puts the height at offset 5 and the width at
        // offset 7. The length 2 is passed explicitly so that exactly these two bytes are searched
        // for.
        const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        if (frame < 0)
            return QString();
        for (const int at : { 5, 7 }) { // height, then width, after length and precision
            // JPEG stores numbers high byte first: 30000 is 0x7530, so 0x75 is written and then
            // 0x30.
            bytes[frame + at] = char(30000 >> 8);
            bytes[frame + at + 1] = char(30000 & 0xFF);
        }
        const QString path = m_fx.root() + QStringLiteral("huge.jpg");
        return Fixtures::writeFile(path, bytes) ? path : QString();
    }

    // Lies in the same data folder that window() hands to CurrentSettings::load, so the window and
    // the tests mean the same file.
    QString logoPath() const { return m_fx.data() + QStringLiteral("logo.jpg"); }

    // Two rows in every table a reset may empty, the own service among the
    // services, and an archive folder in the settings.
    QString prepareReset()
    {
        Database &db = m_fx.db();
        // Row 0 is the shop's own service, which a reset must keep. It is added only when the
        // database does not have it yet, so that it is there exactly once.
        if (db.scalar("SELECT count(*) FROM Services WHERE id = 0").toInt() == 0)
            db.insert("Services", { { "id", 0 }, { "Name", QStringLiteral("Собствен сервиз") } });
        // The outside services get ids 11 and 12, clear of the own service's 0, and both payments
        // belong to 11. The invoices are numbered 0000000001 and 0000000002, which is why the
        // reset tests expect 2 as the last number issued.
        for (int i = 1; i <= 2; ++i) {
            db.insert("Services", { { "id", 10 + i }, { "Name", QStringLiteral("Сервиз %1").arg(i) } });
            db.insert("serv_orders", { { "idPor", i }, { "ClientNames", QStringLiteral("Иван Петров") } });
            db.insert("Payments", { { "idDost", 11 }, { "Suma", 15.0 } });
            db.insert("SndHand", { { "DogNo", i }, { "Art", QStringLiteral("Лаптоп") } });
            db.insert("Marka", { { "Marka", QStringLiteral("МАРКА %1").arg(i) } });
            db.insert("Models", { { "idMarka", i }, { "Model", QStringLiteral("Модел %1").arg(i) } });
            db.insert("FactData", { { "idFact", i }, { "FactNo", QStringLiteral("000000000%1").arg(i) } });
            db.insert("FactStocks", { { "idFact", i }, { "FactNo", QStringLiteral("000000000%1").arg(i) } });
        }
        const QString archives = m_fx.fresh(QStringLiteral("archives"));
        m_store->setString(QStringLiteral("Archives dir"), archives);
        // Freezes the time that goes into the archive's name ("2026.12.16 19-45") and into the
        // stored time of the last archive. cleanup() lets the clock run again.
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(19, 45)));
        return archives;
    }

    // Row counts read by the independent tool, in one line.
    QString rows()
    {
        // Each SELECT prints one line, and the lines are joined in table order. "1 2 2 2 0 0 0 0"
        // therefore means one service, two each of orders, payments and second-hand goods, and
        // nothing in the last four tables.
        QString script;
        for (const char *table :
            { "Services", "serv_orders", "Payments", "SndHand", "Marka", "Models", "FactData", "FactStocks" })
            script += QStringLiteral("SELECT count(*) FROM \"%1\";").arg(QString::fromLatin1(table));
        // A separate process opens the file, so it sees committed data only; a deletion still
        // inside an open transaction would not show up here.
        return Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(), script)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .join(QLatin1Char(' '));
    }

    static QStringList ticked(const frmNastr &w)
    {
        QStringList names;
        // The order of this list fixes the order of the result. Expected lists must follow it,
        // whatever order the boxes were ticked in.
        for (const char *name : { "chk1", "chk2", "chk3", "chk4", "chkFact", "chkArts" }) {
            if (box(w, name)->isChecked())
                names << QString::fromLatin1(name);
        }
        return names;
    }

    // The window after a reset, whatever its end: usable again, the progress
    // gone, the button waiting for a new change.
    static void restored(const frmNastr &w)
    {
        // A failed QVERIFY leaves only this helper and not the test that called it, which is why
        // the tests call it last.
        QVERIFY(w.isEnabled());
        // isHidden() asks whether the label itself was hidden. isVisible() would also be false
        // merely because another tab is in front.
        QVERIFY(WindowFixture::control<QLabel>(w, "lbReset")->isHidden());
        QVERIFY(WindowFixture::control<QProgressBar>(w, "pbReset")->isHidden());
        // Holds even while boxes are still ticked after a reset that failed. An answer of No to
        // the first question is different: there the button stays enabled.
        QVERIFY(!button(w, "btnReset")->isEnabled());
    }

    // The line break inside the text is a bare \r, and the comparison is exact, so the window has
    // to use the same character.
    static const inline QString FirstQuestion
        = QStringLiteral("ВНИМАНИЕ! Данните ще бъдат изтрити!\rЖелаете ли да продължите?");

private slots:
    void init()
    {
        // Comes first, because the folders and files below are made under the fixture's root.
        QVERIFY(m_fx.init());
        m_folders.documents = m_fx.root() + QStringLiteral("Documents/");
        m_store = std::make_unique<SettingsStore>(m_fx.fresh(QStringLiteral("settings")) + QStringLiteral("key.ini"));
        m_reloads = 0;
        // The current settings are global, so values loaded by the previous test are wiped here.
        CurrentSettings::current() = CurrentSettings();
        // Two mounts: the root on a local ext4 disk and /mnt/shop on NFS. A path under /mnt/shop
        // belongs to the second, and other paths fall to the first.
        QVERIFY(Fixtures::writeFile(m_fx.root() + QStringLiteral("mountinfo"),
            "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "40 22 0:50 / /mnt/shop rw,relatime shared:20 - nfs4 server:/export rw,vers=4.2\n"));
    }

    // Runs after a failed test as well, so a frozen clock does not reach the next one. The store
    // goes before the fixture clears away the folder its file is in.
    void cleanup()
    {
        Clock::reset();
        m_store.reset();
        m_fx.cleanup();
    }

    // Made with the current settings loaded; shown on the first tab with the
    // shop's name focused and nothing to save; the limits are the fields'.
    void opensOnTheFirstTab()
    {
        auto w = window();
        QCOMPARE(m_reloads, 1);
        // Moves to another tab before the first show, so that index 0 afterwards proves the show
        // itself went back to the first tab.
        w->findChild<QTabWidget *>()->setCurrentIndex(3);
        QVERIFY(WindowFixture::showActive(*w));
        QCOMPARE(w->findChild<QTabWidget *>()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), edit(*w, "eShopName"));
        for (const char *name : { "shRec", "shCancel", "cbRec", "cbCancel" })
            QVERIFY2(!button(*w, name)->isEnabled(), name);
        QCOMPARE(edit(*w, "eShopName")->maxLength(), 30);
        QCOMPARE(edit(*w, "eShopAdres")->maxLength(), 50);
        QCOMPARE(edit(*w, "eFirm")->maxLength(), 35);
        QCOMPARE(edit(*w, "eAdres")->maxLength(), 50);
        QCOMPARE(edit(*w, "eMol")->maxLength(), 35);
        QVERIFY(edit(*w, "eVat")->isReadOnly());
        // Typed key by key, because setText() would bypass an input validator. Of "12ab-3" only
        // the digits remain: "123".
        QTest::keyClicks(edit(*w, "eBul"), QStringLiteral("12ab-3"));
        QCOMPARE(edit(*w, "eBul")->text(), QStringLiteral("123"));
        // Typing in a shop field wakes that tab's save button and leaves the archive settings'
        // button alone; the two groups track their changes separately.
        QVERIFY(button(*w, "shRec")->isEnabled());
        QVERIFY(!button(*w, "cbRec")->isEnabled());
    }

    // Each show clears all six boxes, a group ticked on an earlier visit
    // included, and disables the button; a change that leaves a box ticked
    // enables it.
    void resetTabOnShow()
    {
        auto w = window();
        // Ticked while the window is not yet shown, which stands in for boxes left over from an
        // earlier visit.
        for (const char *name : { "chk1", "chk2", "chk3", "chk4", "chkFact", "chkArts" })
            box(*w, name)->setChecked(true);
        QVERIFY(WindowFixture::showActive(*w));
        QVERIFY(ticked(*w).isEmpty());
        QVERIFY(!button(*w, "btnReset")->isEnabled());
        QVERIFY(WindowFixture::control<QLabel>(*w, "lbReset")->isHidden());
        QVERIFY(WindowFixture::control<QProgressBar>(*w, "pbReset")->isHidden());
        // The tab has to be in front before its boxes can be clicked with the mouse.
        w->findChild<QTabWidget *>()->setCurrentIndex(2);
        // Aimed near the left edge, at the tick mark. A click goes to the widget's centre by
        // default, and in a wide check box that may be beyond the label, where it does not count.
        QTest::mouseClick(box(*w, "chk3"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(button(*w, "btnReset")->isEnabled());
        // Takes the only tick away again. The button follows whether any box is ticked, not
        // whether something was changed.
        QTest::mouseClick(box(*w, "chk3"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!button(*w, "btnReset")->isEnabled());
    }

    // No to the first question: nothing archived, nothing deleted, the boxes
    // and the button as they were.
    void resetAnsweredNo()
    {
        const QString archives = prepareReset();
        auto w = window();
        int closings = 0;
        // Registers that are open could show rows the reset deletes. The callback is expected once
        // here, although the answer is No.
        w->setCloseRegisters([&] { ++closings; });
        QVERIFY(WindowFixture::showActive(*w));
        const QString before = rows();
        box(*w, "chk2")->setChecked(true);
        box(*w, "chkFact")->setChecked(true);
        m_fx.prompt()->answer(Prompt::Answer::No);
        QTest::mouseClick(button(*w, "btnReset"), Qt::LeftButton);
        QCOMPARE(closings, 1);
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        const ScriptedPrompt::Call question = m_fx.prompt()->last();
        QCOMPARE(question.caption, QStringLiteral("Съобщение"));
        QCOMPARE(question.text, FirstQuestion);
        QCOMPARE(question.icon, Prompt::Icon::Question);
        // No is the default, so pressing Enter without reading does not delete anything.
        QCOMPARE(question.defaultAnswer, Prompt::Answer::No);
        // Compared with a count taken after the window was shown, so only what the reset did can
        // make a difference.
        QCOMPARE(rows(), before);
        QVERIFY(QDir(archives).isEmpty());
        QCOMPARE(ticked(*w), QStringList({ "chk2", "chkFact" }));
        QVERIFY(button(*w, "btnReset")->isEnabled());
        QVERIFY(w->isEnabled());
    }

    // Yes to both questions: the archive first, then the groups in their
    // order, each said on the status line while the bar runs from full to
    // empty, each box cleared; the own service stays.
    void resetGoesThrough()
    {
        const QString archives = prepareReset();
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        const QString archive = archives + QStringLiteral("преди нулиране 2026.12.16 19-45.srv");
        // Ticked in a different order from the one in which the groups are deleted, so the
        // progress list below shows the window's own order: services, makes and models, invoices.
        for (const char *name : { "chkFact", "chkArts", "chk1" })
            box(*w, name)->setChecked(true);
        QStringList progress;
        auto *status = WindowFixture::control<QLabel>(*w, "lbReset");
        auto *bar = WindowFixture::control<QProgressBar>(*w, "pbReset");
        // A value is noted only while the status line names a deletion, the label is not hidden
        // and the window is disabled. An entry in the list thus confirms all three at that moment,
        // and a missing entry fails the comparison below.
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (status->text().startsWith(QStringLiteral("Изтриване")) && !status->isHidden() && !w->isEnabled())
                progress << QStringLiteral("%1 %2/%3").arg(status->text()).arg(value).arg(bar->maximum());
        });
        // The first Yes answers the general warning, the second the extra question that is asked
        // because invoices are among the groups.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::Yes });
        QTest::mouseClick(button(*w, "btnReset"), Qt::LeftButton);

        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        const ScriptedPrompt::Call invoices = m_fx.prompt()->last();
        QVERIFY(invoices.text.startsWith(QStringLiteral("Издадените фактури трябва да се пазят")));
        QVERIFY(invoices.text.endsWith(QStringLiteral("Сигурни ли сте?")));
        // The question names the archive's full path, so the operator knows where the data can be
        // found before agreeing.
        QVERIFY(invoices.text.contains(archive));
        QCOMPARE(invoices.defaultAnswer, Prompt::Answer::No);
        // Services fall from three to one, and makes, models and both invoice tables to none.
        // Orders, payments and second-hand goods keep their two rows, as their boxes were not
        // ticked.
        QCOMPARE(rows(), QStringLiteral("1 2 2 2 0 0 0 0"));
        QCOMPARE(Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(), "SELECT id FROM Services;").trimmed(),
            QStringLiteral("0"));
        // QFileInfo gives size 0 for a file that does not exist, so this covers both a missing
        // archive and an empty one.
        QVERIFY(QFileInfo(archive).size() > 0);
        // The status bar's last archive is this one.
        QCOMPARE(raw(ArchiveStatus::LastArchive), QStringLiteral("2026-12-16T19:45:00"));
        // The numbers of the invoices gone stay issued: the next one is 3.
        QCOMPARE(raw(QStringLiteral("Last issued invoice number")), QStringLiteral("2"));
        // The number is kept in the database as well as in the settings file, and the two must
        // agree.
        QCOMPARE(Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(), "SELECT idFact FROM FactIssued;")
                     .trimmed(),
            QStringLiteral("2"));
        // One pair of entries per table, from 2/2 down to 0/2. Services are a single table and
        // give one pair; makes with models, and invoices with their lines, are two tables each and
        // give two.
        QCOMPARE(progress,
            QStringList({ "Изтриване на външни сервизи 2/2", "Изтриване на външни сервизи 0/2",
                "Изтриване на марки и модели на уредите 2/2", "Изтриване на марки и модели на уредите 0/2",
                "Изтриване на марки и модели на уредите 2/2", "Изтриване на марки и модели на уредите 0/2",
                "Изтриване на фактури 2/2", "Изтриване на фактури 0/2", "Изтриване на фактури 2/2",
                "Изтриване на фактури 0/2" }));
        QVERIFY(ticked(*w).isEmpty());
        restored(*w);
    }

    // No to the invoices' question: the archive is made, nothing deleted.
    void resetInvoicesAnsweredNo()
    {
        const QString archives = prepareReset();
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        const QString before = rows();
        box(*w, "chk4")->setChecked(true);
        box(*w, "chkFact")->setChecked(true);
        // Answers are used up in the order given: Yes to the general warning, No to the question
        // about invoices.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::No });
        w->resetData();
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(rows(), before);
        QCOMPARE(QDir(archives).entryList(QDir::Files),
            QStringList({ QStringLiteral("преди нулиране 2026.12.16 19-45.srv") }));
        // Group 4 has nothing to do with invoices, yet it stays too: No to the second question
        // calls off the whole reset and not just the invoices.
        QCOMPARE(ticked(*w), QStringList({ "chk4", "chkFact" }));
        restored(*w);
    }

    // An archive that cannot be made stops the reset before anything goes,
    // and the operator learns why.
    void resetWithoutArchive()
    {
        prepareReset();
        // An ordinary file stands where a parent folder would be needed, so the archive folder
        // cannot be created under any account, root included.
        QVERIFY(Fixtures::writeFile(m_fx.root() + QStringLiteral("a file"), "x"));
        m_store->setString(QStringLiteral("Archives dir"), m_fx.root() + QStringLiteral("a file/archives"));
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        const QString before = rows();
        box(*w, "chk2")->setChecked(true);
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        w->resetData();
        // The warning and then the error box. The question about invoices is not expected, as that
        // box is not ticked.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Error);
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Архивът преди нулирането не може да бъде създаден: няма папка за архиви.\r"
                           "Данните не са изтрити."));
        QCOMPARE(rows(), before);
        QCOMPARE(ticked(*w), QStringList({ "chk2" }));
        restored(*w);
    }

    // Settings that cannot be written (a folder where the file should be, so
    // that root cannot write it either): the invoices' numbers could not be
    // kept, so nothing is archived or deleted and the operator learns why.
    void resetRefusedWithoutTheMark()
    {
        const QString archives = prepareReset();
        const QString path = m_fx.fresh(QStringLiteral("unwritable")) + QStringLiteral("key.ini");
        // Makes a folder that is itself called key.ini, in the very place where the store wants
        // its file.
        QVERIFY(QDir().mkpath(path));
        // Replaced before window() is called, since the window would otherwise hold a reference to
        // a store that is gone.
        m_store = std::make_unique<SettingsStore>(path);
        // The archive folder is valid and can be read back from this store, so the refusal below
        // can only come from the settings that cannot be written.
        m_store->setString(QStringLiteral("Archives dir"), archives);
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        const QString before = rows();
        box(*w, "chk2")->setChecked(true);
        box(*w, "chkFact")->setChecked(true);
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        w->resetData();
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        const ScriptedPrompt::Call refusal = m_fx.prompt()->last();
        QCOMPARE(refusal.caption, QStringLiteral("Грешка"));
        QCOMPARE(refusal.icon, Prompt::Icon::Error);
        // The invoice number is shown padded to ten digits, so 2 becomes 0000000002, and the text
        // names the file that could not be written.
        QCOMPARE(refusal.text,
            QStringLiteral("Номерът на последната издадена фактура № 0000000002 не може да бъде записан в "
                           "настройките: %1.\rДанните не са изтрити.")
                .arg(path));
        QCOMPARE(rows(), before);
        QVERIFY(QDir(archives).isEmpty());
        QCOMPARE(ticked(*w), QStringList({ "chk2", "chkFact" }));
        restored(*w);
    }

    // The database refuses a step half-way: every table stays as it was, the
    // general error box says why, the boxes stay ticked.
    void resetErrorHalfWay()
    {
        prepareReset();
        // The trigger fires for each row to be deleted, so it depends on the payments
        // prepareReset() has added. RAISE(ABORT) fails the DELETE with this text as the engine's
        // message.
        m_fx.db().exec(
            "CREATE TRIGGER refuse BEFORE DELETE ON Payments BEGIN SELECT RAISE(ABORT, 'файлът е повреден'); END");
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        const QString before = rows();
        for (const char *name : { "chk1", "chk2", "chk3", "chk4" })
            box(*w, name)->setChecked(true);
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        // Called directly and not through a click. No exception leaves it, so the error box must
        // come from within the reset itself.
        w->resetData();
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QVERIFY(m_fx.prompt()->last().text.startsWith(QStringLiteral("Възникна неочаквана грешка.")));
        QVERIFY(m_fx.prompt()->last().text.contains(QStringLiteral("файлът е повреден")));
        QCOMPARE(rows(), before);
        // A transaction left open would hold its lock on the file and swallow later writes, so the
        // rollback must be complete and not just have restored the rows.
        QVERIFY(!m_fx.db().inTransaction());
        QCOMPARE(ticked(*w), QStringList({ "chk1", "chk2", "chk3", "chk4" }));
        restored(*w);
    }

    // Only a firm registered for VAT has a VAT number: the box fills it from
    // the identification number, and takes it away when the box is cleared.
    void bulstatLeaving_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("bulstat");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<bool>("back"); // the focus stays in the number
        // Nine digits are taken whole and thirteen by their first nine, so 1034567890012 also
        // gives BG103456789. Ten digits are not accepted, whether the firm is registered or not.
        QTest::newRow("9 digits") << true << "103456789"
                                  << "BG103456789" << false;
        QTest::newRow("13 digits") << true << "1034567890012"
                                   << "BG103456789" << false;
        QTest::newRow("10 digits") << true << "1034567890"
                                   << "" << true;
        QTest::newRow("9 digits, not registered") << false << "103456789"
                                                  << "" << false;
        QTest::newRow("10 digits, not registered") << false << "1034567890"
                                                   << "" << true;
    }

    void bulstatLeaving()
    {
        QFETCH(bool, registered);
        QFETCH(QString, bulstat);
        QFETCH(QString, vat);
        QFETCH(bool, back);
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        box(*w, "chkDDS")->setChecked(registered);
        QLineEdit *number = edit(*w, "eBul");
        number->setFocus();
        QTest::keyClicks(number, bulstat);
        // Tab moves the focus on, and leaving the field is what starts the check.
        QTest::keyClick(number, Qt::Key_Tab);
        // Gives the event loop time to run, in case the focus is sent back by a queued call and
        // not during the key press.
        QTest::qWait(20);
        QCOMPARE(edit(*w, "eVat")->text(), vat);
        QCOMPARE(QApplication::focusWidget() == number, back);
        // Leaving the field with a wrong number only brings the focus back; the error box belongs
        // to saving.
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        if (back)
            return;
        // Turns the box the other way: a registered firm loses the number at once, and an
        // unregistered one gets it from the digits already typed.
        box(*w, "chkDDS")->setChecked(!registered);
        QCOMPARE(edit(*w, "eVat")->text(), registered ? QString() : QStringLiteral("BG103456789"));
    }

    void shopRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Blanks alone count as empty, here and in the firm's address, because the values are
        // trimmed before they are checked.
        QTest::newRow("shop name") << "eShopName"
                                   << "  "
                                   << "Въведете име на магазина!";
        QTest::newRow("shop address") << "eShopAdres"
                                      << ""
                                      << "Въведете адрес на магазина!";
        QTest::newRow("firm") << "eFirm"
                              << ""
                              << "Въведете име на фирмата!";
        QTest::newRow("firm address") << "eAdres"
                                      << " "
                                      << "Въведете адрес на фирмата!";
        QTest::newRow("responsible person") << "eMol"
                                            << ""
                                            << "Въведете материално отговорно лице на фирмата!";
        // Ten and eight digits lie on either side of the accepted nine, so a mere minimum or
        // maximum length would let one of them through.
        QTest::newRow("number of 10 digits") << "eBul"
                                             << "1034567890"
                                             << "Въведете коректно БУЛСТАТ!";
        QTest::newRow("number of 8 digits") << "eBul"
                                            << "10345678"
                                            << "Въведете коректно БУЛСТАТ!";
    }

    // Refused: an error box, the input at fault selected and focused, every
    // typed value kept, nothing stored.
    void shopRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        // Fills every field correctly and then spoils one, so the message can only be about that
        // field.
        fillShop(*w);
        w->findChild<QLineEdit *>(field)->setText(value);
        // Leaves the first tab, so that index 0 after the refusal shows that the window brought
        // the faulty field into view.
        w->findChild<QTabWidget *>()->setCurrentIndex(1);
        QVERIFY(!w->saveFirm());
        QCOMPARE(m_fx.prompt()->texts(), QStringList { message });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Error);
        QCOMPARE(w->findChild<QTabWidget *>()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), field);
        // The typed values stay, but already trimmed: " Техномаг " has become "Техномаг" although
        // nothing was saved, and a name of blanks has become empty.
        QCOMPARE(edit(*w, "eShopName")->text(), field == "eShopName" ? QString() : QStringLiteral("Техномаг"));
        QCOMPARE(edit(*w, "eMol")->text(), field == "eMol" ? QString() : QStringLiteral("Иван Петров"));
        QVERIFY(button(*w, "shRec")->isEnabled());
        QCOMPARE(ShopRecord::load(m_fx.db()).shopName, QString());
    }

    // Stored trimmed, with the VAT number of the identification number, then
    // loaded again: nothing left to save.
    void shopStored()
    {
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        fillShop(*w);
        box(*w, "chkDDS")->setChecked(true);
        QTest::mouseClick(button(*w, "shRec"), Qt::LeftButton);
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        const ShopRecord r = ShopRecord::load(m_fx.db());
        QCOMPARE(r.shopName, QStringLiteral("Техномаг"));
        QCOMPARE(r.firm, QStringLiteral("Техномаг ООД"));
        QCOMPARE(r.bulstat, QStringLiteral("103456789"));
        QCOMPARE(r.vat, QStringLiteral("BG103456789"));
        QVERIFY(r.vatRegistered);
        // Shows that the reload callback ran after the store, since this copy is changed nowhere
        // else in the test.
        QCOMPARE(CurrentSettings::current().eShopName, QStringLiteral("Техномаг"));
        QCOMPARE(edit(*w, "eShopName")->text(), QStringLiteral("Техномаг"));
        QVERIFY(!button(*w, "shRec")->isEnabled());
        QVERIFY(!button(*w, "shCancel")->isEnabled());

        // "Отказ" brings back what is stored.
        edit(*w, "eFirm")->setText(QStringLiteral("Друга"));
        // The change was never stored, so the field returns to the firm saved a moment ago.
        QTest::mouseClick(button(*w, "shCancel"), Qt::LeftButton);
        QCOMPARE(edit(*w, "eFirm")->text(), QStringLiteral("Техномаг ООД"));

        // The registration dropped: the VAT number goes with it.
        box(*w, "chkDDS")->setChecked(false);
        QTest::mouseClick(button(*w, "shRec"), Qt::LeftButton);
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QCOMPARE(ShopRecord::load(m_fx.db()).vat, QString());
        QVERIFY(!ShopRecord::load(m_fx.db()).vatRegistered);
        QCOMPARE(edit(*w, "eVat")->text(), QString());
    }

    // A database that refuses: the failure goes on to the general error box
    // and the window keeps what was typed, still unsaved.
    void failedStoreKeepsTheTypedValues()
    {
        // Makes SQLite itself refuse the new row, so the error takes the same path as a real
        // database failure.
        m_fx.db().exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Shop BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        fillShop(*w);
        const int reloads = m_reloads;
        // Called directly so that the exception arrives here. From a button's click it would have
        // to pass through Qt's event handling.
        QVERIFY_THROWS_EXCEPTION(StoreError, w->saveFirm());
        // No reload may follow a failed store; it would overwrite the typed values with the old
        // ones.
        QCOMPARE(m_reloads, reloads);
        QCOMPARE(edit(*w, "eFirm")->text(), QStringLiteral("Техномаг ООД"));
        QVERIFY(button(*w, "shRec")->isEnabled());
        QCOMPARE(CurrentSettings::current().eFirm, QString());
    }

    // Incomplete firm data: a warning and the window stays. Complete data with
    // an unsaved change on either tab: it stays without a word. Clean: it
    // closes, stores the advertising text and says so after loading again.
    void closeQuery()
    {
        auto w = window();
        QSignalSpy closed(w.get(), &frmNastr::settingsClosed);
        QString advertisingAtClose;
        // Copies the text at the moment of the signal. A listener that reads CurrentSettings then
        // must find the new text, so the reload has to come before the signal.
        connect(
            w.get(), &frmNastr::settingsClosed, this, [&] { advertisingAtClose = CurrentSettings::current().advMemo; });
        QVERIFY(WindowFixture::showActive(*w));
        // With no shop data entered yet, Escape is refused like any other way of closing.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(m_fx.prompt()->texts(), QStringList { "Непълно въведени данни на фирмата!" });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Warning);
        QCOMPARE(QApplication::focusWidget(), edit(*w, "eShopName"));

        fillShop(*w);
        QVERIFY(w->saveFirm());
        edit(*w, "eShopAdres")->setText(QStringLiteral("Бургас"));
        QTest::mouseClick(button(*w, "btnExit"), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QTest::mouseClick(button(*w, "shCancel"), Qt::LeftButton);
        // toggle() changes the box whatever its stored state is; setChecked() might set the value
        // it already has and leave nothing unsaved.
        box(*w, "chkArchAuto")->toggle();
        w->close();
        QVERIFY(w->isVisible());
        QTest::mouseClick(button(*w, "cbCancel"), Qt::LeftButton);
        // Still just the first warning: neither refusal since then has shown a box, and no closing
        // signal has gone out.
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(closed.size(), 0);

        w->findChild<QPlainTextEdit *>(QStringLiteral("advMemo"))
            ->setPlainText(QStringLiteral("  Ремонт на телевизори\nи перални  \n"));
        // Blanks and line breaks at both ends are dropped on storing, while the break between the
        // two lines stays.
        QTest::mouseClick(button(*w, "btnExit"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(raw(QStringLiteral("Self Advertising")), QStringLiteral("Ремонт на телевизори\nи перални"));
        QCOMPARE(advertisingAtClose, QStringLiteral("Ремонт на телевизори\nи перални"));
    }

    // Folders that exist are kept, others leave the stored one; the interval
    // and the two boxes are stored as they are.
    void archiveSettings_data()
    {
        QTest::addColumn<bool>("archivesExist");
        QTest::addColumn<bool>("ordersExist");
        QTest::newRow("both exist") << true << true;
        QTest::newRow("archives missing") << false << true;
        QTest::newRow("orders missing") << true << false;
    }

    void archiveSettings()
    {
        QFETCH(bool, archivesExist);
        QFETCH(bool, ordersExist);
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        // Read after the window is built, so these are the values to which a refused folder has to
        // fall back.
        const QString before = raw(QStringLiteral("Archives dir"));
        const QString beforeOrders = raw(QStringLiteral("Serv. orders dir"));
        const QString folders = m_fx.fresh(QStringLiteral("folders"));
        const QString archives = folders + QStringLiteral("Архиви");
        const QString orders = folders + QStringLiteral("Поръчки");
        if (archivesExist)
            QVERIFY(QDir().mkpath(archives));
        if (ordersExist)
            QVERIFY(QDir().mkpath(orders));
        auto *interval = WindowFixture::control<QComboBox>(*w, "cmbMin");
        // The interval can be chosen only while archiving by time is ticked.
        QVERIFY(!interval->isEnabled());
        box(*w, "chkArchTime")->setChecked(true);
        QVERIFY(interval->isEnabled());
        // The choice is stored as its position in the list: index 2 is written as "2" and read
        // back as 60 minutes.
        interval->setCurrentIndex(2);
        box(*w, "chkArchAuto")->setChecked(false);
        edit(*w, "eDirArch")->setText(archives);
        edit(*w, "eDirServ")->setText(orders);
        QVERIFY(button(*w, "cbRec")->isEnabled());
        QVERIFY(!button(*w, "shRec")->isEnabled());
        QTest::mouseClick(button(*w, "cbRec"), Qt::LeftButton);

        QCOMPARE(raw(QStringLiteral("Archives dir")), archivesExist ? archives : before);
        QCOMPARE(raw(QStringLiteral("Serv. orders dir")), ordersExist ? orders : beforeOrders);
        QCOMPARE(raw(QStringLiteral("Time Interval")), QStringLiteral("2"));
        QCOMPARE(raw(QStringLiteral("Auto archive on time")), QStringLiteral("1"));
        QCOMPARE(raw(QStringLiteral("Auto archive on exit")), QStringLiteral("0"));
        // The field for a missing folder goes back to the stored path as well, so the window does
        // not show a value that was not kept.
        QCOMPARE(edit(*w, "eDirArch")->text(), archivesExist ? archives : before);
        QCOMPARE(CurrentSettings::current().archiveIntervalMinutes(), 60);
        QVERIFY(!button(*w, "cbRec")->isEnabled());
    }

    // A folder on this computer's own disk becomes the field's text; one on
    // a network share, or a cancelled dialog, changes nothing.
    void browseFolders_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("taken");
        // By the mount table from init(), /srv/архиви lies on the local root disk and
        // /mnt/shop/архиви on the NFS share. Neither folder has to exist on the computer running
        // the test.
        QTest::newRow("local disk") << "/srv/архиви" << true;
        QTest::newRow("network share") << "/mnt/shop/архиви" << false;
        QTest::newRow("cancelled") << "" << false;
    }

    void browseFolders()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, taken);
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        const QString before = edit(*w, "eDirArch")->text();
        m_fx.prompt()->choose(chosen);
        QTest::mouseClick(button(*w, "btnDirArch"), Qt::LeftButton);
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::ChooseFolder);
        // The dialog starts at the stored folder while the field's does not exist.
        QCOMPARE(m_fx.prompt()->last().text, CurrentSettings::current().eDirArch);
        QCOMPARE(edit(*w, "eDirArch")->text(), taken ? chosen : before);
        // The save button wakes only when the field has really changed, so a refused folder leaves
        // nothing to save.
        QCOMPARE(button(*w, "cbRec")->isEnabled(), taken);

        // The second folder button is tried with a path on the share in every row, to show that it
        // applies the same rule.
        m_fx.prompt()->choose(QStringLiteral("/mnt/shop/поръчки"));
        QTest::mouseClick(button(*w, "btnDirServ"), Qt::LeftButton);
        QCOMPARE(edit(*w, "eDirServ")->text(), CurrentSettings::current().eDirServ);
    }

    // The logo's box is stored at once.
    void printLogoStoredAtOnce()
    {
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        QCOMPARE(raw(QStringLiteral("Logo")), QStringLiteral("0"));
        // No save button is pressed between the click and the reading of the file.
        box(*w, "chkPrintLogo")->click();
        QCOMPARE(raw(QStringLiteral("Logo")), QStringLiteral("1"));
    }

    void logoChoice_data()
    {
        QTest::addColumn<QString>("file"); // made by the test
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QSize>("size");
        // The proportion is kept: 300 × 100 shrinks by 0.4 to 120 × 40 and goes on top. A picture
        // at the left is 85 high, so 100 × 200 becomes 42.5 wide, rounded to 43.
        QTest::newRow("wide: on top") << "wide.jpg" << true << false << QSize(120, 40);
        QTest::newRow("square: to the left") << "square.JPG" << true << true << QSize(85, 85);
        QTest::newRow("tall: to the left") << "tall.jpg" << true << true << QSize(43, 85);
        QTest::newRow(".jpeg is a JPEG") << "photo.jpeg" << true << true << QSize(85, 85);
        // This row and the next two carry names that look right or nearly so; the content has to
        // decide.
        QTest::newRow("text named .jpg") << "text.jpg" << false << false << QSize();
        QTest::newRow("PNG named x.jpgz") << "x.jpgz" << false << false << QSize();
        QTest::newRow("huge dimensions") << "huge.jpg" << false << false << QSize();
    }

    // A JPEG by its content is scaled and placed by its proportion; anything
    // else, or a picture too big to decode, is refused and nothing is written.
    void logoChoice()
    {
        QFETCH(QString, file);
        QFETCH(bool, accepted);
        QFETCH(bool, left);
        QFETCH(QSize, size);
        QString path;
        if (file == "wide.jpg")
            path = jpeg(file, 300, 100);
        else if (file == "square.JPG" || file == "photo.jpeg")
            path = jpeg(file, 100, 100);
        else if (file == "tall.jpg")
            path = jpeg(file, 100, 200);
        else if (file == "huge.jpg")
            path = hugeJpeg();
        else if (file == "text.jpg")
            Fixtures::writeFile(path = m_fx.root() + file, "не е картинка");
        else {
            QImage png(300, 100, QImage::Format_RGB32);
            png.fill(Qt::red);
            path = m_fx.root() + file;
            QVERIFY(png.save(path, "PNG"));
        }
        QVERIFY(!path.isEmpty());
        // An older logo is in place beforehand, so a refusal can be shown to leave it alone and a
        // success to keep it as the backup.
        QVERIFY(Fixtures::writeFile(logoPath(), "старото лого"));

        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        m_fx.prompt()->choose(path);
        w->chooseLogo();
        QCOMPARE(m_fx.prompt()->calls().first().kind, ScriptedPrompt::Kind::OpenFile);
        QVERIFY(m_fx.prompt()->calls().first().filter.contains(QStringLiteral("*.jpg")));
        if (!accepted) {
            QCOMPARE(m_fx.prompt()->texts(), QStringList { "Посочете валиден JPG-файл" });
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
            QCOMPARE(Fixtures::readFile(logoPath()), QByteArray("старото лого"));
            // A refusal must come before the first write, and the backup would be the earliest
            // sign of one.
            QVERIFY(!QFile::exists(logoPath() + QStringLiteral(".backup")));
            QCOMPARE(raw(QStringLiteral("Logo align left")), QStringLiteral("0"));
            return;
        }
        QVERIFY(m_fx.prompt()->texts().isEmpty());
        QImageReader written(logoPath());
        // The format is asked of the written file's content, so a picture merely named logo.jpg
        // would not pass.
        QCOMPARE(written.format(), QByteArray("jpeg"));
        QCOMPARE(written.size(), size);
        QCOMPARE(raw(QStringLiteral("Logo align left")), QString::number(int(left)));
        QCOMPARE(Fixtures::readFile(logoPath() + QStringLiteral(".backup")), QByteArray("старото лого"));
        auto *label = WindowFixture::control<QLabel>(*w, "lbAdvertising");
        // Beside the logo there is room for six lines of text, below it only for three.
        QCOMPARE(label->text(),
            left ? QStringLiteral("Рекламен текст, макс. 6 реда") : QStringLiteral("Рекламен текст, макс. 3 реда"));
        auto *picture = WindowFixture::control<QLabel>(*w, "cxLogo");
        QCOMPARE(picture->pixmap().size(), size);
        auto *text = WindowFixture::control<QPlainTextEdit>(*w, "advMemo");
        // right() is the last column inside the picture, so adding 1 gives the first one beyond
        // it; the text box starts 3 pixels before that. For a picture at x = 10 and 85 wide,
        // right() is 94 and the text starts at 92. Below a wide logo, bottom() works the same way.
        if (left)
            QCOMPARE(text->x(), picture->geometry().right() + 1 - 3);
        else
            QCOMPARE(text->y(), picture->geometry().bottom() + 1 - 3);
    }

    // The backup keeps the logo that was there before the first change.
    void secondLogoKeepsTheFirstBackup()
    {
        QVERIFY(Fixtures::writeFile(logoPath(), "старото лого"));
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        m_fx.prompt()->choose(jpeg(QStringLiteral("one.jpg"), 300, 100));
        w->chooseLogo();
        m_fx.prompt()->choose(jpeg(QStringLiteral("two.jpg"), 100, 100));
        // The second change finds a backup already there and must not replace it with the first
        // new picture.
        w->chooseLogo();
        QCOMPARE(Fixtures::readFile(logoPath() + QStringLiteral(".backup")), QByteArray("старото лого"));
        QCOMPARE(QImageReader(logoPath()).size(), QSize(85, 85));
        QVERIFY(m_fx.prompt()->texts().isEmpty());
    }

    // A logo that cannot be written is a failure for the general error box,
    // and no file is left half-written.
    void unwritableLogoThrows()
    {
        const QString missing = m_fx.root() + QStringLiteral("няма/logo.jpg");
        // Goes straight to LogoFile without a window. The two bytes are just the start of a JPEG;
        // the missing folder is what makes the write fail.
        QVERIFY_THROWS_EXCEPTION(LogoError, LogoFile::install(missing, QByteArray("\xFF\xD8")));
        // The folder is not created on the way, so a mistyped path leaves no trace behind.
        QVERIFY(!QFileInfo::exists(m_fx.root() + QStringLiteral("няма")));
        QVERIFY(!QFileInfo::exists(missing));
    }
};

// Creates the QApplication and runs the slots, with init() and cleanup() around each one and
// around each row of a table.
QTEST_MAIN(TestSettingsWindow)
#include "test_settings_window.moc"
