#pragma once

#include "invoice/BankAccount.h"

#include <QDialog>

class Database;
class FloatingPanel;
class GridView;
class QAction;
class QLineEdit;
class QPushButton;

// "Банкови сметки": the firm's bank accounts, by bank name. Accounts are added
// and edited in a panel over the list, never deleted: invoices name them.
class fmBank : public QDialog {
    Q_OBJECT

public:
    explicit fmBank(Database &db, QWidget *parent = nullptr);

    // The account the list stands on (the one an invoice takes); 0 with an
    // empty list.
    qlonglong currentAccountId() const;
    bool isEditing() const;

    void reload();
    void add();
    void edit();
    // Checks and stores the account in the panel; false when a check refused
    // or the operator kept a doubtful IBAN to correct it. A database that
    // refuses throws StoreError and leaves the account in the panel.
    bool save();
    void cancel();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openPanel();
    void closePanel();
    void updateCommands();
    void refuse(QLineEdit *field);

    Database &m_db;
    GridView *m_grid;
    QAction *m_add;
    QAction *m_edit;
    QAction *m_close;
    FloatingPanel *m_panel;
    QLineEdit *m_bank;
    QLineEdit *m_iban;
    QLineEdit *m_bic;
    QPushButton *m_save;
    QPushButton *m_cancel;
    BankAccount m_editing;
};
