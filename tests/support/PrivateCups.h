#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: its configuration, spool and queues in a
// temporary folder, listening on a socket there, so that no print setting of
// the machine is read or touched. Queues print into files through the
// PostScript driver of cups-pdf. Needs cups and printer-driver-cups-pdf
// (scripts/setup installs them); start() says what is missing.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Empty when the scheduler runs, else why not.
    QString start();
    // Adds a queue whose paper goes to `output` (PostScript); empty when done.
    QString addQueue(const QString &name, const QString &output);

    QString socket() const { return m_root + QStringLiteral("cups.sock"); }
    QString root() const { return m_root; } // ends with '/'
    // The environment a process that prints here runs in.
    QProcessEnvironment environment() const;
    // The document the queue was handed as job `job` (1, 2, ...): the
    // scheduler keeps it.
    QString handedIn(int job) const;
    // Whether the named queue has no job left.
    bool idle(const QString &queue) const;

private:
    QTemporaryDir m_dir;
    QString m_root;
    QProcess m_cupsd;
};
