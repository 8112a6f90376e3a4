#pragma once

#include "service/ServiceRecord.h"

#include <QDialog>

class Database;
class GridView;
class FloatingPanel;
class QAction;
class QFrame;
class QLineEdit;
class QPushButton;

// "Сервизи": the external repair services the shop sends devices to. The
// shop's own service (id 0) is listed but never edited; while a distributor's
// mother service is configured, nothing can be added and its name is locked.
class frmServices : public QDialog {
    Q_OBJECT

public:
    frmServices(Database &db, const QString &documentsFolder, QWidget *parent = nullptr);

    // The service current in the list, for the windows that open this one to
    // pick up afterwards; -1 with an empty list.
    qlonglong currentServiceId() const;
    bool isEditing() const;

    void reload();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public slots:
    void reject() override;

private:
    void add();
    void edit();
    void save();
    void cancel();
    void exportList();
    void openPanel();
    void closePanel();
    void updateCommands();
    QString motherService() const;

    Database &m_db;
    QString m_documents;
    GridView *m_grid;
    QAction *m_add;
    QAction *m_edit;
    QAction *m_export;
    QAction *m_close;
    FloatingPanel *m_panel;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_contact;
    QLineEdit *m_email;
    QPushButton *m_save;
    QPushButton *m_cancel;
    ServiceRecord m_editing;
    bool m_isNew = false;
};
