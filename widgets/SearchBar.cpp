/*
 * Builds a one-row bar and turns its controls into two signals: the button and the Return key both
 * ask for a search, the cross asks to close. The chosen field shapes the rest through
 * fieldChanged(), which decides whether the way is shown, how long the text may be and whether it
 * is held to digits. The bar starts hidden until open() resets and shows it.
 */
#include "widgets/SearchBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

SearchBar::SearchBar(const Setup &setup, QWidget *parent)
    : QFrame(parent)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("SearchPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto *caption = new QLabel(QStringLiteral("<b>Търсене</b>"), this);
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cmbField"));
    m_field->addItems(setup.fields);
    m_way = new QComboBox(this);
    m_way->setObjectName(QStringLiteral("cmbWay"));
    m_way->addItems(setup.ways);
    m_text = new QLineEdit(this);
    m_text->setObjectName(setup.textName);
    // Owned by the text field but attached only while the number field is chosen; detaching it
    // does not delete it.
    m_digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_text);
    auto *go = new QPushButton(QStringLiteral("Търсене"), this);
    go->setObjectName(QStringLiteral("btnFind"));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnCloseSearch"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    row->addWidget(caption);
    row->addWidget(m_field);
    row->addWidget(m_way);
    row->addWidget(m_text, 1);
    row->addWidget(go);
    row->addWidget(close);
    connect(go, &QPushButton::clicked, this, &SearchBar::searchRequested);
    connect(m_text, &QLineEdit::returnPressed, this, &SearchBar::searchRequested);
    connect(close, &QToolButton::clicked, this, &SearchBar::closeRequested);
    // Connected after the lists are filled: adding the first items selects one, and fieldChanged()
    // would then run before the other controls exist.
    connect(m_field, &QComboBox::currentIndexChanged, this, &SearchBar::fieldChanged);
    hide();
}

void SearchBar::open()
{
    show();
    m_field->setCurrentIndex(m_setup.numberField);
    // Also when the number field was chosen already: its text starts empty.
    fieldChanged();
    m_way->setCurrentIndex(0);
    m_text->clear();
    m_text->setFocus();
}

int SearchBar::field() const
{
    return m_field->currentIndex();
}

bool SearchBar::contains() const
{
    // Depends on the order of Setup::ways: index 1 must be the "contains" entry.
    return m_way->currentIndex() == 1;
}

QString SearchBar::text() const
{
    return m_text->text();
}

void SearchBar::fieldChanged()
{
    const int chosen = m_field->currentIndex();
    const bool number = chosen == m_setup.numberField;
    m_way->setVisible(!number);
    // A lower limit also cuts text already typed: at a limit of 10, a text of 15 characters keeps
    // its first 10. Without a limit function the length is left as it is.
    if (m_setup.limit)
        m_text->setMaxLength(m_setup.limit(chosen));
    if (number) {
        // A number is looked up whole: the hidden way is the first one.
        m_way->setCurrentIndex(0);
        // Text typed for another field may hold letters, which setting the validator would not
        // remove.
        m_text->clear();
        m_text->setValidator(m_digits);
    } else {
        m_text->setValidator(nullptr);
    }
}
