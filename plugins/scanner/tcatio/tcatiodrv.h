#pragma once

// The six calls of the Beckhoff I/O driver library that the scanner's I/O plug-in makes.
//
// Every call returns a 32-bit status, 0 for success. A port names the I/O task whose process
// image is exchanged; the simulated unit of this platform serves the one port TCatIoSimPort.
// TCatIoGetInputPtr and TCatIoGetOutputPtr hand out pointers into the unit's images that stay
// valid until TCatIoClose; TCatIoInputUpdate refreshes the input image behind the pointer and
// TCatIoOutputUpdate sends what the output buffer holds.

#include <stdint.h>

#if defined(TCATIODRV_LIBRARY)
#define TCATIODRV_EXPORT __attribute__((visibility("default")))
#else
#define TCATIODRV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The I/O port the simulated unit answers on.
#define TCatIoSimPort 301
// Statuses of the simulated unit besides 0.
#define TCatIoErrNotOpen 0x0701   // no TCatIoOpen before the call
#define TCatIoErrPort 0x0706      // no I/O task on this port
#define TCatIoErrSize 0x0705      // image size outside what the unit holds
#define TCatIoErrNoPointer 0x0707 // null address for the image pointer
#define TCatIoErrInjected 0x0710  // failure asked for by the simulation settings

TCATIODRV_EXPORT int32_t TCatIoOpen(void);
TCATIODRV_EXPORT int32_t TCatIoClose(void);
TCATIODRV_EXPORT int32_t TCatIoGetInputPtr(uint16_t port, void** image, int32_t size);
TCATIODRV_EXPORT int32_t TCatIoGetOutputPtr(uint16_t port, void** image, int32_t size);
TCATIODRV_EXPORT int32_t TCatIoInputUpdate(uint16_t port);
TCATIODRV_EXPORT int32_t TCatIoOutputUpdate(uint16_t port);

#ifdef __cplusplus
}
#endif
