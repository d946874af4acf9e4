#pragma once

// The control entries of our simulated board, reached in the library the driver loaded.

#include "ibddiwnt.h"

#include <QByteArray>
#include <QLibrary>
#include <QStringList>
#include <QVector>

class BoardControl {
public:
    explicit BoardControl(const QString& libraryFile) : lib(libraryFile)
    {
        control = reinterpret_cast<IbDdiSim_Control_t>(lib.resolve("IbDdiSim_Control"));
        reportEntry = reinterpret_cast<IbDdiSim_Report_t>(lib.resolve("IbDdiSim_Report"));
    }
    bool isValid() const { return control && reportEntry; }

    // One line of the board's fault grammar; false when the board did not take it.
    bool operator()(const char* line) const { return control && control(line) == 0; }

    QString report(const char* what) const
    {
        if (!reportEntry)
            return QString();
        // One call: "sent" clears the board's log.
        QByteArray text(1 << 20, '\0');
        const int n = reportEntry(what, text.data(), text.size());
        return n < 0 ? QString() : QString::fromLatin1(text.constData());
    }
    // The mailbox requests since the last call, one line each.
    QStringList sent() const { return report("sent").split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // The first `n` words of the output image the board holds.
    QVector<quint16> outputs(int n) const
    {
        const QStringList fields = report("outputs").split(QLatin1Char(' '));
        QVector<quint16> words;
        for (int i = 1; i < fields.size() && words.size() < n; ++i)
            words.append(quint16(fields[i].toUShort(nullptr, 16)));
        return words;
    }
    int writes() const
    {
        return report("outputs").section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1).toInt();
    }

private:
    QLibrary lib;
    IbDdiSim_Control_t control = nullptr;
    IbDdiSim_Report_t reportEntry = nullptr;
};
