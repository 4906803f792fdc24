#pragma once
/*
 * Bus-kernel library: the C function table the server loads by name.
 *
 * Reports come back only through the notification target handed to
 * knl_OpenKernel / knl_RegisterZarnModule: the library calls its post
 * function once per message, possibly from a thread of its own. The record
 * is valid only during that call; a receiver that works later must copy it.
 *
 * Messages without a record (file-transfer progress, modem state) pass
 * record = NULL and carry their second parameter in `length`:
 *   KNL_MSG_FILEXFER  wParam = percent, length = 1 while running, else ended
 *   KNL_MSG_MODEM     wParam = state (0 disconnected, 1 connected, 2 busy,
 *                     3 dial error, other values passed on)
 *   KNL_MSG_RAWBLOCK  record = the block's bytes, length = its length
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KNL_WM_APP 0x8000u
#define KNL_MSG_BUSMESSAGE (KNL_WM_APP + 0x14u) /* bus-message record */
#define KNL_MSG_FILEXFER (KNL_WM_APP + 0x1Au)   /* file-transfer progress */
#define KNL_MSG_MODULE (KNL_WM_APP + 0x1Eu)     /* module record */
#define KNL_MSG_MODEM (KNL_WM_APP + 0x29u)      /* modem state */
#define KNL_MSG_RAWBLOCK (KNL_WM_APP + 0x50u)   /* raw bus block */

/* Bus-message record layout (little-endian). */
#define KNL_REC_KIND 0     /* 32 bits: number of the job that produced it */
#define KNL_REC_LLI 4      /* 32 bits: lift identifier */
#define KNL_REC_MSGID 8    /* 16 bits: message id ("result kind" of a job) */
#define KNL_REC_RESULT 12  /* 32 bits: result (file transfers) */
#define KNL_REC_PAYLOAD 14 /* payload; overlaps the upper half of the result */

/* Module record layout: 32-bit lift id, 16-bit module id, data behind. */
#define KNL_MOD_LLI 0
#define KNL_MOD_ID 4

typedef struct KnlNotifyTarget
{
    void (*post)(struct KnlNotifyTarget* self, uint32_t message, uintptr_t wParam, const void* record, uint32_t length);
    void* context; /* owned by the receiver */
} KnlNotifyTarget;

typedef KnlNotifyTarget* KNL_HWND;

int knl_OpenKernel(int reserved, KNL_HWND window, int comPort);
void knl_CloseKernel(void);
void knl_SetTmpFilePath(const char* folder);
int knl_RegisterZarnModule(KNL_HWND window, const uint16_t* moduleIds, int count);
/* buffer: 16-bit message id, four zero bytes, payload; copied during the call */
int knl_SendZarnMessage(uint16_t lli, int mode, const uint8_t* buffer, int length);
int knl_StartZarnJob(int reserved, uint16_t lli, int jobNumber, int mode, const uint8_t* payload, int payloadLength);
int knl_GetFileXferInProgress(void);
void knl_SetNotifyRaw(int on);
int knl_PutBlockRaw(const uint8_t* buffer, int length);
void knl_SetUseModem(int on);
int knl_SendModemCommandDirect(const char* text);
int knl_ModemDial(const char* number);
void knl_ModemHangup(void);
void knl_CancelDialAnswer(void);

#ifdef __cplusplus
}
#endif
