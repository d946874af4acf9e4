#pragma once

// The binding to the InterBus board library "ibddiwnt": loaded by name when the object is built,
// all eight entry points resolved or none. Where the board is absent a library of the same name
// with the same eight entry points takes its place (on Linux our simulated board, ibsg4/ddisim).
//
// The library is looked for the way Windows looks for a DLL: first in the program's folder, then
// through the system's search (LD_LIBRARY_PATH, the program's run path, the linker cache).
// TARN_IBDDIWNT_NAME, when set, is the name looked for in its place ("lib<name>.so"): a test
// that needs the library absent names one that no folder holds, whatever the machine has installed.

#include "ibddiwnt.h"
#include "ibsg4_global.h"

#include <memory>

class QLibrary;

namespace ibsg4 {

class TARNIBSG4_EXPORT IbsG4IbDdiWnt {
public:
    IbsG4IbDdiWnt();
    // A copy shares the loaded library and calls the same entry points; nothing is loaded again.
    IbsG4IbDdiWnt(const IbsG4IbDdiWnt& other) = default;
    IbsG4IbDdiWnt& operator=(const IbsG4IbDdiWnt& other) = default;
    // The library stays loaded until the process ends.
    virtual ~IbsG4IbDdiWnt();

    // The file name the library was loaded from, empty when it was not loaded.
    QString libraryFileName() const;

protected:
    std::shared_ptr<QLibrary> dllHandle; // empty when loading failed
    DDI_DevOpenNode_t DDI_DevOpenNode = nullptr;
    DDI_DevCloseNode_t DDI_DevCloseNode = nullptr;
    DDI_GetInfo_t DDI_GetInfo = nullptr;
    GetIBSDiagnostic_t GetIBSDiagnostic = nullptr;
    DDI_MXI_SndMessage_t DDI_MXI_SndMessage = nullptr;
    DDI_MXI_RcvMessage_t DDI_MXI_RcvMessage = nullptr;
    DDI_DTI_WriteData_t DDI_DTI_WriteData = nullptr;
    DDI_DTI_ReadData_t DDI_DTI_ReadData = nullptr;
};

} // namespace ibsg4
