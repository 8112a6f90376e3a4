#pragma once

#include <QDateEdit>

// A date as every window shows it, "dd.MM.yyyy", with the calendar to drop
// down when asked for.
class DateField : public QDateEdit {
public:
    enum class Calendar { None, Popup };

    DateField(const QString &objectName, Calendar calendar, QWidget *parent);
};
