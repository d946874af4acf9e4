#pragma once

#include <QString>

namespace tarl {

// The name of an OPC object of a connection and the prefix of its trace lines.
class TOpcStrings {
public:
    explicit TOpcStrings(const QString& objectName = QString())
        : name(objectName), logPrefix(objectName + QStringLiteral(": "))
    {
    }
    const QString& getObjectName() const { return name; }

protected:
    QString name;
    QString logPrefix;
};

} // namespace tarl
