#pragma once

#include "service/Catalogue.h"

#include <QObject>

class QComboBox;

// The brand and model pick fields of a device intake window. The window
// creates and places the two boxes (`eMarka`, `eModels`); this gives them
// their behaviour: capitals and 20 characters for the brand, sorted lists of
// 30 rows, and on leaving a field the lookup that offers to add what the
// catalogue does not know yet.
class CatalogueFields : public QObject {
    Q_OBJECT

public:
    CatalogueFields(Catalogue catalogue, QComboBox *brand, QComboBox *model, QObject *parent = nullptr);

    // The window runs this each time it is shown: the brands afresh, the
    // model text emptied (its list keeps the models of the brand last checked).
    void reset();

    void loadBrands();
    void loadModels();

    // What leaving a field does; public so a save can settle a field that
    // still has the focus.
    void checkBrand();
    void checkModel();

    QString brand() const;
    QString model() const;
    qlonglong currentBrandId() const { return m_brandId; }

    static QComboBox *makeBrandBox(QWidget *parent);
    static QComboBox *makeModelBox(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(QComboBox *box, const QString &text);

    Catalogue m_catalogue;
    QComboBox *m_brand;
    QComboBox *m_model;
    QString m_brandOnEnter;
    QString m_modelOnEnter;
    qlonglong m_brandId = -1;
};
