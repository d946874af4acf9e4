#pragma once

// Trace lines of the CD control engine: ISO date-time, qualified method, text, in the logging
// category "tarn.cdcontrol.engine" (so QT_LOGGING_RULES can silence them); the verbose level
// gates them at the call site. Matrices go to standard output, matrix errors to standard error.

#include "matrixt.h"

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

#include <iostream>

namespace cdcontrol {

Q_DECLARE_LOGGING_CATEGORY(lcCdControlEngine)

inline QDebug engineTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcCdControlEngine());
    d.noquote().nospace() << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << method;
    return d.space();
}

// Header line, the matrix row by row, then an empty line.
template <typename T>
void printEngineMatrix(const char* method, const char* title, const math::matrixT<T>& m)
{
    std::cout << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() << ' ' << method << title
              << std::endl
              << m << std::endl;
}

inline void printMatrixError(const char* text)
{
    std::cerr << "Error: " << text << std::endl;
}

} // namespace cdcontrol
