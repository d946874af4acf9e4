#pragma once

// The platform's exception type. Event handlers may throw it; the shell's application
// object catches it and prints its message.

#include "tarncore_global.h"

#include <QByteArray>
#include <exception>

namespace tarl {
namespace tmacros {

class TARNCORE_EXPORT Exception : public std::exception {
public:
    explicit Exception(const char* text) : storage(text), message(storage.constData()) {}
    Exception(const Exception& other)
        : std::exception(other), storage(other.storage), message(storage.constData())
    {
    }
    Exception& operator=(const Exception& other)
    {
        storage = other.storage;
        message = storage.constData();
        return *this;
    }
    const char* what() const noexcept override { return message; }

private:
    QByteArray storage;

public:
    // Zero-terminated text of the fault.
    const char* message;
};

} // namespace tmacros
} // namespace tarl
