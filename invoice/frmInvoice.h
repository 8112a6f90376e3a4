#pragma once

#include "invoice/BankAccount.h"
#include "invoice/InvoiceContext.h"
#include "invoice/InvoiceDocument.h"

#include <QDialog>

#include <optional>

class DateField;
class DiscountPanel;
class GridView;
class LineEditor;
class MoneyBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class fmMess;

// "Фактура": one invoice, debit or credit note composed. The window gathers
// what is typed into an InvoiceDocument, asks it what the rules say and shows
// the answer; numbering, recording and printing come in through the context.
class frmInvoice : public QDialog {
    Q_OBJECT

public:
    explicit frmInvoice(const InvoiceContext &context, QWidget *parent = nullptr);
    ~frmInvoice() override;

    const InvoiceDocument &document() const { return m_doc; }
    // The document with everything typed so far taken over from the fields.
    InvoiceDocument &gatheredDocument();
    bool isEditingLine() const { return m_editing; }
    // The recipient menu, for further ways of filling the recipient.
    QMenu *recipientMenu() const { return m_recipientMenu; }
    // The notice window of this editor.
    fmMess *notice() const { return m_notice; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTop(QWidget *content);
    void openNew();
    void readPublisher();
    void fillTypes();
    void setColumns();
    void refreshLines();
    void refreshTotals();
    void refreshPayment();
    void updateCommands();
    void showBank(const std::optional<BankAccount> &account);
    bool pricesWithVat() const;

    // Commands.
    void appendLine();
    void editLine();
    void deleteLine();
    void postLine();
    void cancelLine();
    void startEditing(const InvoiceLine &line, InvoiceDocument::Cell cell);
    void stopEditing();
    void openDiscount();
    void recordDiscount();
    void closeDiscount();
    void typeChosen(int index);
    void publisherCommand();
    void chooseClient();
    void bankCommand();
    void recordCommand();
    void refuse(InvoiceDocument::Refusal refusal);
    void codeLeft();
    int currentRow() const;

    // The recipient and one line from a paid service order or a sold contract,
    // typed by number into the recipient menu.
    void addSourceBoxes();
    void takeFromSource(class SourceNumberBox &box);

    InvoiceContext m_ctx;
    InvoiceDocument m_doc;
    bool m_editing = false;
    bool m_updating = false;
    bool m_closing = false;

    QWidget *m_content;
    QComboBox *m_type;
    QLineEdit *m_no;
    QLineEdit *m_date;
    QLineEdit *m_refNo;
    DateField *m_refDate;
    QLabel *m_refLabel;
    QLineEdit *m_trgName;
    QLineEdit *m_trgAdres;
    QLineEdit *m_trgID;
    QLineEdit *m_trgMOL;
    QLineEdit *m_trgVAT;
    QLineEdit *m_srcName;
    QLineEdit *m_srcAdres;
    QLineEdit *m_srcID;
    QLineEdit *m_srcMOL;
    QLineEdit *m_srcVAT;
    QPushButton *m_ins;
    QPushButton *m_edit;
    QPushButton *m_del;
    QPushButton *m_otst;
    QPushButton *m_rec;
    QPushButton *m_cancel;
    QCheckBox *m_chkDDS;
    QLineEdit *m_otstState;
    GridView *m_grid;
    LineEditor *m_line;
    QLineEdit *m_sum;
    QLineEdit *m_dds;
    QLineEdit *m_sumDDS;
    QCheckBox *m_chkCash;
    QCheckBox *m_chkBank;
    MoneyBox *m_cash;
    MoneyBox *m_bank;
    QLabel *m_bankAccount;
    QLabel *m_bankBIC;
    QLabel *m_bankIBAN;
    QLineEdit *m_datePol;
    QLineEdit *m_poluchatel;
    QLineEdit *m_lk;
    QLineEdit *m_place;
    QLineEdit *m_syst;
    QPushButton *m_prn;
    QPushButton *m_exit;
    QMenu *m_recipientMenu;
    DiscountPanel *m_discount;
    fmMess *m_notice;
};
