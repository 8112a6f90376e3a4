#pragma once

#include "common/Period.h"

#include <QObject>

class QBoxLayout;
class QDateEdit;
class QToolButton;
class QWidget;

// The two dates of a list's period, with a "Днес" button beside either when
// asked for, and the rule that keeps the period sensible while it is changed.
// The window lays them out on its bar and reads the dates when it loads.
class PeriodFields : public QObject {
    Q_OBJECT

public:
    // Object names of the controls; an empty button name: no button there.
    struct Names {
        QString from;
        QString to;
        QString fromToday;
        QString toToday;
    };

    PeriodFields(Period::Rule rule, const Names &names, QWidget *parent);

    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }

    // Sets both dates as given: the opening period is no change the rule answers.
    void setPeriod(const QDate &from, const QDate &to);
    // The dates and their "Днес" buttons; their captions keep their look.
    void setEnabled(bool enabled);

    // Caption, date and its button for each end, in this order, with `gap`
    // pixels between the two ends.
    void addTo(QBoxLayout *row, const QString &fromCaption, const QString &toCaption, int gap = 0);

signals:
    // Every change of either date, also the ones the rule makes.
    void changed();

private:
    QToolButton *todayButton(const QString &name, QDateEdit *date);
    void apply(Period::End end);

    QWidget *m_parent;
    Period::Rule m_rule;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QToolButton *m_fromToday = nullptr;
    QToolButton *m_toToday = nullptr;
    bool m_adjusting = false;
};
