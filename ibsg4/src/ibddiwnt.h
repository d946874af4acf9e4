#pragma once

// The InterBus Device Driver Interface as the access library calls it: the records that cross the
// interface and the eight entry points of the board library "ibddiwnt", plus the control entries
// of our simulated board (ibsg4/ddisim). Shared by the driver and the simulator, with C linkage.
//
// The records keep the field order and widths the driver relies on (16-bit fields, little-endian
// on this platform); pointers are native, so the layout is the x86-64 one and makes no attempt to
// match a Windows build byte for byte.
//
// Messages in the mailbox buffers are 16-bit words in big-endian byte order: the message code,
// the parameter count, then the parameters.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

// Mailbox access record: message type (0), length in bytes (on a receive: buffer size on entry,
// message length on return), user id (0), message buffer.
typedef struct T_DDI_MXI_ACCESS {
    uint16_t msgType;
    uint16_t msgLength;
    uint16_t DDIUserID;
    uint8_t* msgBlk;
} T_DDI_MXI_ACCESS;

// Process data access record: length (512), address (0), data consistency (0), 512-byte buffer.
typedef struct T_DDI_DTI_ACCESS {
    uint16_t length;
    uint16_t address;
    uint16_t dataCons;
    uint8_t* data;
} T_DDI_DTI_ACCESS;

// Version record: four zero-terminated Latin-1 texts and the version times 100.
typedef struct T_DDI_VERSION_INFO {
    char vendor[32];
    char name[48];
    char revision[8];
    char dateTime[32];
    uint16_t revNumber;
} T_DDI_VERSION_INFO;

// Diagnostic record: status word and parameter word.
typedef struct T_IBS_DIAG {
    uint16_t state_reg;
    uint16_t diag_para_reg;
} T_IBS_DIAG;

#pragma pack(pop)

// Access mode the driver opens both nodes with.
#define DDI_RW 3

// Version records of DDI_GetInfo.
#define DDI_INFO_DDI 1
#define DDI_INFO_DRV 2

// Results: 0 is success everywhere.
#define ERR_OK 0x00000000u
#define ERR_NODE_NOT_PRESENT 0xE0070001u // no such node name
#define ERR_INVLD_NODE_HD 0xE0070002u    // handle not open
#define ERR_INVLD_PARAM 0xE0070003u      // null record or buffer, wrong length
#define ERR_WRITE_REFUSED 0xE0070004u    // the board refused a process data write
#define ERR_MSG_TOO_LONG 0xE0070005u     // message does not fit the receive buffer
#define ERR_READ_REFUSED 0xE0070006u     // the board refused a process data read
#define ERR_IBS_NOT_SEND 0xE007008Cu     // driver: send impossible (entry point or node missing)
#define ERR_NO_MESSAGE 0xE007009Bu       // no message waiting in the mailbox
#define ERR_IBS_NO_DATA_NODE 0xE00700E8u // driver: transfer impossible (entry point or node missing)
#define ERR_IBS_NOT_RUNNING 0xE00700EDu  // driver: output write refused, bus stopped or command running

// Diagnostic status bits the driver reads.
#define IBS_DIAG_USER_FAULT 0x0001u
#define IBS_DIAG_PERIPHERAL_FAULT 0x0002u
#define IBS_DIAG_BUS_FAULT 0x0004u
#define IBS_DIAG_CONTROLLER_FAULT 0x0008u
#define IBS_DIAG_RUNNING 0x0020u
#define IBS_DIAG_READY 0x0080u

// Size of the process image in bytes (256 words) and of a mailbox buffer.
#define IBS_PROCESS_IMAGE_BYTES 512
#define IBS_MAILBOX_BYTES 512

typedef uint32_t (*DDI_DevOpenNode_t)(const char* nodeName, int accessMode, int* nodeHandle);
typedef uint32_t (*DDI_DevCloseNode_t)(int nodeHandle);
typedef uint32_t (*DDI_GetInfo_t)(int nodeHandle, int infoType, T_DDI_VERSION_INFO* info);
typedef uint32_t (*GetIBSDiagnostic_t)(int nodeHandle, T_IBS_DIAG* diag);
typedef uint32_t (*DDI_MXI_SndMessage_t)(int nodeHandle, T_DDI_MXI_ACCESS* access);
typedef uint32_t (*DDI_MXI_RcvMessage_t)(int nodeHandle, T_DDI_MXI_ACCESS* access);
typedef uint32_t (*DDI_DTI_WriteData_t)(int nodeHandle, T_DDI_DTI_ACCESS* access);
typedef uint32_t (*DDI_DTI_ReadData_t)(int nodeHandle, T_DDI_DTI_ACCESS* access);

// Control entries of the simulated board only (a board maker's library has none).
//
// IbDdiSim_Control takes one line of the fault grammar that the file named by TARN_IBDDIWNT_SIM
// also holds (see ibsg4/ddisim/simboard.h) and answers 0, or -1 for a line it does not understand.
// IbDdiSim_Report writes a text answer to `what` into `out` (zero-terminated, cut to `size`) and
// answers the length of the whole answer, or -1 for an unknown question.
typedef int (*IbDdiSim_Control_t)(const char* line);
typedef int (*IbDdiSim_Report_t)(const char* what, char* out, int size);

#ifdef __cplusplus
}
#endif
