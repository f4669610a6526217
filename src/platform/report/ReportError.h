#pragma once
// Errors of the report engine: a template that cannot be read, an export that cannot be written.

#include <QString>

#include <stdexcept>

class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};
