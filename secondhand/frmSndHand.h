#pragma once

#include "app/RegisterWindow.h"
#include "secondhand/ConsignmentRegister.h"
#include "service/ServiceContext.h"

#include <QWidget>
#include <functional>
#include <optional>

class ConsignmentDetails;
class GridView;
class PeriodFields;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class SearchBar;

// "Уреди втора употреба": the register of devices on consignment by filter and
// period or by a search, and the place every move of a consigned device starts from.
class frmSndHand : public QWidget, public RegisterWindow {
    Q_OBJECT

public:
    // The intake, the sale and the two contracts belong to windows and papers of
    // their own; the program plugs them in here. A command whose hook is missing
    // stays disabled.
    struct Hooks {
        // The intake window; the id of the record it stored, 0 when none.
        std::function<qlonglong(QWidget *parent)> intake;
        // The sale window for the record; true when the sale was stored.
        std::function<bool(const Consignment &record, QWidget *parent)> sale;
        // Prints the record's consignment contract, or its sale contract, again.
        std::function<void(const Consignment &record)> printConsignmentContract;
        std::function<void(const Consignment &record)> printSaleContract;
    };

    explicit frmSndHand(const ServiceContext &context, QWidget *parent = nullptr);
    ~frmSndHand() override;

    void setHooks(const Hooks &hooks);

    // RegisterWindow
    QWidget *widget() override { return this; }
    bool commandEnabled(RegisterCommand command) const override;
    void runCommand(RegisterCommand command) override;
    void listFor(RegisterCommand command) override;
    void refresh() override;
    void limitToNoRows() override;
    // The opening routine again: what "Продажба" of the main window does when
    // the current record cannot be sold.
    void showCurrent() override;

    // What the register does each time it is shown: the devices in the shop,
    // this month as the period, the list read, the details panel hidden.
    void opening();
    // The filter chosen for the next refresh.
    void setFilter(ConsignmentRegister::Filter filter);
    std::optional<Consignment> currentRecord() const;
    QString title() const;
    GridView *grid() const { return m_grid; }
    ConsignmentDetails *details() const { return m_details; }

    void intake();
    void sale();
    void changePrices();
    void annulSale();
    void payOut();
    void returnToOwner();
    void reprintConsignment();
    void reprintSale();
    void toggleSearch();
    bool isSearching() const;
    void search();
    void printList();
    void exportList();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void buildFilterBar();
    void buildSearchPanel();
    void filterChanged();
    void setRows(GridRows rows, const QString &title);
    void rowChanged();
    void updateCommands();
    void updateInformation(const std::optional<Consignment> &record);
    void toggleColumnChooser(bool open);
    // The current record read again into its row, where it stands.
    void reloadCurrentRow();

    ServiceContext m_ctx;
    Hooks m_hooks;
    GridView *m_grid;
    ConsignmentDetails *m_details;
    QLabel *m_title;
    QWidget *m_filterBar;
    QComboBox *m_filter;
    PeriodFields *m_period;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_refresh;
    QToolBar *m_toolbar = nullptr;
    SearchBar *m_searchPanel = nullptr;
    QAction *m_intakeAction;
    QAction *m_saleAction;
    QAction *m_pricesAction;
    QAction *m_annulAction;
    QAction *m_payAction;
    QAction *m_returnAction;
    QAction *m_reprintConsignmentAction;
    QAction *m_reprintSaleAction;
    QAction *m_searchAction;
    QAction *m_columnsAction;
    QAction *m_printAction;
    QAction *m_exportAction;
    QAction *m_detailsAction;
    QAction *m_closeAction;
    ConsignmentRegister::Commands m_commands;
};
