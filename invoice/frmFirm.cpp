/*
 * Edits the firm's own data in a modal dialog and stores it in the database. load fills the
 * inputs, changed notes an edit, and save trims, checks and stores the data before it calls the
 * function that refreshes the settings. The enabled state of the save button doubles as the dirty
 * flag, which reject reads before it lets the window close. While m_loading is set the code itself
 * is writing to the inputs, and changed does not count that as an edit.
 */
#include "invoice/frmFirm.h"

#include "common/Prompt.h"
#include "settings/FirmData.h"
#include "settings/ShopRecord.h"
#include "widgets/LatinCapitalsValidator.h"
#include "widgets/TextInputFilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QLineEdit *input(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(330);
    return edit;
}

} // namespace

frmFirm::frmFirm(Database &db, std::function<void()> reloadSettings, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_reloadSettings(std::move(reloadSettings))
{
    setObjectName(QStringLiteral("frmFirm"));
    setWindowTitle(QStringLiteral("Данни за фирмата"));
    setModal(true);

    // The limits are those of the record's fields: nothing typed is cut
    // unseen when it is stored.
    m_firm = input(this, QStringLiteral("eFirm"), 35);
    m_address = input(this, QStringLiteral("eAdres"), 50);
    m_bulstat = input(this, QStringLiteral("eBul"), 13);
    m_bulstat->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_bulstat));
    m_mol = input(this, QStringLiteral("eMol"), 35);
    m_vat = input(this, QStringLiteral("eVat"), 13);
    m_vat->setValidator(new LatinCapitalsValidator(m_vat));
    m_registered = new QCheckBox(QStringLiteral("Регистрация по ДДС"), this);
    m_registered->setObjectName(QStringLiteral("chkDDS"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Фирма"), m_firm);
    form->addRow(QStringLiteral("Адрес"), m_address);
    form->addRow(QStringLiteral("ЕИК. No"), m_bulstat);
    form->addRow(QStringLiteral("МОЛ"), m_mol);
    form->addRow(QStringLiteral("ДДС. No"), m_vat);
    form->addRow(QString(), m_registered);

    m_banks = new QPushButton(QStringLiteral("Банкови сметки"), this);
    m_banks->setObjectName(QStringLiteral("btnBank"));
    // Without autoDefault the two side buttons do not take over Enter when focused; it stays with
    // the default save button.
    m_banks->setAutoDefault(false);
    m_banks->setEnabled(false);
    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnRec"));
    m_save->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("Изход"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_banks);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    TextInputFilter::attachAll(this);

    for (QLineEdit *edit : { m_firm, m_address, m_bulstat, m_mol, m_vat })
        connect(edit, &QLineEdit::textChanged, this, &frmFirm::changed);
    connect(m_registered, &QCheckBox::toggled, this, &frmFirm::changed);
    connect(m_save, &QPushButton::clicked, this, &frmFirm::save);
    connect(m_exit, &QPushButton::clicked, this, &frmFirm::reject);
    // The function is looked up at the click and not captured here, so one set later through
    // setBankAccounts is the one that runs.
    connect(m_banks, &QPushButton::clicked, this, [this] {
        if (m_openBanks)
            m_openBanks();
    });
    load();
}

void frmFirm::setBankAccounts(std::function<void()> open)
{
    m_openBanks = std::move(open);
    // An empty function disables the button again.
    m_banks->setEnabled(bool(m_openBanks));
}

void frmFirm::load()
{
    const ShopRecord r = ShopRecord::load(m_db);
    // The setters below emit their change signals, and the flag keeps those from enabling the save
    // button. Whatever was typed before is replaced, so the form counts as unchanged afterwards.
    m_loading = true;
    m_firm->setText(r.firm);
    m_address->setText(r.firmAddress);
    m_bulstat->setText(r.bulstat);
    m_mol->setText(r.mol);
    m_vat->setText(r.vat);
    m_registered->setChecked(r.vatRegistered);
    m_loading = false;
    m_save->setEnabled(false);
    m_firm->setFocus();
}

void frmFirm::showEvent(QShowEvent *event)
{
    // Each opening shows the record as it is now; a return from another
    // window (spontaneous) keeps what is being typed.
    if (!event->spontaneous())
        load();
    QDialog::showEvent(event);
}

bool frmFirm::isDirty() const
{
    return m_save->isEnabled();
}

void frmFirm::changed()
{
    if (!m_loading)
        m_save->setEnabled(true);
}

bool frmFirm::save()
{
    // Starts from a default record and fills in the firm's fields alone. It serves checkFirm and
    // storeFirm and must not be taken for the full stored record.
    ShopRecord r;
    r.firm = m_firm->text();
    r.firmAddress = m_address->text();
    r.bulstat = m_bulstat->text();
    r.mol = m_mol->text();
    r.vat = m_vat->text();
    r.vatRegistered = m_registered->isChecked();
    r = r.trimmed();
    // The inputs show what is checked and stored; putting back the same text
    // is no change of the operator's.
    const bool dirty = isDirty();
    // The trimmed texts are shown before the check, so a refusal points at the very text that was
    // judged.
    m_loading = true;
    m_firm->setText(r.firm);
    m_address->setText(r.firmAddress);
    m_bulstat->setText(r.bulstat);
    m_mol->setText(r.mol);
    m_vat->setText(r.vat);
    m_loading = false;
    m_save->setEnabled(dirty);

    // A refusal tests as true and names one field. Any field not listed in the choice below falls
    // to the VAT number, so a new one needs its own branch.
    if (const FirmData::Refusal refusal = FirmData::checkFirm(r)) {
        Prompt::instance().error(QStringLiteral("Грешка"), refusal.message);
        QLineEdit *field = refusal.field == FirmData::Field::Bulstat ? m_bulstat
            : refusal.field == FirmData::Field::Firm                 ? m_firm
            : refusal.field == FirmData::Field::FirmAddress          ? m_address
            : refusal.field == FirmData::Field::Mol                  ? m_mol
                                                                     : m_vat;
        field->selectAll();
        field->setFocus();
        return false;
    }
    // Stored before the settings are read again, or they would take the old data. If this throws,
    // the reload and the accept are skipped and the save button stays enabled.
    r.storeFirm(m_db);
    // Contracts and invoices take the firm's name and address from the
    // current settings, not only its VAT registration.
    if (m_reloadSettings)
        m_reloadSettings();
    // Cleared before closing, so the stored form no longer counts as changed.
    m_save->setEnabled(false);
    QDialog::accept();
    return true;
}

void frmFirm::reject()
{
    // Esc, the exit button and the title bar's close button all arrive here. A form without
    // changes closes without the question.
    if (isDirty()
        && Prompt::instance().question(QStringLiteral("Изход"),
               QStringLiteral("Желаете ли изход без запис на направените промени?"), Prompt::Answer::No)
            != Prompt::Answer::Yes)
        return;
    QDialog::reject();
}
