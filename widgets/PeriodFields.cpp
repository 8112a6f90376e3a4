/*
 * Ties two date edits to a period rule. A change of either date, whether typed, picked or made by
 * a button, arrives in apply(), which announces it and then asks Period::afterChange() for the
 * dates to show. Setting those fires dateChanged again, so m_adjusting marks the nested calls and
 * keeps the rule from answering itself; setPeriod() raises the same flag to bypass the rule.
 */
#include "widgets/PeriodFields.h"

#include "common/Clock.h"
#include "widgets/DateField.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

PeriodFields::PeriodFields(Period::Rule rule, const Names &names, QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
    , m_rule(rule)
{
    // The controls are children of the parent widget, since this object is no widget and cannot
    // hold them.
    m_from = new DateField(names.from, DateField::Calendar::Popup, parent);
    m_to = new DateField(names.to, DateField::Calendar::Popup, parent);
    if (!names.fromToday.isEmpty())
        m_fromToday = todayButton(names.fromToday, m_from);
    if (!names.toToday.isEmpty())
        m_toToday = todayButton(names.toToday, m_to);
    connect(m_from, &QDateEdit::dateChanged, this, [this] { apply(Period::End::From); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { apply(Period::End::To); });
}

QToolButton *PeriodFields::todayButton(const QString &name, QDateEdit *date)
{
    auto *button = new QToolButton(m_parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("Днес"));
    button->setToolTip(QStringLiteral("Днес"));
    button->setFocusPolicy(Qt::NoFocus);
    // Through the rule like a typed date.
    connect(button, &QToolButton::clicked, this, [date] { date->setDate(Clock::today()); });
    return button;
}

void PeriodFields::setPeriod(const QDate &from, const QDate &to)
{
    m_adjusting = true;
    // Each date that differs emits changed(), so a listener may run after this line with the new
    // start and the old end.
    m_from->setDate(from);
    m_to->setDate(to);
    m_adjusting = false;
}

void PeriodFields::setEnabled(bool enabled)
{
    m_from->setEnabled(enabled);
    m_to->setEnabled(enabled);
    // "Днес" sets a date: not while the dates are off.
    for (QToolButton *today : { m_fromToday, m_toToday }) {
        // Null when the constructor got an empty name for that button.
        if (today)
            today->setEnabled(enabled);
    }
}

void PeriodFields::addTo(QBoxLayout *row, const QString &fromCaption, const QString &toCaption, int gap)
{
    row->addWidget(new QLabel(fromCaption, m_parent));
    row->addWidget(m_from);
    if (m_fromToday)
        row->addWidget(m_fromToday);
    if (gap > 0)
        row->addSpacing(gap);
    row->addWidget(new QLabel(toCaption, m_parent));
    row->addWidget(m_to);
    if (m_toToday)
        row->addWidget(m_toToday);
}

void PeriodFields::apply(Period::End end)
{
    // Emitted before the rule runs, so a listener may read a pair that is about to be corrected;
    // each correction then emits again.
    emit changed();
    if (m_adjusting)
        return;
    // The dates the rule sets are changes too, announced but not judged again.
    m_adjusting = true;
    const Period::Dates now { m_from->date(), m_to->date() };
    const Period::Dates wanted = Period::afterChange(m_rule, end, now, Clock::today());
    if (wanted.from != now.from)
        m_from->setDate(wanted.from);
    if (wanted.to != now.to)
        m_to->setDate(wanted.to);
    m_adjusting = false;
}
