// The C function table of the bus-kernel library. Only these names leave the
// library (see buscore.map); each hands its call to the one kernel.
// The table's declarations come first and with default visibility, so that the
// definitions below are exported although the library builds with hidden symbols.
#pragma GCC visibility push(default)
#include "platform/buscore/buscore.h"
#pragma GCC visibility pop

#include "platform/buscore/BusKernel.h"

using namespace buscore;

extern "C" {

int knl_OpenKernel(int reserved, KNL_HWND window, int comPort)
{
    return BusKernel::instance().openKernel(reserved, window, comPort);
}

void knl_CloseKernel(void)
{
    BusKernel::instance().closeKernel();
}

void knl_SetTmpFilePath(const char* folder)
{
    BusKernel::instance().setTmpFilePath(folder);
}

int knl_RegisterZarnModule(KNL_HWND window, const uint16_t* moduleIds, int count)
{
    return BusKernel::instance().registerZarnModule(window, moduleIds, count);
}

int knl_SendZarnMessage(uint16_t lli, int mode, const uint8_t* buffer, int length)
{
    return BusKernel::instance().sendZarnMessage(lli, mode, buffer, length);
}

int knl_StartZarnJob(int reserved, uint16_t lli, int jobNumber, int mode, const uint8_t* payload, int payloadLength)
{
    return BusKernel::instance().startZarnJob(reserved, lli, jobNumber, mode, payload, payloadLength);
}

int knl_GetFileXferInProgress(void)
{
    return BusKernel::instance().getFileXferInProgress();
}

void knl_SetNotifyRaw(int on)
{
    BusKernel::instance().setNotifyRaw(on);
}

int knl_PutBlockRaw(const uint8_t* buffer, int length)
{
    return BusKernel::instance().putBlockRaw(buffer, length);
}

void knl_SetUseModem(int on)
{
    BusKernel::instance().setUseModem(on);
}

int knl_SendModemCommandDirect(const char* text)
{
    return BusKernel::instance().sendModemCommandDirect(text);
}

int knl_ModemDial(const char* number)
{
    return BusKernel::instance().modemDial(number);
}

void knl_ModemHangup(void)
{
    BusKernel::instance().modemHangup();
}

void knl_CancelDialAnswer(void)
{
    BusKernel::instance().cancelDialAnswer();
}

} // extern "C"
