#pragma once

#include "app/RegisterWindow.h"
#include "documents/PrintDispatch.h"
#include "service/OrderRegister.h"
#include "service/ServiceContext.h"

#include <QWidget>
#include <optional>

class GridView;
class PeriodFields;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolBar;
class SearchBar;
class TransferPanel;

// "Сервизни поръчки": the register of service orders by filter and period or
// by a search, and the place every later step of an order starts from.
class frmServ : public QWidget, public RegisterWindow {
    Q_OBJECT

public:
    explicit frmServ(const ServiceContext &context, QWidget *parent = nullptr);
    ~frmServ() override;

    // RegisterWindow
    QWidget *widget() override { return this; }
    bool commandEnabled(RegisterCommand command) const override;
    void runCommand(RegisterCommand command) override;
    void listFor(RegisterCommand command) override;
    void refresh() override;
    void limitToNoRows() override;
    void showCurrent() override;

    // The filter chosen for the next refresh().
    void setFilter(OrderRegister::Filter filter);

    std::optional<ServiceOrder> currentOrder() const;
    // Where the card and the protocol go; tests record the prints instead.
    void setPrintDispatch(const PrintDispatch &dispatch) { m_dispatch = dispatch; }
    QString title() const;
    GridView *grid() const { return m_grid; }

    void newOrder();
    // Lists an order just stored by the intake and makes it current.
    void addStoredOrder(qlonglong number);
    void report();
    void handOver();
    void reprint();
    void printList();
    void exportList();
    void toggleSearch();
    void search();
    // "Към друг сервиз": the transfer panel over the list.
    void openTransfer();
    void transfer();
    void closeTransfer();
    bool isTransferOpen() const;
    // "Протокол за експорт" for the current order.
    void printProtocol();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar();
    void buildFilterBar();
    void buildSearchPanel();
    void rowChanged();
    void updateCommands();
    void setRows(GridRows rows, const QString &title);
    void filterChanged();
    void buildTransferPanel();
    void placeTransferPanel();
    void setTransferLock(bool locked);
    void reloadCurrentRow();

    ServiceContext m_ctx;
    PrintDispatch m_dispatch;
    GridView *m_grid;
    QLabel *m_title;
    QComboBox *m_filter;
    PeriodFields *m_period;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_refresh;
    QWidget *m_filterBar;
    QToolBar *m_toolbar = nullptr;
    SearchBar *m_searchPanel;
    TransferPanel *m_transferPanel;
    QAction *m_newAction;
    QAction *m_reportAction;
    QAction *m_handOverAction;
    QAction *m_searchAction;
    QAction *m_transferAction;
    QAction *m_protocolAction;
    QAction *m_reprintAction;
    QAction *m_printAction;
    QAction *m_exportAction;
    QAction *m_closeAction;
    OrderRegister::Commands m_commands;
    bool m_quietRows = false; // while an intake puts its order into the list
};
