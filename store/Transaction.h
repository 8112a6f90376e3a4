#pragma once

class Database;

// Writes that belong together: commit() makes them permanent, leaving the
// scope without it (an exception on the way) rolls all of them back.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_open = true;
};
