#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"

#include <QDate>
#include <QStringList>

// A register of service orders as the grid tests use it: every kind of column,
// values that sort differently as text than as values, empty cells.
namespace GridSample {

enum Column { Id, Status, Client, Received, Amount, Paid, Note, ColumnCount };

inline QList<GridColumn> columns()
{
    return {
        GridColumn::integer(QStringLiteral("idPor"), QStringLiteral("Поръчка")),
        GridColumn::status(QStringLiteral("status"), QStringLiteral("Статус"),
            { { 0, { QStringLiteral("В сервиза"), {} } }, { 1, { QStringLiteral("Поправена"), {} } },
                { 2, { QStringLiteral("Отказан ремонт"), {} } } }),
        GridColumn::text(QStringLiteral("clientNames"), QStringLiteral("Имена на клиент")),
        GridColumn::date(QStringLiteral("PorDate"), QStringLiteral("Приемане")),
        GridColumn::money(QStringLiteral("suma"), QStringLiteral("Сума")).summed(),
        GridColumn::yesNo(QStringLiteral("payed"), QStringLiteral("Платена")),
        GridColumn::text(QStringLiteral("note"), QStringLiteral("Забележка")).hidden(),
    };
}

inline const QStringList &names()
{
    static const QStringList list = {
        QStringLiteral("Петър Иванов"),
        QStringLiteral("ангел Стоянов"),
        QStringLiteral("Борис Колев"),
        QStringLiteral("Юлия Шопова"),
        QStringLiteral("Щерю Ценов"),
        QStringLiteral("Елена Йорданова"),
        QStringLiteral("Мария Петрова"),
        QStringLiteral("Георги Ангелов"),
        QStringLiteral("Цветелина Бонева"),
        QStringLiteral("Янко Добрев"),
    };
    return list;
}

// Row i: order 1000 + i, a name from the list, a day stepping across years (ISO
// text on odd rows, QDate on even ones), an amount of 9, 10, 100.5, ... and now
// and then an empty amount.
inline GridRows rows(int count)
{
    GridRows rows(ColumnCount);
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate day = QDate(2023, 11, 20).addDays(i * 7);
        QVariant *cells = rows.appendRow();
        cells[Id] = 1000 + i;
        cells[Status] = i % 3;
        cells[Client] = names().at(i % names().size());
        cells[Received] = i % 2 ? QVariant(day.toString(Qt::ISODate)) : QVariant(day);
        cells[Amount] = i % 7 == 6 ? QVariant() : QVariant(9.0 + (i % 5) * 45.75 + i);
        cells[Paid] = i % 2 == 0;
        cells[Note] = i % 4 == 0 ? QStringLiteral("Анулирана на %1.03.2026").arg(10 + i % 9) : QString();
    }
    return rows;
}

} // namespace GridSample
