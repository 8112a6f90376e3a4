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

private:
    QString m_message;
};

// The general error box: an action that failed on the way and was not
// completed. `what` (the failure's own message) follows when there is one.
void reportUnexpected(const QString &what);
