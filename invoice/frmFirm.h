#pragma once

#include <QDialog>

#include <functional>

class Database;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Данни за фирмата": the issuing firm's part of the Shop record, as every
// invoice prints it. After a store the whole of the current settings is read
// again, so documents take the new name and address at once.
class frmFirm : public QDialog {
    Q_OBJECT

public:
    frmFirm(Database &db, std::function<void()> reloadSettings, QWidget *parent = nullptr);

    // Opens the firm's bank accounts; without it the button is disabled.
    void setBankAccounts(std::function<void()> open);

    // Fills the inputs from the record; "Запис" waits for a change.
    void load();
    // Checks and stores; false when a check refused (its message shown, the
    // input at fault focused). A database that refuses throws StoreError and
    // leaves the window open with what was typed.
    bool save();

    bool isDirty() const;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void changed();

    Database &m_db;
    std::function<void()> m_reloadSettings;
    std::function<void()> m_openBanks;
    QLineEdit *m_firm;
    QLineEdit *m_address;
    QLineEdit *m_bulstat;
    QLineEdit *m_mol;
    QLineEdit *m_vat;
    QCheckBox *m_registered;
    QPushButton *m_save;
    QPushButton *m_exit;
    QPushButton *m_banks;
    bool m_loading = false;
};
