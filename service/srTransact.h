#pragma once

#include "common/Currency.h"

#include "grid/GridPrinter.h"
#include "service/Liabilities.h"

#include <QDialog>

#include <optional>

class Database;
class GridView;
class MoneyBox;
class PeriodFields;
class QAction;
class QComboBox;
class QDateEdit;
class FloatingPanel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

// "Задължения и плащания към доставчици": the running account with each
// external service for a chosen service and period, its balance over all dates,
// and payments booked by hand.
class srTransact : public QDialog {
    Q_OBJECT

public:
    srTransact(Database &db, const QString &documentsFolder, QWidget *parent = nullptr);

    GridView *grid() const { return m_grid; }
    double balance() const { return m_balance; }
    bool isTransacting() const { return m_transacting; }
    // The page header and footer of "Печат".
    GridPrintOptions printOptions() const;

    void report();
    void openTransaction();
    void saveTransaction();
    void cancelTransaction();
    void printList();
    void exportList();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar();
    QWidget *buildTopPanel();
    QWidget *buildStatusBar();
    void buildTransactPanel();
    void placePanel();
    void loadServices();
    std::optional<qlonglong> chosenService() const;
    bool allChosen() const;
    void selectionChanged();
    void showBalance(const Liabilities::Balance &balance);
    void updateCommands();

    Database &m_db;
    QString m_documents;
    QList<Liabilities::Service> m_services;
    double m_balance = 0;
    QString m_levaPart; // the leva rows' part of the balance, named

    bool m_pending = true; // the choice changed since the last "Справка"
    bool m_transacting = false; // the "Транзакция" panel is open
    Currency m_typedIn = Currency::today(); // the money the open panel's amount is typed in

    QToolBar *m_toolbar;
    QAction *m_report;
    QAction *m_transact;
    QAction *m_print;
    QAction *m_export;
    QAction *m_exit;
    QWidget *m_top;
    QComboBox *m_service;
    PeriodFields *m_period;
    QDateEdit *m_from;
    QDateEdit *m_to;
    GridView *m_grid;
    QLineEdit *m_balanceText;
    QLabel *m_levaPartText;
    FloatingPanel *m_panel;
    MoneyBox *m_sum;
    QLineEdit *m_notes;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
