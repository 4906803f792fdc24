/*
 * Holds the one registered ClientUi; it is null until setClientUi registers one.
 */
#include "client/core/ClientUi.h"

namespace client {

namespace {
ClientUi* g_clientUi = nullptr;
}

ClientUi* clientUi()
{
    return g_clientUi;
}

void setClientUi(ClientUi* ui)
{
    g_clientUi = ui;
}

} // namespace client
