#pragma once

#include "invoice/Client.h"

#include <QDialog>

class Database;
class FloatingPanel;
class GridView;
class QAction;
class QLineEdit;
class QPushButton;

// "Клиенти": the firms and persons invoices are issued to. A list with a tool
// bar, and a floating panel in which one client is added or changed.
class frmClients : public QDialog {
    Q_OBJECT

public:
    frmClients(Database &db, const QString &documentsFolder, const QString &workFolder, QWidget *parent = nullptr);

    // Opens the window straight in the editing of this client.
    void editOnOpen(qlonglong clientId) { m_editOnOpen = clientId; }
    // The client current in the list when the window closed; 0 with an empty list.
    qlonglong currentClientId() const;
    bool isEditing() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void reject() override;

private:
    void reload();
    void add();
    void edit();
    void removeCurrent();
    void save();
    void cancel();
    void exportList();
    void openPanel(const Client &client);
    void closePanel();
    void updateCommands();
    void codeLeft();
    void refuse(QLineEdit *field, const QString &text);

    Database &m_db;
    QString m_documents;
    QString m_work;
    GridView *m_grid;
    QAction *m_add;
    QAction *m_edit;
    QAction *m_export;
    QAction *m_close;
    QAction *m_delete;
    FloatingPanel *m_panel;
    QLineEdit *m_name;
    QLineEdit *m_adres;
    QLineEdit *m_code;
    QLineEdit *m_vat;
    QLineEdit *m_mol;
    QLineEdit *m_contact;
    QPushButton *m_save;
    QPushButton *m_cancel;
    Client m_editing;
    qlonglong m_editOnOpen = 0;
};
