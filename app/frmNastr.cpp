/*
 * Builds the settings dialog and moves values between its fields, the database record, the
 * settings store and the settings in memory. load() fills the fields when the window is made or
 * shown and after a save or cancel, with m_loading telling its own changes from the operator's.
 * Edits on the first two tabs wait for saveFirm() or saveArchive(), while the logo tab stores its
 * choices at once and the advertising text on closing. The reset tab archives the data before it
 * erases the ticked groups. Closing goes through reject(), which refuses while firm data is
 * incomplete or a save is pending.
 */
#include "app/frmNastr.h"

#include "app/LocalDrive.h"
#include "app/LogoFile.h"
#include "app/ShopApplication.h"
#include "archive/ArchiveStatus.h"
#include "archive/DataReset.h"
#include "common/Clock.h"
#include "common/Prompt.h"
#include "common/ShopError.h"
#include "invoice/InvoiceNumbering.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/FirmData.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/ShopRecord.h"
#include "widgets/LatinCapitalsValidator.h"
#include "widgets/TextInputFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// QLineEdit applies maxLength to text set by code as well as to typing, so a loaded value longer
// than the limit is shortened in the field. The width is only a minimum; a layout may stretch it.
QLineEdit *input(QWidget *parent, const QString &name, int maxLength, int width = 330)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(width);
    return edit;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
// would press one. With that off, Enter neither saves, closes nor starts a reset.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// An empty text, a missing path and a plain file all give false. saveArchive() uses this to decide
// what is stored, browse() to decide where the chooser opens.
bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The logo area's fixed geometry: the picture and the advertising text beside
// or under it, as the documents print them.
constexpr int LeftImageWidth = 130;
constexpr int LeftImageHeight = 89;
constexpr int LeftTextWidth = 120;
constexpr int TopWidth = 250;
constexpr int TopHeight = 45;
// Pixels by which the text box covers the picture's edge. On the left the text starts at 130 - 3 =
// 127 and ends at 127 + 120 = 247; with the logo on top it starts at 45 - 3 = 42.
constexpr int Overlap = 3;

} // namespace

frmNastr::frmNastr(Database &db, SettingsStore &store, std::function<void()> reloadSettings, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_store(store)
    , m_reloadSettings(std::move(reloadSettings))
{
    setObjectName(QStringLiteral("frmNastr"));
    setWindowTitle(QStringLiteral("Настройки на програмата"));
    setModal(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcNastr"));
    // This tab has to stay first: showEvent(), saveFirm() and mayClose() select index 0 to bring
    // the operator to the shop and firm fields.
    m_tabs->addTab(buildShopTab(), QStringLiteral("Магазин, фирма"));
    m_tabs->addTab(buildArchiveTab(), QStringLiteral("Настройки"));
    m_tabs->addTab(buildResetTab(), QStringLiteral("Нулиране на данните"));
    m_tabs->addTab(buildLogoTab(), QStringLiteral("Лого"));

    auto *exit = button(QStringLiteral("Изход"), QStringLiteral("btnExit"), this);
    connect(exit, &QPushButton::clicked, this, &frmNastr::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    TextInputFilter::attachAll(this);

    // Comes last because it writes to the fields of three tabs, which exist only once the build
    // methods above have run.
    load();
}

QWidget *frmNastr::buildShopTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabShop"));
    // The limits are those of the record's fields: nothing typed is cut
    // unseen when it is stored.
    m_shopName = input(tab, QStringLiteral("eShopName"), 30);
    m_shopAddress = input(tab, QStringLiteral("eShopAdres"), 50);
    m_firm = input(tab, QStringLiteral("eFirm"), 35);
    m_firmAddress = input(tab, QStringLiteral("eAdres"), 50);
    m_mol = input(tab, QStringLiteral("eMol"), 35);
    m_bulstat = input(tab, QStringLiteral("eBul"), 13, 140);
    // Lets only digits be typed, and an empty field passes. Whether the number is complete is
    // decided by FirmData, in leaveBulstat() and saveFirm().
    m_bulstat->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_bulstat));
    m_bulstat->installEventFilter(this);
    m_vat = input(tab, QStringLiteral("eVat"), 13, 140);
    // The operator cannot type here. The text comes from load(), from the registration box below
    // and from leaveBulstat().
    m_vat->setReadOnly(true);
    m_vat->setValidator(new LatinCapitalsValidator(m_vat));
    m_registered = new QCheckBox(QStringLiteral("ДДС регистрация"), tab);
    m_registered->setObjectName(QStringLiteral("chkDDS"));

    auto *form = new QFormLayout;
    form->addRow(heading(QStringLiteral("Данни на магазина / сервиза"), tab));
    form->addRow(QStringLiteral("Име"), m_shopName);
    form->addRow(QStringLiteral("Адрес, телефон"), m_shopAddress);
    form->addRow(heading(QStringLiteral("Данни на фирмата"), tab));
    form->addRow(QStringLiteral("Име"), m_firm);
    form->addRow(QStringLiteral("Адрес"), m_firmAddress);
    form->addRow(QStringLiteral("МОЛ"), m_mol);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(m_bulstat);
    numbers->addSpacing(16);
    numbers->addWidget(new QLabel(QStringLiteral("ДДС No"), tab));
    numbers->addWidget(m_vat);
    numbers->addStretch(1);
    form->addRow(QStringLiteral("ЕИК No"), numbers);
    form->addRow(QString(), m_registered);

    m_banks = button(QStringLiteral("Банкови сметки"), QStringLiteral("btnBank"), tab);
    // Stays off until setBankAccounts() supplies something to open.
    m_banks->setEnabled(false);
    m_shopSave = button(QStringLiteral("Запис"), QStringLiteral("shRec"), tab);
    m_shopCancel = button(QStringLiteral("Отказ"), QStringLiteral("shCancel"), tab);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_banks);
    buttons->addStretch(1);
    buttons->addWidget(m_shopSave);
    buttons->addWidget(m_shopCancel);

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The read-only VAT field belongs in the list: a number filled in by code after the operator's
    // change has to enable the save button like a typed one.
    for (QLineEdit *edit : { m_shopName, m_shopAddress, m_firm, m_firmAddress, m_mol, m_bulstat, m_vat })
        connect(edit, &QLineEdit::textChanged, this, &frmNastr::shopChanged);
    connect(m_registered, &QCheckBox::toggled, this, &frmNastr::shopChanged);
    // Ticking the box derives the number only when the field is empty, so one already there is
    // kept. The m_loading test protects load(), which sets the VAT text first and the box second:
    // a box going from ticked to unticked would otherwise clear the text just loaded.
    connect(m_registered, &QCheckBox::toggled, this, [this](bool registered) {
        if (m_loading)
            return;
        // The VAT number comes with the registration and goes with it.
        if (!registered)
            m_vat->clear();
        else if (m_vat->text().isEmpty())
            m_vat->setText(FirmData::vatFromBulstat(m_bulstat->text()));
    });
    connect(m_shopSave, &QPushButton::clicked, this, &frmNastr::saveFirm);
    connect(m_shopCancel, &QPushButton::clicked, this, &frmNastr::load);
    connect(m_banks, &QPushButton::clicked, this, [this] {
        if (m_openBanks)
            m_openBanks();
    });
    return tab;
}

QWidget *frmNastr::buildArchiveTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabArchive"));
    // 32767 is QLineEdit's own default length, so paths get no tighter limit here.
    m_archiveFolder = input(tab, QStringLiteral("eDirArch"), 32767, 360);
    auto *archiveBrowse = button(QStringLiteral("..."), QStringLiteral("btnDirArch"), tab);
    archiveBrowse->setToolTip(QStringLiteral("Избор на директория"));
    archiveBrowse->setFixedWidth(36);
    m_archiveOnExit = new QCheckBox(QStringLiteral("Автоматично архивиране при изход"), tab);
    m_archiveOnExit->setObjectName(QStringLiteral("chkArchAuto"));
    m_archiveOnTime = new QCheckBox(QStringLiteral("Автоматично архивиране на всеки"), tab);
    m_archiveOnTime->setObjectName(QStringLiteral("chkArchTime"));
    m_interval = new QComboBox(tab);
    m_interval->setObjectName(QStringLiteral("cmbMin"));
    // The position in this list is what gets stored, not the minutes: 30 min is kept as 1.
    // Reordering or inserting entries would change the meaning of settings already stored.
    m_interval->addItems({ QStringLiteral("15 min"), QStringLiteral("30 min"), QStringLiteral("60 min") });
    auto *note = new QLabel(QStringLiteral("При автоматичните архиви името на архива се формира по дата и часа на "
                                           "създаване. Програмата пази само последните 50 автоматични архива"),
        tab);
    note->setWordWrap(true);
    m_ordersFolder = input(tab, QStringLiteral("eDirServ"), 32767, 360);
    auto *ordersBrowse = button(QStringLiteral("..."), QStringLiteral("btnDirServ"), tab);
    ordersBrowse->setToolTip(QStringLiteral("Избор на директория"));
    ordersBrowse->setFixedWidth(36);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(heading(QStringLiteral("Архивиране"), tab));
    layout->addWidget(new QLabel(QStringLiteral("Директория за архивите"), tab));
    auto *archiveRow = new QHBoxLayout;
    archiveRow->addWidget(m_archiveFolder, 1);
    archiveRow->addWidget(archiveBrowse);
    layout->addLayout(archiveRow);
    layout->addWidget(m_archiveOnExit);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_archiveOnTime);
    timeRow->addWidget(m_interval);
    timeRow->addStretch(1);
    layout->addLayout(timeRow);
    layout->addWidget(note);
    layout->addSpacing(10);
    layout->addWidget(heading(QStringLiteral("Сервизни поръчки"), tab));
    layout->addWidget(new QLabel(QStringLiteral("Директория за запис на сервизните поръчки за експорт"), tab));
    auto *ordersRow = new QHBoxLayout;
    ordersRow->addWidget(m_ordersFolder, 1);
    ordersRow->addWidget(ordersBrowse);
    layout->addLayout(ordersRow);
    layout->addStretch(1);

    m_archiveSave = button(QStringLiteral("Запис"), QStringLiteral("cbRec"), tab);
    m_archiveCancel = button(QStringLiteral("Отказ"), QStringLiteral("cbCancel"), tab);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_archiveSave);
    buttons->addWidget(m_archiveCancel);
    layout->addLayout(buttons);

    connect(m_archiveFolder, &QLineEdit::textChanged, this, &frmNastr::archiveChanged);
    connect(m_ordersFolder, &QLineEdit::textChanged, this, &frmNastr::archiveChanged);
    connect(m_archiveOnExit, &QCheckBox::toggled, this, &frmNastr::archiveChanged);
    // The interval follows the box even while load() is filling the fields; only the marking as
    // unsaved is held back then, inside archiveChanged().
    connect(m_archiveOnTime, &QCheckBox::toggled, this, [this](bool on) {
        m_interval->setEnabled(on);
        archiveChanged();
    });
    connect(m_interval, &QComboBox::currentIndexChanged, this, &frmNastr::archiveChanged);
    connect(archiveBrowse, &QPushButton::clicked, this, &frmNastr::browseArchives);
    connect(ordersBrowse, &QPushButton::clicked, this, &frmNastr::browseServiceOrders);
    connect(m_archiveSave, &QPushButton::clicked, this, &frmNastr::saveArchive);
    connect(m_archiveCancel, &QPushButton::clicked, this, &frmNastr::load);
    return tab;
}

QWidget *frmNastr::buildResetTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabReset"));
    auto *layout = new QVBoxLayout(tab);
    using Group = DataReset::Group;
    struct Box {
        QString name;
        QString caption;
        Group group;
    };
    const QList<Box> boxes = { { QStringLiteral("chk1"), QStringLiteral("Външни сервизи"), Group::Services },
        { QStringLiteral("chk2"), QStringLiteral("Сервизни поръчки"), Group::Orders },
        { QStringLiteral("chk3"), QStringLiteral("Финанси към външни сервизи"), Group::Payments },
        { QStringLiteral("chk4"), QStringLiteral("Уреди втора употреба"), Group::SecondHand },
        { QStringLiteral("chkFact"), QStringLiteral("Фактури "), Group::Invoices },
        { QStringLiteral("chkArts"), QStringLiteral("Артикули и марки на уредите за ремонт и втора употреба"),
            Group::Catalogue } };
    // Slot i holds the box of the group at DataReset::order().at(i), whatever the order on screen.
    // The two lists have to name the same groups: a group without a box would leave a null slot
    // that the loops over m_resetGroups dereference, and a box for a group not in order() would
    // get the index -1.
    m_resetGroups.resize(DataReset::order().size());
    for (const Box &b : boxes) {
        auto *box = new QCheckBox(b.caption, tab);
        box->setObjectName(b.name);
        layout->addWidget(box);
        m_resetGroups[DataReset::order().indexOf(b.group)] = box;
        connect(box, &QCheckBox::toggled, this, &frmNastr::resetChanged);
    }
    m_reset = button(QStringLiteral("Нулиране на данните"), QStringLiteral("btnReset"), tab);
    m_reset->setEnabled(false);
    connect(m_reset, &QPushButton::clicked, this, &frmNastr::resetData);
    auto *row = new QHBoxLayout;
    row->addWidget(m_reset);
    row->addStretch(1);
    m_resetStatus = new QLabel(tab);
    m_resetStatus->setObjectName(QStringLiteral("lbReset"));
    m_resetStatus->setTextFormat(Qt::PlainText);
    m_resetStatus->hide();
    m_resetProgress = new QProgressBar(tab);
    m_resetProgress->setObjectName(QStringLiteral("pbReset"));
    m_resetProgress->hide();
    layout->addSpacing(10);
    layout->addLayout(row);
    layout->addSpacing(10);
    layout->addWidget(m_resetStatus);
    layout->addWidget(m_resetProgress);
    layout->addStretch(1);
    return tab;
}

QWidget *frmNastr::buildLogoTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabLogo"));
    m_printLogo = new QCheckBox(QStringLiteral("Печат на лого в/у документите"), tab);
    m_printLogo->setObjectName(QStringLiteral("chkPrintLogo"));
    auto *note = new QLabel(QStringLiteral("За избор на картинка за лого кликнете двукратно в/у картинката долу. "
                                           "Картинката ще бъде  преоразмерена така, че да се запази пропорцията. "
                                           "Не избирайте картинки, по-големии от 1 MB"),
        tab);
    note->setWordWrap(true);

    m_advertisingLabel = new QLabel(tab);
    m_advertisingLabel->setObjectName(QStringLiteral("lbAdvertising"));
    // The picture and the text lie where the layout puts them, overlapping
    // by a few pixels as on the documents.
    m_logoArea = new QWidget(tab);
    m_logoArea->setObjectName(QStringLiteral("LogoArea"));
    // Large enough for both basic arrangements, 260 by 134: the left one reaches 247 by 89, the
    // one on top 250 by 87.
    m_logoArea->setFixedSize(TopWidth + 10, LeftImageHeight + TopHeight);
    m_logo = new QLabel(m_logoArea);
    m_logo->setObjectName(QStringLiteral("cxLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameShape(QFrame::Box);
    m_logo->setStyleSheet(QStringLiteral("QLabel#cxLogo { background: white; border: 1px solid #8fa3b8; }"));
    m_logo->setToolTip(QStringLiteral("Двукратно кликване: избор на картинка за лого"));
    // QLabel has no double-click signal, so eventFilter() catches the event and opens the chooser.
    m_logo->installEventFilter(this);
    // A child of the picture label, so its position is counted from the label's corner and has to
    // be set again whenever the label changes size.
    m_logoButton = new QToolButton(m_logo);
    m_logoButton->setObjectName(QStringLiteral("btnLogo"));
    m_logoButton->setText(QStringLiteral("..."));
    m_logoButton->setToolTip(QStringLiteral("Избор на картинка за лого"));
    m_advertising = new QPlainTextEdit(m_logoArea);
    m_advertising->setObjectName(QStringLiteral("advMemo"));
    m_advertising->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The two radio buttons are never shown; they only hold the placement. As siblings they
    // exclude each other, so checking one is enough to clear the other, and layOutLogo() and
    // showLogo() need to ask only this one.
    m_logoLeft = new QRadioButton(QStringLiteral("Лого отляво"), tab);
    m_logoLeft->setObjectName(QStringLiteral("rbLogoLeft"));
    m_logoLeft->hide();
    m_logoTop = new QRadioButton(QStringLiteral("Лого отгоре"), tab);
    m_logoTop->setObjectName(QStringLiteral("rbLogoTop"));
    m_logoTop->hide();

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(m_printLogo);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addWidget(m_advertisingLabel);
    layout->addWidget(m_logoArea);
    layout->addStretch(1);

    // Stored at once, without a save button. The two tests keep the values that load() puts in
    // from being written back as if the operator had chosen them.
    connect(m_printLogo, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible() && !m_loading)
            m_store.setBoolean(QStringLiteral("Logo"), on);
    });
    connect(m_logoButton, &QToolButton::clicked, this, &frmNastr::chooseLogo);
    return tab;
}

// An empty function turns the button off again.
void frmNastr::setBankAccounts(std::function<void()> open)
{
    m_openBanks = std::move(open);
    m_banks->setEnabled(bool(m_openBanks));
}

// Refills the shop, settings and logo tabs together, whichever of them asked for it. The cancel
// buttons call it to drop edits, the save methods to show what was really kept.
void frmNastr::load()
{
    // The advertising text is kept when a tab is saved or cancelled: it is
    // stored when the window closes, and neither tab holds it.
    const bool keepAdvertising = isVisible();
    const QString advertising = m_advertising->toPlainText();
    // Has to run before the settings in memory are read, or values stored a moment ago would not
    // reach the fields.
    if (m_reloadSettings)
        m_reloadSettings();
    const CurrentSettings &s = CurrentSettings::current();
    // Setting the fields emits the same signals as typing; while this is true the handlers neither
    // mark a tab unsaved nor touch the VAT number or the store.
    m_loading = true;
    m_shopName->setText(s.eShopName);
    m_shopAddress->setText(s.eShopAdres);
    m_firm->setText(s.eFirm);
    m_firmAddress->setText(s.eAdres);
    m_mol->setText(s.eMol);
    m_bulstat->setText(s.eBul);
    m_vat->setText(s.eVat);
    m_registered->setChecked(s.chkDDS);
    m_archiveFolder->setText(s.eDirArch);
    m_ordersFolder->setText(s.eDirServ);
    m_archiveOnExit->setChecked(s.chkArchAuto);
    m_archiveOnTime->setChecked(s.chkArchTime);
    // An index outside the list is pulled to its nearest end: a stored 7 selects 60 min, a stored
    // -1 selects 15 min.
    m_interval->setCurrentIndex(qBound(0, s.cmbMin, 2));
    m_printLogo->setChecked(s.chkPrintLogo);
    m_advertising->setPlainText(keepAdvertising ? advertising : s.advMemo);
    (s.rbLogoLeft ? m_logoLeft : m_logoTop)->setChecked(true);
    m_loading = false;
    setShopDirty(false);
    setArchiveDirty(false);
    // Needed besides the toggled handler: a box that already had the loaded state emits nothing,
    // and the list would keep its earlier state.
    m_interval->setEnabled(m_archiveOnTime->isChecked());
    // The basic geometry comes first, because showLogo() changes it only for a picture that loads
    // in the left arrangement.
    layOutLogo();
    showLogo();
}

void frmNastr::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not reload the fields over what the operator has typed.
    if (!event->spontaneous()) {
        m_tabs->setCurrentIndex(0);
        load();
        // A group ticked on an earlier visit is never carried into a reset
        // of another one.
        for (QCheckBox *box : m_resetGroups)
            box->setChecked(false);
        // Unticking a box that was clear already emits no signal, so the button is turned off
        // explicitly.
        m_reset->setEnabled(false);
        m_shopName->setFocus();
    }
    QDialog::showEvent(event);
}

bool frmNastr::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bulstat && event->type() == QEvent::FocusOut) {
        // Only when the operator moves on, not when a message or another
        // window takes the focus for a while.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The setFocus() calls in this class carry Qt::OtherFocusReason, so focus moved by the
        // code does not start the check.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::ShortcutFocusReason)
            leaveBulstat();
    } else if (watched == m_logo && event->type() == QEvent::MouseButtonDblClick)
        chooseLogo();
    // Both events are only observed; the widgets still handle them as usual.
    return QDialog::eventFilter(watched, event);
}

void frmNastr::shopChanged()
{
    if (!m_loading)
        setShopDirty(true);
}

void frmNastr::archiveChanged()
{
    if (!m_loading)
        setArchiveDirty(true);
}

void frmNastr::setShopDirty(bool dirty)
{
    m_shopSave->setEnabled(dirty);
    m_shopCancel->setEnabled(dirty);
}

void frmNastr::setArchiveDirty(bool dirty)
{
    m_archiveSave->setEnabled(dirty);
    m_archiveCancel->setEnabled(dirty);
}

// An empty result from vatFromBulstat() is the sign of a number that is not complete. The focus is
// given back through a zero timer because the field is still in the middle of losing it when this
// runs.
void frmNastr::leaveBulstat()
{
    const QString vat = FirmData::vatFromBulstat(m_bulstat->text());
    if (!vat.isEmpty()) {
        // Only a firm registered for VAT has a VAT number.
        if (m_registered->isChecked() && m_vat->text() != vat)
            m_vat->setText(vat);
        return;
    }
    // Back to the number, without a word: the operator sees it is not complete.
    QTimer::singleShot(0, m_bulstat, [this] { m_bulstat->setFocus(); });
}

void frmNastr::resetChanged()
{
    m_reset->setEnabled(std::any_of(
        m_resetGroups.cbegin(), m_resetGroups.cend(), [](const QCheckBox *box) { return box->isChecked(); }));
}

// The reset runs in the event loop's own thread, so nothing would be repainted until its end
// without the call to processEvents(). Input events are held back there, but timers and other
// events still run.
void frmNastr::showResetProgress(int maximum, int value)
{
    m_resetProgress->setRange(0, maximum);
    m_resetProgress->setValue(value);
    // The window is disabled meanwhile: only its painting is let through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Undoes what resetData() switches on. It is called before the error boxes, so the window is
// usable again once they are answered.
void frmNastr::endReset()
{
    m_resetStatus->hide();
    m_resetProgress->hide();
    setEnabled(true);
    m_reset->setEnabled(false);
}

// Asks, archives, and only then erases. The chosen groups are collected in the order of
// DataReset::order(), not in that of the boxes. Until DataReset::run() is reached, each refusal,
// failed archive or answer other than Yes returns with the groups still in the database.
void frmNastr::resetData()
{
    using Group = DataReset::Group;
    QList<Group> chosen;
    for (qsizetype i = 0; i < m_resetGroups.size(); ++i) {
        if (m_resetGroups.at(i)->isChecked())
            chosen << DataReset::order().at(i);
    }
    if (chosen.isEmpty())
        return;

    // A register left open would go on showing rows that are gone.
    if (m_closeRegisters) {
        // An exception from the callback is dropped, and the reset goes on to its question.
        try {
            m_closeRegisters();
        } catch (...) {
        }
    }
    if (Prompt::instance().question(QStringLiteral("Съобщение"),
            QStringLiteral("ВНИМАНИЕ! Данните ще бъдат изтрити!\rЖелаете ли да продължите?"), Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;

    // Numbers of invoices that go are issued for good: without a mark that
    // keeps them, the next start would give them again.
    if (chosen.contains(Group::Invoices)) {
        // An empty text means the mark is kept. With a refusal the reset ends here, before the
        // archive is begun.
        const QString refusal = DataReset::keepInvoiceMark(m_db, &m_store);
        if (!refusal.isEmpty()) {
            endReset();
            Prompt::instance().error(QStringLiteral("Грешка"), refusal);
            return;
        }
    }

    // The whole window is off from here until endReset(), so each return below has to call that
    // first.
    setEnabled(false);
    m_resetStatus->show();
    m_resetProgress->show();
    m_resetStatus->setText(QStringLiteral("Архивиране на данните преди нулирането"));
    showResetProgress(100, 0);
    AutoArchive::Place place;
    place.archiveFolder = CurrentSettings::current().eDirArch;
    place.workFolder = m_workFolder.isEmpty() ? Folders::work() : m_workFolder;
    place.key = DatabaseKey::from(m_store);
    // Read after keepInvoiceMark() has run, so with invoices chosen the archive gets the mark as
    // it stands after that call.
    place.lastInvoice = InvoiceNumbering::mark(&m_store);
    const DataReset::Archive archive = DataReset::archiveFirst(
        m_db, place, Clock::now(), [this](const QString &, int percent) { showResetProgress(100, percent); });
    if (archive.made)
        ArchiveStatus::recordSuccess(m_store, Clock::now());
    // Nothing is erased without an archive of the state before it; the reason goes to the
    // operator.
    if (!archive.made) {
        endReset();
        Prompt::instance().error(QStringLiteral("Грешка"),
            QStringLiteral("Архивът преди нулирането не може да бъде създаден: %1.\rДанните не са изтрити.")
                .arg(archive.reason));
        return;
    }
    // Invoices take a second confirmation, asked only now because it names the archive just
    // written. Any answer but Yes keeps the data, and the archive stays.
    if (chosen.contains(Group::Invoices)
        && Prompt::instance().question(QStringLiteral("Съобщение"),
               QStringLiteral("Издадените фактури трябва да се пазят според Закона за данък върху добавената "
                              "стойност и Закона за счетоводството. Архив на данните отпреди нулирането е "
                              "записан в\r%1\r\rФактурите ще бъдат изтрити от базата данни. Номерацията на "
                              "новите фактури продължава след последния издаден номер.\r\rСигурни ли сте?")
                   .arg(QDir::toNativeSeparators(archive.path)),
               Prompt::Answer::No, Prompt::Icon::Warning)
            != Prompt::Answer::Yes) {
        endReset();
        return;
    }

    DataReset::Listener listener;
    listener.groupStarted = [this](Group group) {
        const QCheckBox *box = m_resetGroups.at(DataReset::order().indexOf(group));
        m_resetStatus->setText(DataReset::statusText(group, box->text()));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The bar counts the rows still to go, slice by slice.
    listener.tableStarted = [this](const QString &, qlonglong rows) {
        // Row counts are capped at what the bar's int can hold. For 2500 rows the bar starts full
        // at 2500; a slice that leaves 1500 moves it down to 1500, and tableEmptied takes it to 0.
        const int count = int(std::min<qlonglong>(rows, std::numeric_limits<int>::max()));
        showResetProgress(count, count);
    };
    listener.sliceDone = [this](const QString &, qlonglong remaining) {
        if (remaining > 0)
            showResetProgress(
                m_resetProgress->maximum(), int(std::min<qlonglong>(remaining, std::numeric_limits<int>::max())));
    };
    listener.tableEmptied = [this](const QString &) { showResetProgress(m_resetProgress->maximum(), 0); };
    // A box is cleared as its group finishes, so after a failure the handler below has to tick the
    // chosen ones again.
    listener.groupDone
        = [this](Group group) { m_resetGroups.at(DataReset::order().indexOf(group))->setChecked(false); };
    try {
        DataReset::run(m_db, chosen, &m_store, listener);
    } catch (const DataReset::MarkNotKept &e) {
        endReset();
        Prompt::instance().error(QStringLiteral("Грешка"), e.message());
        return;
    } catch (const std::exception &e) {
        // Rolled back: every group is still there, so its box is ticked again.
        for (const Group group : chosen)
            m_resetGroups.at(DataReset::order().indexOf(group))->setChecked(true);
        endReset();
        // A ShopError goes to the overload that takes the whole error; from other exceptions only
        // the what() text is available.
        if (const auto *own = dynamic_cast<const ShopError *>(&e))
            ::reportUnexpected(*own);
        else
            ShopApplication::reportUnexpected(QString::fromLocal8Bit(e.what()));
        return;
    }
    endReset();
}

// Returns true only once the record is stored. After a refusal the typed values stay in the fields
// and the save button stays enabled, so the operator can correct and try again.
bool frmNastr::saveFirm()
{
    ShopRecord r;
    r.shopName = m_shopName->text();
    r.shopAddress = m_shopAddress->text();
    r.firm = m_firm->text();
    r.firmAddress = m_firmAddress->text();
    r.mol = m_mol->text();
    r.bulstat = m_bulstat->text();
    r.vat = m_vat->text();
    r.vatRegistered = m_registered->isChecked();
    r = r.trimmed();
    // The cleaned texts go back into the fields, so the operator sees exactly what is checked and
    // stored. The flag keeps this from counting as an edit.
    m_loading = true;
    m_shopName->setText(r.shopName);
    m_shopAddress->setText(r.shopAddress);
    m_firm->setText(r.firm);
    m_firmAddress->setText(r.firmAddress);
    m_mol->setText(r.mol);
    m_loading = false;

    if (const FirmData::Refusal refusal = FirmData::checkSettings(r)) {
        Prompt::instance().error(QStringLiteral("Грешка"), refusal.message);
        using Field = FirmData::Field;
        // A refusal for any field not named in this chain puts the cursor in the identification
        // number.
        QLineEdit *field = refusal.field == Field::ShopName ? m_shopName
            : refusal.field == Field::ShopAddress           ? m_shopAddress
            : refusal.field == Field::Firm                  ? m_firm
            : refusal.field == Field::FirmAddress           ? m_firmAddress
            : refusal.field == Field::Mol                   ? m_mol
                                                            : m_bulstat;
        m_tabs->setCurrentIndex(0);
        field->selectAll();
        field->setFocus();
        return false;
    }
    // The VAT number follows the identification number when the field was
    // never left (a number stored before the VAT number was kept); a firm not
    // registered for VAT has none.
    if (!r.vatRegistered)
        r.vat.clear();
    else if (r.vat.isEmpty())
        r.vat = FirmData::vatFromBulstat(r.bulstat);
    r.store(m_db);
    // Reads the stored record back, which also turns the save and cancel buttons off.
    load();
    return true;
}

// A path that is not an existing folder is skipped without a message while the other settings are
// still stored; load() then puts the folder in force back into the field.
void frmNastr::saveArchive()
{
    const QString archives = m_archiveFolder->text().trimmed();
    const QString orders = m_ordersFolder->text().trimmed();
    if (isFolder(archives))
        m_store.setString(QStringLiteral("Archives dir"), archives);
    if (isFolder(orders))
        m_store.setString(QStringLiteral("Serv. orders dir"), orders);
    m_store.setInteger(QStringLiteral("Time Interval"), m_interval->currentIndex());
    m_store.setBoolean(QStringLiteral("Auto archive on exit"), m_archiveOnExit->isChecked());
    m_store.setBoolean(QStringLiteral("Auto archive on time"), m_archiveOnTime->isChecked());
    m_store.sync();
    load();
}

// The chooser opens at the typed folder if it exists, otherwise at the stored one. A cancelled
// choice or a folder on another drive leaves the field alone. The chosen path only fills the
// field, which marks the tab unsaved; saveArchive() stores it.
void frmNastr::browse(QLineEdit *field, const QString &stored, const QString &caption)
{
    const QString typed = field->text().trimmed();
    const QString start = isFolder(typed) ? typed : stored;
    const QString chosen = Prompt::instance().chooseFolder(caption, start);
    // Archives and exports belong on this computer's own disk.
    if (chosen.isEmpty() || !LocalDrive::isLocal(chosen, m_mountInfo))
        return;
    field->setText(QDir::toNativeSeparators(chosen));
}

void frmNastr::browseArchives()
{
    browse(m_archiveFolder, CurrentSettings::current().eDirArch, QStringLiteral("Директория за архивите"));
}

void frmNastr::browseServiceOrders()
{
    browse(m_ordersFolder, CurrentSettings::current().eDirServ,
        QStringLiteral("Директория за запис на сервизните поръчки за експорт"));
}

// Sets the basic geometry from the hidden radio button and, while the window is visible, stores
// that placement. The size of the picture itself is taken into account only afterwards, in
// showLogo().
void frmNastr::layOutLogo()
{
    const bool left = m_logoLeft->isChecked();
    if (isVisible())
        m_store.setBoolean(QStringLiteral("Logo align left"), left);
    if (left) {
        m_logo->setGeometry(0, 0, LeftImageWidth, LeftImageHeight);
        m_advertising->setGeometry(LeftImageWidth - Overlap, 0, LeftTextWidth, LeftImageHeight);
        m_advertisingLabel->setText(QStringLiteral("Рекламен текст, макс. 6 реда"));
    } else {
        m_logo->setGeometry(0, 0, TopWidth, TopHeight);
        m_advertising->setGeometry(0, TopHeight - Overlap, TopWidth, TopHeight);
        m_advertisingLabel->setText(QStringLiteral("Рекламен текст, макс. 3 реда"));
    }
    m_logoButton->adjustSize();
    // Keeps the button in the picture's lower right corner, two pixels from each edge; showLogo()
    // repeats this after resizing the label.
    m_logoButton->move(m_logo->width() - m_logoButton->width() - 2, m_logo->height() - m_logoButton->height() - 2);
}

void frmNastr::showLogo()
{
    const QString path = CurrentSettings::current().logoPath;
    QPixmap picture;
    // A logo that does not load is left alone: the file stays as it is.
    if (path.isEmpty() || !QFileInfo::exists(path) || !picture.load(path)) {
        // The label keeps the size layOutLogo() gave it, so there is still an area to
        // double-click.
        m_logo->clear();
        return;
    }
    m_logo->setPixmap(picture);
    // Only the left arrangement follows the picture's size. A picture of 120 by 85 gives a frame
    // of 130 by 89 and a text box 250 - 130 = 120 wide; at a width of 230 the frame takes 240 and
    // the text box keeps its minimum of 40.
    if (m_logoLeft->isChecked()) {
        const int width = picture.width() + 10;
        const int height = picture.height() + 4;
        m_logo->setGeometry(0, 0, width, height);
        m_advertising->setGeometry(width - Overlap, 0, std::max(40, TopWidth - width), height);
        m_logoButton->move(m_logo->width() - m_logoButton->width() - 2, m_logo->height() - m_logoButton->height() - 2);
    }
}

// The picture is prepared before anything is replaced, so a cancelled choice or a refused file
// leaves the present logo and its placement as they are.
void frmNastr::chooseLogo()
{
    const QString path = Prompt::instance().openFile(QStringLiteral("Избор на картинка за лого"), QDir::homePath(),
        QStringLiteral("JPG файлове (*.jpg *.jpeg *.JPG *.JPEG)"));
    if (path.isEmpty())
        return;
    const auto prepared = LogoFile::prepare(path);
    if (!prepared) {
        Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Посочете валиден JPG-файл"));
        return;
    }
    LogoFile::install(CurrentSettings::current().logoPath, prepared->jpeg);
    // Stored once the file is in place: the documents never pair a new
    // placement with the old picture.
    m_store.setBoolean(QStringLiteral("Logo align left"), prepared->placement.alignLeft);
    // load() is not called here, so the settings in memory are brought in line by hand.
    CurrentSettings::current().rbLogoLeft = prepared->placement.alignLeft;
    (prepared->placement.alignLeft ? m_logoLeft : m_logoTop)->setChecked(true);
    layOutLogo();
    showLogo();
}

// Judges the fields as they stand on screen, not the stored record. Six of them must hold more
// than blanks; the VAT number is not required, as a firm may have none.
bool frmNastr::mayClose()
{
    const bool complete = !m_firm->text().trimmed().isEmpty() && !m_mol->text().trimmed().isEmpty()
        && !m_firmAddress->text().trimmed().isEmpty() && !m_bulstat->text().trimmed().isEmpty()
        && !m_shopName->text().trimmed().isEmpty() && !m_shopAddress->text().trimmed().isEmpty();
    // An enabled save button means unsaved changes on that tab. The window then stays open without
    // a message until they are saved or cancelled.
    if (complete)
        return !m_shopSave->isEnabled() && !m_archiveSave->isEnabled();
    Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Непълно въведени данни на фирмата!"));
    m_tabs->setCurrentIndex(0);
    m_shopName->selectAll();
    m_shopName->setFocus();
    return false;
}

void frmNastr::reject()
{
    // Escape, "Изход" and the close box all come here.
    if (!mayClose())
        return;
    // The text is written before the settings are read again, and the signal comes last, so its
    // receivers find the new settings in place.
    m_store.setString(QStringLiteral("Self Advertising"), m_advertising->toPlainText().trimmed());
    m_store.sync();
    QDialog::reject();
    if (m_reloadSettings)
        m_reloadSettings();
    emit settingsClosed();
}
