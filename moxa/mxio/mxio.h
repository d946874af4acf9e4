#pragma once

// The ioLogik E4200 calls that the MOXA access layer makes, with C linkage and fixed-width types.
// Every function answers a 32-bit return code, 0 for success; 2001 is a time-out after which the
// handle stays usable, 2005 a dropped socket after which the handle is dead. On this platform the
// calls are served by an in-process rack simulator (see mxiosimulator.h).

#include <stdint.h>

#if defined(MXIO_LIBRARY)
#define MXIO_API __attribute__((visibility("default")))
#else
#define MXIO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Library version, one nibble per digit in the low 16 bits (0x2500 is 2.5.0.0). */
MXIO_API int32_t MXIO_GetDllVersion(void);
/* Build date as hexadecimal digits: bits 31-16 year, 15-8 month, 7-0 day. */
MXIO_API uint32_t MXIO_GetDllBuildDate(void);

/* Paired once per connection. */
MXIO_API int32_t MXEIO_Init(void);
MXIO_API int32_t MXEIO_Exit(void);

MXIO_API int32_t MXEIO_Connect(const char* address, uint16_t port, uint32_t timeoutMs, int32_t* handle);
MXIO_API int32_t MXEIO_Disconnect(int32_t handle);
MXIO_API int32_t MXEIO_CheckConnection(int32_t handle, uint32_t timeoutMs, uint8_t* state);

MXIO_API int32_t MXIO_GetModuleType(int32_t handle, uint8_t slot, uint16_t* type);
MXIO_API int32_t E42_ReadFirmwareRevision(int32_t handle, uint8_t revision[4]);
/* date[1] the year, date[0] the month (high byte) and day (low byte), all as hexadecimal digits. */
MXIO_API int32_t E42_ReadFirmwareDate(int32_t handle, uint16_t date[2]);
/* The number of I/O slots; slot 0 (the CPU) is not counted. */
MXIO_API int32_t E42_ReadSlotAmount(int32_t handle, uint16_t* amount);
/* Status word 1 of 3 is an I/O bus error. */
MXIO_API int32_t E42_ReadStatus(int32_t handle, uint16_t* status1, uint16_t* status2);
MXIO_API int32_t E42_ClearStatus(int32_t handle);
MXIO_API int32_t E42_ClearSafeStatus(int32_t handle);
MXIO_API int32_t MXIO_Restart(int32_t handle);
MXIO_API int32_t MXIO_Reset(int32_t handle);

/* Digital channels: bit 0 is the first channel. */
MXIO_API int32_t E42_DI_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, uint32_t* bits);
MXIO_API int32_t E42_DO_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, uint32_t* bits);
MXIO_API int32_t E42_DO_Writes(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, uint32_t bits);

/* Analog channels: count doubles; an open input reads 32768. */
MXIO_API int32_t E42_AI_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values);
MXIO_API int32_t E42_AO_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values);
MXIO_API int32_t E42_RTD_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values);
MXIO_API int32_t E42_TC_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values);
MXIO_API int32_t E42_AO_Writes(int32_t handle, uint8_t slot, uint8_t first, uint8_t count,
                               const double* values);

#ifdef __cplusplus
}
#endif
