#pragma once

// The reads and writes that the module classes share: one MXIO call under the connection's
// lock, the module status and the naming of the return code, and the cache update.

#include "moxamodule.h"

#include <cstdint>

namespace moxa {

using DigitalRead = int32_t (*)(int32_t, uint8_t, uint8_t, uint8_t, uint32_t*);
using AnalogRead = int32_t (*)(int32_t, uint8_t, uint8_t, uint8_t, double*);

namespace moduleio {

// Reads now; `count` 0 with `first` 0 reads the whole module and tells the caller. With
// `readBackPending` the pending outputs are laid over what was read.
bool readDigital(MoxaModule& m, quint32& bits, int& count, int first, DigitalRead read, const QString& name,
                 bool readBackPending);
// `read` null: a module of neither analog kind the library reads, which succeeds without a call.
bool readAnalog(MoxaModule& m, double* values, int& count, int first, AnalogRead read, const QString& name,
                bool readBackPending, bool setsTimeOut);
bool writeDigital(MoxaModule& m, quint32 bits, int first, int count);
bool writeAnalog(MoxaModule& m, const double* values, int first, int count);

// The cached values of the last read; no I/O, but false without a link.
bool dataDigital(MoxaModule& m, quint32& bits, int& count, int first);
bool dataAnalog(MoxaModule& m, double* values, int& count, int first);

// One read of the in-use range; one write of the pending range.
bool pollDigital(MoxaModule& m, DigitalRead read, const QString& name, bool readBackPending);
bool pollAnalog(MoxaModule& m, AnalogRead read, const QString& name, bool readBackPending, bool setsTimeOut);
bool flushDigital(MoxaModule& m);
bool flushAnalog(MoxaModule& m);

// "Initializing slot #<slot>: module type: <type> ==> <description>"
void traceInit(const char* method, int slot, quint16 type, const QString& description);

} // namespace moduleio
} // namespace moxa
