#pragma once

#include <QString>
#include <stdexcept>

// A working file of a document could not be written. The documents catch it and
// show their own "could not load" message.
class DocumentError : public std::runtime_error
{
public:
    explicit DocumentError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};
