#pragma once

class Database;

// Writes that belong together: commit() makes them permanent, leaving the
// scope without it (an exception on the way) rolls all of them back.
class Transaction {
public:
    // Immediate: the right to write is taken at the start, so a transaction
    // that will write never fails half-way for another writer. Deferred: only
    // at the first write, so one that turns out to write nothing also commits
    // while another program holds a read on the file.
    enum class Lock { Immediate, Deferred };

    explicit Transaction(Database &db, Lock lock = Lock::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_open = true;
};
