#pragma once

#include "secondhand/Consignment.h"

#include <QFrame>
#include <QHash>
#include <optional>

class QLabel;

// The register's details panel at the right of the list: the seller, the buyer
// and the sale of the current record, to read only.
class ConsignmentDetails : public QFrame {
    Q_OBJECT

public:
    explicit ConsignmentDetails(QWidget *parent = nullptr);

    // Empty without a record.
    void showRecord(const std::optional<Consignment> &record);
    // The value shown for a field (its SndHand name), for whoever reads the panel back.
    QString value(const QString &field) const;

private:
    QHash<QString, QLabel *> m_values;
};
