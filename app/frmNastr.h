#pragma once

#include <QDialog>

#include <functional>

class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class SettingsStore;

// "Настройки на програмата": the shop's and the firm's data, the archive
// options and folders, the logo and the advertising text of the documents,
// and the reset of data groups. Created once, after the database opened, and
// shown modally whenever the operator (or a missing shop record) asks for it.
class frmNastr : public QDialog {
    Q_OBJECT

public:
    // `reloadSettings` loads the current settings again (the record, the
    // store, the main window's caption).
    frmNastr(Database &db, SettingsStore &store, std::function<void()> reloadSettings, QWidget *parent = nullptr);

    // "Банкови сметки"; without it the button is disabled.
    void setBankAccounts(std::function<void()> open);
    // Where the folder choices learn whether a folder is on a local disk.
    void setMountInfoFile(const QString &file) { m_mountInfo = file; }
    // Closes the registers before data is deleted under them.
    void setCloseRegisters(std::function<void()> close) { m_closeRegisters = std::move(close); }
    // The private folder where the archive before a reset takes its snapshot.
    void setWorkFolder(const QString &folder) { m_workFolder = folder; }

    // The current settings loaded again and shown; unsaved changes are gone.
    void load();
    // "Запис" of the first tab: false when a check refused (its message shown,
    // the input at fault focused). A database that refuses throws StoreError
    // and leaves the typed values as they are.
    bool saveFirm();
    // "Запис" of the second tab; folders that do not exist are not kept.
    void saveArchive();
    // The folder buttons of the second tab.
    void browseArchives();
    void browseServiceOrders();
    // The logo's picture button (and a double click on the picture).
    void chooseLogo();
    // Leaving "ЕИК No": the VAT number follows it, or the focus stays.
    void leaveBulstat();
    // "Нулиране на данните": after the questions and an archive of
    // everything, the ticked groups are deleted, all of them or (on an
    // error) none.
    void resetData();

    // Whether the window may close now: with complete firm data, only when no
    // tab has an unsaved change; with incomplete data never (and it says so).
    bool mayClose();

signals:
    // After the window closed and the current settings were loaded again:
    // the archive timer takes its new interval from them.
    void settingsClosed();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildShopTab();
    QWidget *buildArchiveTab();
    QWidget *buildResetTab();
    QWidget *buildLogoTab();
    void shopChanged();
    void archiveChanged();
    void setShopDirty(bool dirty);
    void setArchiveDirty(bool dirty);
    void layOutLogo();
    void showLogo();
    void browse(QLineEdit *field, const QString &stored, const QString &caption);
    void resetChanged();
    void showResetProgress(int maximum, int value);
    void endReset();

    Database &m_db;
    SettingsStore &m_store;
    std::function<void()> m_reloadSettings;
    std::function<void()> m_openBanks;
    std::function<void()> m_closeRegisters;
    QString m_workFolder;
    QString m_mountInfo = QStringLiteral("/proc/self/mountinfo");
    bool m_loading = false;

    QTabWidget *m_tabs;
    // "Магазин, фирма"
    QLineEdit *m_shopName;
    QLineEdit *m_shopAddress;
    QLineEdit *m_firm;
    QLineEdit *m_firmAddress;
    QLineEdit *m_mol;
    QLineEdit *m_bulstat;
    QLineEdit *m_vat;
    QCheckBox *m_registered;
    QPushButton *m_banks;
    QPushButton *m_shopSave;
    QPushButton *m_shopCancel;
    // "Настройки"
    QLineEdit *m_archiveFolder;
    QLineEdit *m_ordersFolder;
    QCheckBox *m_archiveOnExit;
    QCheckBox *m_archiveOnTime;
    QComboBox *m_interval;
    QPushButton *m_archiveSave;
    QPushButton *m_archiveCancel;
    // "Нулиране на данните"
    QList<QCheckBox *> m_resetGroups; // in the order the groups are handled, cleared at each show
    QPushButton *m_reset;
    QLabel *m_resetStatus;
    QProgressBar *m_resetProgress;
    // "Лого"
    QCheckBox *m_printLogo;
    QWidget *m_logoArea;
    QLabel *m_logo;
    QToolButton *m_logoButton;
    QLabel *m_advertisingLabel;
    QPlainTextEdit *m_advertising;
    QRadioButton *m_logoLeft;
    QRadioButton *m_logoTop;
};
