#pragma once

#include <QGroupBox>
#include <QList>

#include <utility>

struct ServiceOrder;
class QLabel;

// "Поръчка": the order a window works on, line by line as the order holds it,
// for the operator to check before confirming anything about it.
class OrderSummaryBox : public QGroupBox {
public:
    enum class Line { Number, Device, Serial, Defect, Client, Address, Phones, Accessories, Service, Status };

    struct Look {
        int minimumWidth = 0; // of the values
        bool wrap = false; // long values on more lines
    };

    OrderSummaryBox(const QList<Line> &lines, const Look &look, QWidget *parent);

    void showOrder(const ServiceOrder &order);

private:
    QList<std::pair<Line, QLabel *>> m_values;
};
