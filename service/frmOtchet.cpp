/*
 * Takes the outcome of a repair for one order in a modal dialog and hands it to the store. The
 * constructor builds the form once; run fills it for an order through prepare and then blocks
 * until the dialog is closed. The same window can serve one order after another, so prepare sets
 * every field anew, and it has to come before save, which relies on the order and the currency
 * kept there. Saving checks the amounts, may ask for confirmation, stores the report and only then
 * closes the dialog.
 */
#include "service/frmOtchet.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "service/OrderMoney.h"
#include "service/OrderSummaryBox.h"
#include "service/RepairPrice.h"
#include "widgets/MoneyBox.h"
#include "widgets/TextInputFilter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Counted in UTF-16 units, as QString counts them. QPlainTextEdit has no length limit of its own,
// so prepare cuts the stored text to this and limitTrud holds it there during editing.
constexpr int TrudLimit = 400; // more than the field holds; the store cuts it to 255
constexpr int TextLimit = 100;

const QString Caption = QStringLiteral("Съобщение");

// The limit also applies to text set from code: a longer note taken from an order is cut when
// prepare puts it in the field.
QLineEdit *textField(QWidget *parent, const char *name, int maxLength)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    return field;
}

// Any answer other than Yes counts as a refusal, and save then stores nothing.
bool confirmed(const QString &text)
{
    return Prompt::instance().question(Caption, text, Prompt::Answer::Yes) == Prompt::Answer::Yes;
}

} // namespace

frmOtchet::frmOtchet(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    // Registers the icon resources explicitly, which Qt needs when they are linked in from a
    // static library. It has to run before the status icons below are loaded.
    Q_INIT_RESOURCE(status);
    setObjectName(QStringLiteral("frmOtchet"));
    setWindowTitle(QStringLiteral("Отчет на поръчка от сервиза"));
    setModal(true);

    using Line = OrderSummaryBox::Line;
    m_orderBox = new OrderSummaryBox({ Line::Number, Line::Device, Line::Serial, Line::Defect, Line::Client,
                                         Line::Address, Line::Phones, Line::Accessories, Line::Service },
        { 360, true }, this);

    auto *reportBox = new QGroupBox(QStringLiteral("Отчет"), this);
    auto *reportForm = new QFormLayout(reportBox);
    reportForm->setLabelAlignment(Qt::AlignRight);

    m_status = new QComboBox(reportBox);
    m_status->setObjectName(QStringLiteral("cmbStatus"));
    m_status->setIconSize(QSize(16, 16));
    // The status number serves both as the icon's file name and as the item's data. save reads the
    // data and not the row, so reordering the choices does not change what is stored, only which
    // one prepare preselects.
    for (const int status : OrderStatus::reportChoices())
        m_status->addItem(QIcon(QStringLiteral(":/status/%1.png").arg(status)), OrderStatus::text(status), status);

    m_trud = new QPlainTextEdit(reportBox);
    m_trud->setObjectName(QStringLiteral("eTrud"));
    m_trud->setTabChangesFocus(true);
    m_trud->setFixedHeight(m_trud->fontMetrics().lineSpacing() * 4 + 12);

    m_defectMore = textField(reportBox, "eDefect", TextLimit);
    m_note = textField(reportBox, "eNote", TextLimit);

    m_innerValue = new MoneyBox(reportBox);
    m_innerValue->setObjectName(QStringLiteral("eInnerValue"));
    m_toService = new MoneyBox(reportBox);
    m_toService->setObjectName(QStringLiteral("toService"));
    m_pay = new QComboBox(reportBox);
    m_pay->setObjectName(QStringLiteral("cmbPay"));
    // The data, not the caption, tells save which payment was chosen: 1 means pay now.
    m_pay->addItem(QStringLiteral("Отложено плащане"), 0);
    m_pay->addItem(QStringLiteral("Незабавно плащане"), 1);
    m_suma = new MoneyBox(reportBox);
    m_suma->setObjectName(QStringLiteral("eSuma"));
    m_suma->setStyleSheet(QStringLiteral("font-weight: bold;"));

    m_agreed = new QLabel(reportBox);
    m_agreed->setObjectName(QStringLiteral("lbAgreed"));
    // Every sign label is also put in m_signs, because the window may outlive the day it was built
    // on and prepare rewrites them all with the currency of the day.
    auto sign = [this, reportBox] {
        auto *label = new QLabel(Currency::today().sign(), reportBox);
        m_signs.append(label);
        return label;
    };
    // The sign goes in at index 1, right after the amount. For { m_suma, m_agreed } the row
    // becomes amount, sign, agreed price; with a single widget the sign simply follows it. The
    // list must therefore begin with the amount box.
    auto amountRow = [sign](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            row->addWidget(w);
        row->insertWidget(1, sign());
        row->addStretch(1);
        return row;
    };
    auto *serviceRow = new QHBoxLayout;
    serviceRow->setContentsMargins(0, 0, 0, 0);
    serviceRow->addWidget(m_toService);
    serviceRow->addWidget(sign());
    serviceRow->addSpacing(8);
    serviceRow->addWidget(m_pay);
    serviceRow->addStretch(1);

    reportForm->addRow(QStringLiteral("Статус на поръчката"), m_status);
    reportForm->addRow(QStringLiteral("Описание на ремонта"), m_trud);
    reportForm->addRow(QStringLiteral("Други дефекти"), m_defectMore);
    reportForm->addRow(QStringLiteral("Доп. забележка"), m_note);
    reportForm->addRow(QStringLiteral("Стойност на ремонта"), amountRow({ m_innerValue }));
    // The caption starts with a Latin K, as the operators have always seen it.
    reportForm->addRow(QStringLiteral("Kъм външен сервиз"), serviceRow);
    reportForm->addRow(QStringLiteral("Цена към клиента"), amountRow({ m_suma, m_agreed }));

    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnRec"));
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter inside the form must not store a half-filled report.
    m_save->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_save->setMinimumWidth(100);
    m_cancel->setMinimumWidth(100);
    connect(m_save, &QPushButton::clicked, this, &frmOtchet::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmOtchet::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_orderBox);
    layout->addWidget(reportBox);
    layout->addLayout(buttons);

    // Each call places the second widget after the first, so the chain has to be kept in this
    // order; a new field needs its own link between its neighbours.
    setTabOrder(m_status, m_trud);
    setTabOrder(m_trud, m_defectMore);
    setTabOrder(m_defectMore, m_note);
    setTabOrder(m_note, m_innerValue);
    setTabOrder(m_innerValue, m_toService);
    setTabOrder(m_toService, m_pay);
    setTabOrder(m_pay, m_suma);
    setTabOrder(m_suma, m_save);
    setTabOrder(m_save, m_cancel);

    TextInputFilter::attachAll(this);
    // After the filter, so that the limit counts what the field keeps.
    connect(m_trud->document(), &QTextDocument::contentsChanged, this, &frmOtchet::limitTrud);
}

// True only when save has accepted the dialog; cancelling or pressing Escape gives false.
bool frmOtchet::run(const ServiceOrder &order)
{
    prepare(order);
    return exec() == QDialog::Accepted;
}

void frmOtchet::prepare(const ServiceOrder &order)
{
    m_order = order;

    m_orderBox->showOrder(order);

    // Selects the first of the offered choices, whatever status the order has now.
    m_status->setCurrentIndex(0);
    // Setting the text triggers limitTrud as well; cutting it beforehand leaves nothing over the
    // limit to remove there.
    m_trud->setPlainText(order.trud.left(TrudLimit));
    m_defectMore->clear();
    m_note->setText(order.porNote);
    // Every report starts from no value of its own: carrying the previous
    // order's figure over would put it on a device it does not belong to.
    m_innerValue->setValue(0);
    // An idService of 0 means no external service. Both fields are then reset and disabled, so
    // save takes 0 for the service amount and deferred payment.
    const bool external = order.idService != 0;
    m_toService->setValue(0);
    m_pay->setCurrentIndex(0);
    m_toService->setEnabled(external);
    m_pay->setEnabled(external);
    // The figures are typed in the money of today; a price agreed in leva is
    // proposed converted, with the agreed figure beside it.
    const QDate today = Clock::today();
    // Kept until save, so that the amounts are stored with the currency whose sign stood beside
    // them, even if the day changes while the window is open.
    m_typedIn = Currency::ofDate(today);
    for (QLabel *label : std::as_const(m_signs))
        label->setText(m_typedIn.sign());
    const OrderMoney::Figure price = OrderMoney::on(order, OrderMoney::Field::Suma, today);
    m_suma->setValue(price.value);
    m_agreed->setText(price.leva ? QStringLiteral("договорена цена: ") + OrderMoney::text(price) : QString());

    if (isVisible())
        m_status->setFocus();
}

void frmOtchet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_status->setFocus();
}

// Keeps the description within TrudLimit after each change. With 398 units in the field, pasting 5
// at position 100 makes 403 and leaves the cursor at 105; the excess is 3, so units 102 to 104 go
// and the first two pasted ones stay.
void frmOtchet::limitTrud()
{
    const int excess = int(m_trud->toPlainText().size()) - TrudLimit;
    if (excess <= 0)
        return;
    // What went over the limit is what was just typed or pasted, which ends
    // at the cursor; the text that was already there stays as it was.
    const QString text = m_trud->toPlainText();
    QTextCursor cursor = m_trud->textCursor();
    // While the field itself sets a whole new text it has no cursor of its own.
    const bool own = !cursor.isNull();
    if (!own)
        cursor = QTextCursor(m_trud->document());
    // Without a cursor of its own, or with fewer units before the cursor than must go, the cut is
    // made at the end of the text.
    const int end = own && cursor.position() >= excess ? cursor.position() : int(text.size());
    int start = end - excess;
    // A character of two units at the cut goes whole, not leaving half of it.
    if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
        --start;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The removal changes the document and so calls this slot again; the text is then within the
    // limit and that call returns at once.
    cursor.removeSelectedText();
    if (own)
        m_trud->setTextCursor(cursor);
}

// A false result leaves the dialog open with nothing stored.
bool frmOtchet::save()
{
    if (!MoneyBox::checkAll(this))
        return false;
    // A half-typed amount counts as what its field will make of it.
    for (QDoubleSpinBox *box : { m_innerValue, m_toService, m_suma })
        box->interpretText();
    const double innerValue = m_innerValue->value();
    // A disabled field means there is no external service, so its amount counts as zero.
    const double toService = m_toService->isEnabled() ? m_toService->value() : 0.0;
    const double suma = m_suma->value();

    // The fields refuse a minus; this only guards a value that got in some other way.
    if (innerValue < 0) {
        m_innerValue->setFocus();
        return false;
    }
    if (suma < 0) {
        m_suma->setFocus();
        return false;
    }
    QString question;
    // All three arguments are plain numbers, so a swapped order would compile unnoticed: client
    // price, external service, repair value. At most one question is asked.
    switch (RepairPrice::questionFor(suma, toService, innerValue)) {
    case RepairPrice::Question::ZeroPrice:
        question = QStringLiteral("Стойността към клиента е нула,\rжелаете ли да продължите?");
        break;
    case RepairPrice::Question::BelowCost:
        question = QStringLiteral("Стойността към клиента е по-малка от стойността на ремонта,\r"
                                  "желаете ли да продължите?");
        break;
    case RepairPrice::Question::None:
        break;
    }
    if (!question.isEmpty() && !confirmed(question)) {
        m_suma->setFocus();
        return false;
    }

    RepairReport report;
    report.status = m_status->currentData().toInt();
    report.trud = m_trud->toPlainText();
    report.defectMore = m_defectMore->text();
    report.porNote = m_note->text();
    report.suma = suma;
    report.sumServ = toService;
    report.innerValue = innerValue;
    report.payNow = m_pay->currentData().toInt() == 1;
    report.typedIn = m_typedIn;
    // The day is read again because midnight may have passed since prepare; the comparison with
    // m_typedIn below depends on it.
    const QDate today = Clock::today();
    ServiceOrders::report(m_db, m_order, report, today, Clock::time());
    // Tells the operator about amounts typed in one currency and converted on storing, as when the
    // window stays open across the changeover. The external service is listed only if its field
    // was enabled.
    if (OrderMoney::convertedOn(m_typedIn, today)) {
        QList<OrderMoney::Typed> typed { { QStringLiteral("Стойност на ремонта"), innerValue } };
        if (m_toService->isEnabled())
            typed.append({ QStringLiteral("Kъм външен сервиз"), toService });
        typed.append({ QStringLiteral("Цена към клиента"), suma });
        Prompt::instance().information(Caption, OrderMoney::changeoverNotice(typed));
    }

    // Ends exec in run with Accepted, so it comes after the report is stored and the notice shown.
    accept();
    return true;
}
