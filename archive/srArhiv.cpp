#include "archive/srArhiv.h"

#include "archive/ArchiveRestore.h"
#include "archive/ArchiveRules.h"
#include "archive/ArchiveStatus.h"
#include "common/Clock.h"
#include "common/Prompt.h"
#include "invoice/InvoiceNumbering.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/Folders.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "widgets/fmMess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString Filter = QStringLiteral("Архиви на базите данни  (*.srv)");
constexpr int CloseDelay = 2000;
constexpr int PanelWidth = 420;

} // namespace

srArhiv::srArhiv(Database &db, SettingsStore &settings, fmMess &notice, QWidget *mainWindow, Hooks hooks)
    // Not a child of the main window: disabling that window while the work
    // runs would grey out this one with it.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_db(db)
    , m_settings(settings)
    , m_notice(&notice)
    , m_main(mainWindow)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("srArhiv"));
    // The window appears without taking the keyboard focus from where the operator is.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlProgress"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(QStringLiteral("QFrame#pnlProgress { background: #ffffff; border: 1px solid #1f4e79; }"));
    m_file = new QLabel(panel);
    m_file->setObjectName(QStringLiteral("lbFile"));
    m_file->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(panel);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->setRange(0, 100);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(12, 10, 12, 12);
    inner->addWidget(m_file);
    inner->addWidget(m_bar);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    panel->setFixedWidth(PanelWidth);

    // Keeps the full bar and the success notice in view for two seconds before closeWindow puts
    // everything back.
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(CloseDelay);
    connect(&m_closeTimer, &QTimer::timeout, this, &srArhiv::closeWindow);

    m_archiveTimer.setObjectName(QStringLiteral("ArchiveTimer"));
    // Single shot, so the next interval counts from the end of an archive and ticks cannot pile up
    // behind a long one.
    m_archiveTimer.setSingleShot(true);
    connect(&m_archiveTimer, &QTimer::timeout, this, &srArhiv::archiveOnTime);
}

srArhiv::~srArhiv() = default;

QString srArhiv::label() const
{
    return m_file->text();
}

int srArhiv::percent() const
{
    return m_bar->value();
}

QByteArray srArhiv::key() const
{
    return DatabaseKey::from(m_settings);
}

qlonglong srArhiv::lastIssuedInvoice() const
{
    try {
        if (m_db.isOpen())
            return InvoiceNumbering::lastIssued(m_db, &m_settings);
    } catch (const StoreError &) {
        // The settings' mark is still known; the restore reads the file itself.
    }
    return InvoiceNumbering::mark(&m_settings);
}

// Has to run while the database is still open: the data folder and the file list come from its
// path, and the manual work uses them after closing it.
void srArhiv::refreshWindow()
{
    m_bar->setValue(0);
    m_archiveFolder = ArchiveRules::folder(CurrentSettings::current().eDirArch);
    if (m_db.isOpen())
        m_dataFolder = Folders::withSeparator(QFileInfo(m_db.path()).absolutePath());
    m_file->clear();
    adjustSize();
    m_files = ArchiveRules::fileList(m_db.isOpen() ? m_db.path() : QString());
}

void srArhiv::showProgress(const QString &name, int value)
{
    m_bar->setValue(value);
    // At 100 the name disappears and only the full bar is left; at 99 it still shows.
    m_file->setText(value > 99 ? QString() : name);
    // Lets the window repaint during the work while clicks and keys are held back. A timed archive
    // does not show the window, so it processes no events here.
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void srArhiv::showOver()
{
    adjustSize();
    if (m_main) {
        const QRect area = m_main->frameGeometry();
        // Half the window's own size is taken off the centre point: at a width of 420 the left
        // edge lies 210 pixels to the left of it.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    // Paints the window now, because the work that follows blocks the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void srArhiv::startWork()
{
    // Set before anything else, so an archive, a restore or a clean-up asked for from here on
    // returns at once.
    m_busy = true;
    m_archiveTimer.stop();
    refreshWindow();
    if (m_main)
        m_main->setEnabled(false);
}

// The common end of manual work, called directly on a cancel or an error and by the timer after a
// success. It is also right when the database was never closed: the reopening step is then
// skipped.
void srArhiv::closeWindow()
{
    m_closeTimer.stop();
    if (m_notice)
        m_notice->hide();
    hide();
    setWindowTitle(QString());
    if (m_main)
        m_main->setEnabled(true);
    // The start-up's own step: it compacts, opens and upgrades the file,
    // and shows its message when it cannot.
    if (m_databaseClosed && m_hooks.reopenStore) {
        // Cleared before the hook runs, so a closeWindow reached from inside it does not reopen
        // the database a second time.
        m_databaseClosed = false;
        m_hooks.reopenStore();
    }
    if (m_db.isOpen() && m_hooks.refreshRegisters) {
        try {
            m_hooks.refreshRegisters();
        } catch (...) {
            // A register that cannot refresh now does at its next refresh.
        }
    }
    // The flag falls only after the database is back and the registers are refreshed, and the
    // signal goes last, so a receiver may start new work at once.
    m_busy = false;
    restartTimer();
    emit finished();
}

void srArhiv::createArchive()
{
    if (m_busy)
        return;
    startWork();

    if (m_archiveFolder.isEmpty() || !QDir().mkpath(m_archiveFolder) || !Folders::makePrivate(m_archiveFolder, false)) {
        closeWindow();
        return;
    }
    if (m_files.isEmpty()) {
        Prompt::instance().information(QStringLiteral("Съобщение"), QStringLiteral("Няма файлове"));
        closeWindow();
        return;
    }
    QString target = Prompt::instance().saveFile(QStringLiteral("Запис на архив от базите данни"),
        m_archiveFolder + ArchiveRules::datedName(Clock::now()), Filter, ArchiveRules::Suffix);
    if (target.isEmpty()) {
        closeWindow();
        return;
    }
    if (QFileInfo(target).suffix().isEmpty())
        target += QLatin1Char('.') + ArchiveRules::Suffix;
    // Writing the archive over a file it holds would destroy that file.
    if (ArchiveRules::isArchivedFile(target, m_files)) {
        Prompt::instance().error(QStringLiteral("Грешка"),
            QStringLiteral("Архивът не може да бъде записан върху файл, който се архивира:\r%1\r"
                           "Моля, изберете друго име за архива.")
                .arg(QDir::toNativeSeparators(target)));
        closeWindow();
        return;
    }

    // Shown only now: always on top, it would cover the file dialog and the
    // message boxes.
    showOver();
    const qlonglong lastInvoice = lastIssuedInvoice();
    // Every window's reading ends with the connection: the file is archived
    // as it is on disk, whole.
    m_db.close();
    m_databaseClosed = true;
    QList<FileIdentity> files;
    for (const QString &path : std::as_const(m_files))
        files << FileIdentity::of(path);
    const ArchiveWriter::Result result = ArchiveWriter::write(
        target, files, [this](const QString &name, int value) { showProgress(name, value); }, lastInvoice);
    if (!result.written) {
        hide();
        // The second line says what to mend before trying again.
        QString text = QStringLiteral("Грешка при архивирането. Опитайте отново");
        if (const QString reason = result.failure.text(); !reason.isEmpty())
            text += QLatin1Char('\r') + reason;
        Prompt::instance().error(QStringLiteral("Грешка"), text);
        closeWindow();
        return;
    }
    // The status bar names the last archive of any kind, this one too.
    ArchiveStatus::recordSuccess(m_settings, Clock::now());
    publishStatus();
    if (m_notice) {
        m_notice->showMessage(QStringLiteral("Архивирането базите данни е успешно. Компресията е ")
                + QString::number(result.compressionPercent) + QStringLiteral(" %"),
            0, m_main);
        placeNoticeBelow();
    }
    m_closeTimer.start();
}

// Needs a notice; the callers check for it. With a bar centred at x 500 and a notice 300 wide, the
// left edge is 350. QRect's bottom is the last row inside the window, so adding 8 leaves 7 free
// rows.
void srArhiv::placeNoticeBelow()
{
    // Both are centred on the main window; the notice goes just under the
    // finished bar instead of over it.
    const QRect bar = frameGeometry();
    m_notice->move(bar.center().x() - m_notice->width() / 2, bar.bottom() + 8);
}

void srArhiv::restoreArchive()
{
    if (m_busy)
        return;
    if (Prompt::instance().question(QStringLiteral("ВНИМАНИЕ"),
            QStringLiteral("Внимание! Базите данни ще бъдат презаписани и текущите\r"
                           "Ви данни ще бъдат заменени с тези от архива\r\r"
                           "Желаете ли да продължите?"),
            Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    startWork();
    setWindowTitle(QStringLiteral("Възстановяване на базите данни от архив"));

    const QString source = Prompt::instance().openFile(
        QStringLiteral("Отваряне на архив от бази данни"), m_archiveFolder, Filter.simplified());
    if (source.isEmpty()) {
        closeWindow();
        return;
    }

    showOver();
    const qlonglong lastInvoice = lastIssuedInvoice();
    // The database stays open while the archive is proven: a refused one
    // leaves the program on its data as it was, not even reopened.
    ArchiveRestore restore(m_dataFolder, key());
    restore.setProgress([this](const QString &name, int value) { showProgress(name, value); });
    restore.setLastInvoice(lastInvoice);
    // Told before the data is replaced: the operator may have picked the
    // wrong archive, and may still go on with the right one.
    restore.setOlderArchive([this](qlonglong archiveLast, qlonglong issued) {
        hide();
        if (Prompt::instance().question(QStringLiteral("Съобщение"),
                ArchiveRules::olderArchiveText(archiveLast, issued), Prompt::Answer::No, Prompt::Icon::Warning)
            != Prompt::Answer::Yes)
            return false;
        showOver();
        return true;
    });
    restore.setKeepCurrent([this, lastInvoice] {
        AutoArchive::Place place;
        place.archiveFolder = m_archiveFolder;
        place.workFolder = m_hooks.workFolder;
        place.key = key();
        place.lastInvoice = lastInvoice;
        const AutoArchive::Result made
            = AutoArchive::beforeRestore(m_db, place, m_dataFolder + ArchiveRules::DatabaseName, Clock::now(),
                [this](const QString &name, int value) { showProgress(name, value); });
        ArchiveRestore::Kept kept;
        kept.made = made.outcome == AutoArchive::Outcome::Written;
        kept.path = made.path;
        kept.reason = made.outcome == AutoArchive::Outcome::Busy ? QStringLiteral("незавършен запис в базата")
            : made.outcome == AutoArchive::Outcome::NoFiles ? QStringLiteral("няма файлове за архивиране")
                                                            : made.reason;
        return kept;
    });
    restore.setBeforeSwap([this] {
        m_db.close();
        m_databaseClosed = true;
    });
    const ArchiveRestore::Result result = restore.run(source);
    switch (result.outcome) {
    case ArchiveRestore::Outcome::Restored:
        // The archive of the data replaced is the last archive made.
        if (!result.keptArchive.isEmpty()) {
            ArchiveStatus::recordSuccess(m_settings, Clock::now());
            publishStatus();
        }
        if (m_notice) {
            m_notice->showMessage(restoredText(result.keptArchive), 0, m_main);
            placeNoticeBelow();
        }
        m_closeTimer.start();
        return;
    case ArchiveRestore::Outcome::Refused:
        hide();
        Prompt::instance().error(QStringLiteral("Грешка"),
            result.shown.isEmpty() ? ArchiveRestore::FailedText
                                   : ArchiveRestore::FailedText + QLatin1Char('\r') + result.shown);
        break;
    case ArchiveRestore::Outcome::Unreadable:
        hide();
        Prompt::instance().warning(QStringLiteral("Внимание"), QStringLiteral("Архивът не може да бъде прочетен"));
        break;
    case ArchiveRestore::Outcome::Cancelled:
        hide();
        break;
    }
    closeWindow();
}

QString srArhiv::restoredText(const QString &keptArchive)
{
    const QString done = QStringLiteral("Възстановяването от архива е успешно");
    if (keptArchive.isEmpty())
        return done;
    return done + QStringLiteral(". Предишните данни са в архива „%1“").arg(QFileInfo(keptArchive).fileName());
}

// Returns only when the archive is finished or given up, so the exit can go on afterwards. The
// timer is not started again.
void srArhiv::archiveOnExit()
{
    automatic(AutoArchive::Mode::OnExit);
}

void srArhiv::archiveOnTime()
{
    if (m_busy)
        return; // the manual work starts the timer again when it ends
    automatic(AutoArchive::Mode::OnTime);
    restartTimer();
}

void srArhiv::automatic(AutoArchive::Mode mode)
{
    // A manual archive or a restore has the database closed: this one waits
    // for the next tick (or was asked for at an exit that cannot come now).
    if (m_busy || !m_db.isOpen())
        return;
    m_busy = true;
    refreshWindow();
    const bool onExit = mode == AutoArchive::Mode::OnExit;
    if (onExit) {
        showOver();
        // Writes still open belong in the archive: give them the time to finish.
        const QDeadlineTimer deadline(m_exitWait);
        while (m_db.inTransaction() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
    AutoArchive::Place place;
    place.archiveFolder = m_archiveFolder;
    place.workFolder = m_hooks.workFolder;
    place.key = key();
    place.lastInvoice = InvoiceNumbering::mark(&m_settings);
    const QDateTime now = Clock::now();
    const AutoArchive::Result result = AutoArchive::run(
        mode, m_db, place, now, &m_settings, [this](const QString &name, int value) { showProgress(name, value); });
    hide();
    if (result.outcome == AutoArchive::Outcome::NoFiles)
        Prompt::instance().information(QStringLiteral("Съобщение"), QStringLiteral("Няма файлове"));
    else if (result.outcome == AutoArchive::Outcome::Busy && onExit)
        ArchiveStatus::recordFailure(m_settings, now, QStringLiteral("незавършен запис в базата"));
    m_busy = false;
    publishStatus();
}

// Stopping first means that switching the setting off also cancels an interval already running;
// otherwise a full interval starts from now. The previous interval is handed to the rule along
// with the setting.
void srArhiv::restartTimer()
{
    m_archiveTimer.stop();
    const CurrentSettings &settings = CurrentSettings::current();
    if (!settings.chkArchTime)
        return;
    m_intervalMinutes = ArchiveRules::intervalMinutes(settings.cmbMin, m_intervalMinutes);
    m_archiveTimer.setInterval(m_intervalMinutes * m_minute);
    m_archiveTimer.start();
}

// Skipped during other work, which may be writing into that folder. The folder is read from the
// settings because the member is only as fresh as the last refreshWindow.
void srArhiv::removeOldArchives()
{
    if (m_busy)
        return;
    ArchiveRules::removeOldArchives(ArchiveRules::folder(CurrentSettings::current().eDirArch));
}

// The line is built from the stored record, not from the last result, so a run that recorded
// nothing repeats the earlier status.
void srArhiv::publishStatus()
{
    const ArchiveStatus::Line line = ArchiveStatus::line(m_settings);
    emit statusChanged(line.text, line.failed, line.detail);
}
