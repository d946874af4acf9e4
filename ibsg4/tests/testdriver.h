#pragma once

// A driver that records its notifications as lines ("status 1", "command 2", "act <rows>",
// "ref <rows>", "digital 0x1234", "analog ...", "diag ...") and is pumped by hand: its timers are
// stopped after the start, so every poll cycle is one call of pump().

#include "ibsg4driver.h"
#include "sbxmoduletypes.h"

#include <QStringList>

class TestDriver : public ibsg4::IbsG4Driver {
public:
    using IbsG4Driver::busCommand;
    using IbsG4Driver::busConfigAct;
    using IbsG4Driver::busConfigRef;
    using IbsG4Driver::busStatus;
    using IbsG4Driver::dataNode;
    using IbsG4Driver::ddiInfo;
    using IbsG4Driver::DDI_DevOpenNode;
    using IbsG4Driver::DDI_DTI_WriteData;
    using IbsG4Driver::inputWords;
    using IbsG4Driver::mailboxNode;
    using IbsG4Driver::outputWords;
    using IbsG4Driver::pollTimer;
    using IbsG4Driver::reconnectTimer;

    static QVarLengthArray<int, 256> sbxModuleList() { return ibddisim::sbxModuleTypes(); }
    // A reference that expects the given module rows in bus order; a negative row is a place where
    // no module is expected ({0, 0}, as read physical configuration leaves an unknown device's).
    static QVarLengthArray<int, 256> reference(const QList<int>& rows)
    {
        QVarLengthArray<int, 256> ref(BusRows * RefColumns);
        std::fill(ref.begin(), ref.end(), 0);
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i] < 0)
                continue;
            ref[i * RefColumns] = rows[i];
            ref[i * RefColumns + 1] = 1;
        }
        return ref;
    }

    // Starts on the board with the timers stopped.
    void startPumped(int cycle = 20)
    {
        startIbsG4Driver(cycle, 10000, QStringLiteral("IBB1N1"));
        setPollCycleTimer(0);
        setReconnectTimer(0);
        log.clear();
    }
    void pump(int cycles = 1)
    {
        for (int i = 0; i < cycles; ++i)
            PollCycleTimerTriggered();
    }
    // Pumps until the running command has ended; answers the cycles it took, -1 past `limit`.
    int pumpUntilIdle(int limit = 2000)
    {
        for (int i = 1; i <= limit; ++i) {
            pump();
            if (busCommand == IbsCmdNone)
                return i;
        }
        return -1;
    }
    // Runs a command to its end with the pump.
    bool run(IbsBusCommandTyp command)
    {
        if (!runIbsBusCommand(command))
            return false;
        return pumpUntilIdle() > 0;
    }
    // The used rows of the actual configuration, "module,class,inAddr,inWords,outAddr,outWords"
    // joined by " | ".
    QString actRows() const
    {
        QStringList rows;
        for (int r = 0; r < BusRows; ++r) {
            QStringList v;
            for (int c = 0; c < ActColumns; ++c)
                v << QString::number(busConfigAct[r * ActColumns + c]);
            if (busConfigAct[r * ActColumns + 1] != 0 || busConfigAct[r * ActColumns] >= 0)
                rows << v.join(QLatin1Char(','));
        }
        return rows.join(QLatin1String(" | "));
    }

    QStringList log;
    IbsBusCommandTyp nextCommand = IbsCmdNone;

protected:
    static QString words(const QVarLengthArray<quint16, 256>& w)
    {
        QStringList t;
        for (quint16 x : w)
            t << QStringLiteral("0x%1").arg(x, 4, 16, QLatin1Char('0'));
        return t.join(QLatin1Char(' '));
    }
    void updateChangesIbsBusStatus(IbsBusStatusTyp& s) override
    {
        log << QStringLiteral("status %1").arg(int(s));
    }
    void updateChangesIbsBusCommand(IbsBusCommandTyp& c) override
    {
        log << QStringLiteral("command %1").arg(int(c));
        // An owner that starts its next command from the end of the last one.
        if (c == IbsCmdNone && nextCommand != IbsCmdNone) {
            const IbsBusCommandTyp next = nextCommand;
            nextCommand = IbsCmdNone;
            log << QStringLiteral("started %1").arg(runIbsBusCommand(next) ? 1 : 0);
        }
    }
    void updateChangesIbsBusDiagnostics(QVarLengthArray<quint16, 256>& d) override
    {
        log << QStringLiteral("diag ") + words(d);
    }
    void updateChangesIbsBusConfigRef(QVarLengthArray<int, 256>&) override { log << QStringLiteral("ref"); }
    void updateChangesIbsBusConfigAct(QVarLengthArray<int, 256>&) override { log << QStringLiteral("act"); }
    void updateChangesIbsDigitalInputs(QVarLengthArray<quint16, 256>& w) override
    {
        log << QStringLiteral("digital ") + words(w);
    }
    void updateChangesIbsAnalogInputs(QVarLengthArray<quint16, 256>& w) override
    {
        log << QStringLiteral("analog ") + words(w);
    }
};
