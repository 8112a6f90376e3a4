/*
 * Opens the transaction in the constructor; m_open is cleared only after the commit has returned,
 * so a commit that throws still gets the destructor's rollback.
 */
#include "store/Transaction.h"

#include "store/Database.h"

Transaction::Transaction(Database &db, Lock lock)
    : m_db(db)
{
    if (lock == Lock::Deferred)
        m_db.exec(QStringLiteral("BEGIN DEFERRED"));
    else
        m_db.begin();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.rollback();
        } catch (...) {
            // A rollback that fails leaves SQLite's own automatic rollback.
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    m_open = false;
}
