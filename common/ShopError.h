#pragma once

#include <QString>
#include <stdexcept>

// The one base of the program's own failures: the store, the printed documents
// and the spreadsheet export each derive their error from it, so the
// application catches them all in one place and shows the message they carry.
// The message is the engine's or the file system's own text, never a key or any
// other secret.
class ShopError : public std::runtime_error {
public:
    explicit ShopError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

    // What the failure means to the operator, in Bulgarian, when its kind is
    // known (a full disk, a file held by another program); empty otherwise.
    virtual QString plainReason() const { return {}; }

private:
    QString m_message;
};

// The general error box: an action that failed on the way and was not
// completed. `what` (the failure's own message) follows when there is one.
void reportUnexpected(const QString &what);

// The same box for one of the program's own failures: its plain reason, when
// it has one, comes first and the engine's own text stays below it.
void reportUnexpected(const ShopError &error);
