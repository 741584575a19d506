#pragma once

#include <QString>

#include <exception>

// The error object of the platform: a handler that fails throws one with the program's own
// French text, and the event loop shows that text in the error box.
class EPlatformError : public std::exception {
public:
    explicit EPlatformError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a whole number.
class EConvertError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};
