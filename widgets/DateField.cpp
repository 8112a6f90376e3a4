/*
 * Configures a date edit once, in its constructor, and adds no behaviour after that.
 */
#include "widgets/DateField.h"

DateField::DateField(const QString &objectName, Calendar calendar, QWidget *parent)
    : QDateEdit(parent)
{
    setObjectName(objectName);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    if (calendar == Calendar::Popup)
        setCalendarPopup(true);
}
