#pragma once

#include "service/EarlierClients.h"

#include <QAbstractTableModel>

#include <memory>

// The earlier clients as the drop-down list under the intake's client name
// shows them. The whole list is handed over at once and the views are told
// once: filling it row by row into a list already shown grew with the square
// of the number of orders.
class EarlierClientsModel final : public QAbstractTableModel {
public:
    explicit EarlierClientsModel(QObject *parent = nullptr);

    void setClients(std::shared_ptr<const EarlierClients> clients);
    void clear();
    const EarlierClients &clients() const { return *m_clients; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const EarlierClients> m_clients = std::make_shared<const EarlierClients>();
};
