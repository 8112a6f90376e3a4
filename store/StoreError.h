#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database or of a file the store works on. Carries the
// engine's own message; never a key or any other secret.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};
