#include "service/EarlierClientsModel.h"

EarlierClientsModel::EarlierClientsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void EarlierClientsModel::setClients(std::shared_ptr<const EarlierClients> clients)
{
    beginResetModel();
    m_clients = clients ? std::move(clients) : std::make_shared<const EarlierClients>();
    endResetModel();
}

void EarlierClientsModel::clear()
{
    setClients(nullptr);
}

int EarlierClientsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_clients->size();
}

int EarlierClientsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : EarlierClients::ColumnCount;
}

QVariant EarlierClientsModel::data(const QModelIndex &index, int role) const
{
    // The combo box reads its text through the edit role once it is editable,
    // and asks with an invalid index while nothing is picked.
    if (!index.isValid() || index.row() >= m_clients->size() || index.column() >= EarlierClients::ColumnCount
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_clients->text(index.row(), EarlierClients::Column(index.column()));
}
