#include "service/EarlierClientsCache.h"

#include "store/Database.h"

qlonglong EarlierClientsCache::lastOrder(const Database &db)
{
    const QVariant last = db.scalar(QStringLiteral("SELECT max(idPor) FROM serv_orders"));
    return last.isNull() ? 0 : last.toLongLong();
}

std::shared_ptr<const EarlierClients> EarlierClientsCache::get(const Database &db)
{
    const qlonglong last = lastOrder(db);
    if (!m_clients || m_path != db.path() || last != m_lastOrder) {
        m_clients = std::make_shared<EarlierClients>(EarlierClients::load(db));
        m_path = db.path();
        m_lastOrder = last;
    }
    return m_clients;
}

void EarlierClientsCache::stored(
    const Database &db, qlonglong idPor, const QString &name, const QString &address, const QString &phones)
{
    // Only an order that follows the list read: anything else is read anew.
    if (!m_clients || m_path != db.path() || idPor != m_lastOrder + 1 || lastOrder(db) != idPor) {
        forget();
        return;
    }
    // A window may still show the list: it keeps the one it was given.
    if (m_clients.use_count() > 1)
        m_clients = std::make_shared<EarlierClients>(*m_clients);
    m_clients->add(name, address, phones);
    m_lastOrder = idPor;
}

void EarlierClientsCache::forget()
{
    m_clients.reset();
    m_lastOrder = -1;
}
