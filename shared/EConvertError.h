#pragma once

#include <stdexcept>
#include <string>

#include <QString>

// A text that should hold a number or a date does not. Raised by the routines that
// read time stamps and hex text; the caller decides whether the line is dropped.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};
