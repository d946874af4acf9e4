#pragma once

// The maker's texts for the module types, one function per module class.

#include <QString>

namespace moxa {
namespace descriptions {

QString cpu();
QString digitalInput(quint16 type);
QString digitalOutput(quint16 type);
QString analogInput(quint16 type);
QString analogOutput(quint16 type);
QString specialInput(quint16 type);
QString other(quint16 type);

} // namespace descriptions
} // namespace moxa
