#pragma once

#include "grid/GridPrinter.h"
#include "invoice/InvoiceContext.h"
#include "invoice/InvoiceRegister.h"

#include <QDialog>

#include <functional>
#include <optional>

class FloatingPanel;
class GridView;
class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class fmMess;

// "Справка издадени фактури": the stored invoices and notes of a period or by
// number, the lines of the current one in a window of their own, and its
// reprint and annulment; the list printed, exported for the accountant and kept
// in the layout the operator gave it.
class fmSprFact : public QDialog {
    Q_OBJECT

public:
    struct Hooks {
        // The editor in its reprint mode on the header; the register reads the
        // list again when it returns. Without it "Повторен печат" does nothing.
        std::function<void(qlonglong headerId, QWidget *parent)> reprint;
    };

    // Where the saved column layout lives in the settings store.
    static inline const QString layoutKey = QStringLiteral("sprInvoices");
    static inline const QString layoutValue = QStringLiteral("GridLayout");

    fmSprFact(const InvoiceContext &context, const Hooks &hooks, QWidget *parent = nullptr);
    ~fmSprFact() override;

    // Opens the register modally, and again as long as the operator asks for
    // the designed layout back.
    static void run(const InvoiceContext &context, const Hooks &hooks, QWidget *parent);
    // How the register closed when it wants to be opened again.
    static constexpr int Reopen = 2;

    GridView *grid() const { return m_grid; }
    GridView *items() const { return m_items; }
    FloatingPanel *criteria() const { return m_criteria; }
    FloatingPanel *itemsPanel() const { return m_itemsPanel; }
    fmMess *notice() const { return m_notice; }
    std::optional<InvoiceRegister::Header> currentHeader() const;
    // The paper of "Печат": A4, title "Фактури", the page number at the right.
    static GridPrintOptions printOptions();

    void toggleCriteria();
    void showItems(bool shown);
    void periodQuery();
    void numberSearch();
    // Enter: the query whose field has the focus, if any.
    void refreshFocused();
    void reprint();
    void annul();
    void printList();
    void exportList();
    // "Дневник продажби": the listed documents as the accountant's sales ledger.
    void exportLedger();
    // The chosen documents (the current one, or every selected row) as PDF
    // files in the folder the operator chose once, through the context's writer.
    void writePdf();
    void saveLayout();
    void restoreDesignedLayout();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar();
    void buildCriteria();
    void buildItems();
    void applyColumns();
    void runQuery(const std::function<GridRows()> &query, const QString &description);
    void setPanelsEnabled(bool enabled);
    void rowChanged();
    void loadItems();
    void placeItems();
    void reloadCurrentRow();
    void toggleColumnChooser(bool open);
    void showCount();

    InvoiceContext m_ctx;
    Hooks m_hooks;
    bool m_opened = false;
    QToolBar *m_toolbar = nullptr;
    GridView *m_grid;
    QStatusBar *m_status;
    QLabel *m_count;
    QString m_description; // of the last query, for the status bar
    fmMess *m_notice;
    FloatingPanel *m_criteria = nullptr;
    QDateEdit *m_date1 = nullptr;
    QDateEdit *m_date2 = nullptr;
    QLineEdit *m_client = nullptr;
    QLineEdit *m_number = nullptr;
    FloatingPanel *m_itemsPanel = nullptr;
    GridView *m_items = nullptr;
    QAction *m_criteriaAction = nullptr;
    QAction *m_itemsAction = nullptr;
    QAction *m_columnsAction = nullptr;
};
