#pragma once

#include "invoice/BankAccount.h"
#include "invoice/InvoiceContext.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/InvoiceRecord.h"

#include <QDialog>

#include <optional>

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
class QToolButton;
class fmMess;

// "Фактура": one invoice, debit or credit note composed, numbered, recorded
// and printed. The window gathers what is typed into an InvoiceDocument, asks
// it what the rules say and shows the answer. Opened on a stored document it
// prints that document again as it was issued ("Повторен печат"): only the
// receipt block, the place, the compiler and the payment can change.
class frmInvoice : public QDialog {
    Q_OBJECT

public:
    // A new document, numbered as it opens.
    explicit frmInvoice(const InvoiceContext &context, QWidget *parent = nullptr);
    // The stored document with header id `headerId`, to be printed again.
    frmInvoice(const InvoiceContext &context, const InvoiceRecord::Stored &stored, QWidget *parent = nullptr);
    ~frmInvoice() override;

    // The register's reprint: refuses an annulled document, else shows the
    // editor on it modally.
    static void reprint(const InvoiceContext &context, qlonglong headerId, QWidget *parent);

    bool isReprint() const { return m_reprint; }
    // The operator gave up the starting number: the editor closes without a document.
    bool numberGivenUp() const { return m_givenUp; }
    int exec() override;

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
    void build();
    void buildTop(QWidget *content);
    void openNew();
    void giveNumber();
    void openStored(const InvoiceRecord::Stored &stored);
    // The checks before recording or printing again, with their notices; false
    // stops the command.
    bool recipientComplete();
    void takeClientIntoList();
    bool issuerComplete();
    void recordNew();
    void printAgain();
    DocumentOutcome printDocument(bool reprint);
    // The publisher from today's firm data: a new document's, or a reprinted
    // one's that was recorded before documents kept their supplier.
    void readPublisher();
    void showPublisher();
    void readPlaceAndCompiler();
    // The invoice a note amends: looked up when its number is left, checked
    // before recording.
    void referenceNumberLeft();
    bool referenceAccepted();
    void popupReferenceCalendar();
    void fillTypes();
    void setColumns();
    void refreshLines();
    void refreshTotals();
    void refreshPayment();
    void updateCommands();
    void showBank(const std::optional<BankAccount> &account);
    void showBankText();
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
    bool m_reprint = false;
    bool m_givenUp = false;
    qlonglong m_headerId = 0;
    // The reprinted document as it opened, to tell what the operator changed.
    InvoiceDocument m_opened;
    // Whether the reprinted document keeps the supplier and receipt block it
    // was printed with (documents recorded by earlier versions do not).
    bool m_paperKept = false;
    // The reference date was taken from the invoice in the database.
    bool m_refDateStored = false;
    bool m_editing = false;
    bool m_updating = false;
    bool m_closing = false;

    QWidget *m_content;
    QComboBox *m_type;
    QLineEdit *m_no;
    QLineEdit *m_date;
    QLineEdit *m_refNo;
    QLineEdit *m_refDate;
    QToolButton *m_refCalendar;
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
    QLabel *m_chooseClient;
    QLabel *m_cashSign;
    QLabel *m_bankSign;
    DiscountPanel *m_discount;
    fmMess *m_notice;
};
