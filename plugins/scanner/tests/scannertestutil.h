#pragma once

// Helpers of the scanner tests: read a plug-in's publication directly (no subscription, no wait),
// and build input images.

#include "plugininterface.h"
#include "testsupport.h"

#include <QByteArray>
#include <QtEndian>

namespace scannertest {

// The values a plug-in's publication holds now; empty when it has none of that name.
inline tarl::TarnVArray valuesOf(tarl::PluginInterface* plugin, const QString& name)
{
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    tarl::TarnVArray values;
    if (plugin->getPublicationInfo(name, pid, eid, property))
        plugin->RequestData(values, pid, eid, 0, 0);
    return values;
}

inline QVariant valueOf(tarl::PluginInterface* plugin, const QString& name, int index = 0)
{
    const tarl::TarnVArray values = valuesOf(plugin, name);
    return index < values.size() ? values.at(index) : QVariant();
}

inline bool hasPublication(tarl::PluginInterface* plugin, const QString& name)
{
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    return plugin->getPublicationInfo(name, pid, eid, property);
}

inline tarl::UserDataProperty propertyOf(tarl::PluginInterface* plugin, const QString& name)
{
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    plugin->getPublicationInfo(name, pid, eid, property);
    return property;
}

// A 12-byte input image: four ADC words, 16 contact bits (bit 0 = contact 1), the encoder word.
inline QByteArray inputImage(qint16 adc1, qint16 adc2, qint16 adc3, qint16 adc4, quint16 contacts,
                             quint16 encoder)
{
    QByteArray image(12, '\0');
    auto* p = reinterpret_cast<uchar*>(image.data());
    qToLittleEndian<qint16>(adc1, p);
    qToLittleEndian<qint16>(adc2, p + 2);
    qToLittleEndian<qint16>(adc3, p + 4);
    qToLittleEndian<qint16>(adc4, p + 6);
    qToLittleEndian<quint16>(contacts, p + 8);
    qToLittleEndian<quint16>(encoder, p + 10);
    return image;
}

inline tarl::TarnVArray array(std::initializer_list<QVariant> values)
{
    tarl::TarnVArray a;
    for (const QVariant& v : values)
        a.append(v);
    return a;
}

} // namespace scannertest
