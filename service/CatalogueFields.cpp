/*
 * Turns two editable combo boxes into catalogue fields by watching their focus. Focus-in remembers
 * the text, and focus-out normalises it and, if it differs from what was remembered, looks it up
 * and offers to add it. The brand check sets the brand id that the model list and the model check
 * depend on, so code that settles both fields itself must check the brand first.
 */
#include "service/CatalogueFields.h"

#include "common/Prompt.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// Whatever is typed or pasted into the brand shows in capitals at once.
class CapitalsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The text is changed in place and always accepted, so no key is refused here. Blanks at
        // the ends stay while typing and are trimmed when the field is checked.
        input = QLocale(QLocale::Bulgarian).toUpper(input);
        return Acceptable;
    }
};

QComboBox *makeBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Otherwise Enter would put the typed text into the list without it being in the catalogue.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(30);
    box->lineEdit()->setMaxLength(20);
    // Typing must not be completed into a catalogue entry behind the
    // operator's back: only a pick from the list changes the text.
    box->setCompleter(nullptr);
    return box;
}

void fill(QComboBox *box, QStringList items)
{
    QCollator collator(QLocale(QLocale::Bulgarian));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(items.begin(), items.end(), collator);
    // Adding items to an empty box makes the first one current, so the selection is cleared
    // afterwards, and the box's signals are held back meanwhile. The typed text is lost too: a
    // caller that wants to keep it must set it again.
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->blockSignals(false);
}

} // namespace

CatalogueFields::CatalogueFields(Catalogue catalogue, QComboBox *brand, QComboBox *model, QObject *parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_brand(brand)
    , m_model(model)
{
    m_brand->lineEdit()->setValidator(new CapitalsValidator(m_brand));
    // The line edit hands its focus to the box, so the box is where focus events arrive.
    m_brand->installEventFilter(this);
    m_model->installEventFilter(this);
}

QComboBox *CatalogueFields::makeBrandBox(QWidget *parent)
{
    return makeBox(parent, QStringLiteral("eMarka"));
}

QComboBox *CatalogueFields::makeModelBox(QWidget *parent)
{
    return makeBox(parent, QStringLiteral("eModels"));
}

void CatalogueFields::reset()
{
    loadBrands();
    m_model->setEditText(QString());
}

void CatalogueFields::loadBrands()
{
    fill(m_brand, m_catalogue.brands());
}

void CatalogueFields::loadModels()
{
    // With no brand settled yet the list is left empty.
    fill(m_model, m_brandId >= 0 ? m_catalogue.models(m_brandId) : QStringList());
}

QString CatalogueFields::brand() const
{
    return m_brand->currentText().trimmed();
}

QString CatalogueFields::model() const
{
    return m_model->currentText().trimmed();
}

void CatalogueFields::select(QComboBox *box, const QString &text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    // An index of -1, for a text not in the list, clears the edit field, so the text has to be set
    // after the index.
    box->setCurrentIndex(index);
    box->setEditText(text);
}

void CatalogueFields::checkBrand()
{
    const QString text = Catalogue::normaliseBrand(m_brand->currentText());
    // Written back before the comparison, so the field is tidied even when nothing is looked up.
    m_brand->setEditText(text);
    if (text == m_brandOnEnter || text.isEmpty())
        return;
    // Settled: leaving the field again without a change asks nothing.
    m_brandOnEnter = text;

    // The text was remembered before any question is asked, so losing the focus again while the
    // question is open does not start a second lookup.
    const qlonglong found = m_catalogue.findBrand(text);
    if (found >= 0) {
        m_brandId = found;
    } else if (Prompt::instance().question(QStringLiteral("Добавяне на марка"),
                   QStringLiteral("Не е намерена марка \"%1\"\r\rЖелаете ли да бъде добавена в базата данни?")
                       .arg(text))
        == Prompt::Answer::Yes) {
        m_brandId = m_catalogue.addBrand(text);
        // Reloading empties the field, hence the selection that follows.
        loadBrands();
        select(m_brand, text);
    } else {
        m_brand->setEditText(QString());
        m_brandOnEnter.clear();
        m_brand->setFocus(Qt::OtherFocusReason);
    }
    // A changed brand also empties the model text, since that model was entered under the former
    // brand.
    loadModels();
}

void CatalogueFields::checkModel()
{
    const QString text = Catalogue::normaliseModel(m_model->currentText());
    m_model->setEditText(text);
    if (text == m_modelOnEnter || text.isEmpty())
        return;
    // Without a brand there is nothing to file the model under; the intake
    // refuses to store a device without its brand anyway.
    if (m_brandId < 0)
        return;
    m_modelOnEnter = text;
    // Letter case is ignored here, so a model that differs from a stored one only by case counts
    // as known.
    if (m_catalogue.findModel(m_brandId, text) >= 0)
        return;

    if (Prompt::instance().question(QStringLiteral("Добавяне на модел"),
            QStringLiteral("Не е намерен модел \"%1 %2\"\r\rЖелаете ли да бъде добавен в базата данни?")
                .arg(m_brand->currentText(), text))
        == Prompt::Answer::Yes) {
        m_catalogue.addModel(m_brandId, text);
        loadModels();
        select(m_model, text);
    } else {
        m_model->setEditText(QString());
        m_modelOnEnter.clear();
        m_model->setFocus(Qt::OtherFocusReason);
    }
}

bool CatalogueFields::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_brand)
            m_brandOnEnter = m_brand->currentText();
        else if (watched == m_model)
            m_modelOnEnter = m_model->currentText();
    } else if (event->type() == QEvent::FocusOut) {
        // Dropping the list down is not leaving the field.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            if (watched == m_brand)
                checkBrand();
            else if (watched == m_model)
                checkModel();
        }
    }
    // The base class returns false, so the box still handles the focus event itself.
    return QObject::eventFilter(watched, event);
}
