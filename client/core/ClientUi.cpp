#include "client/core/ClientUi.h"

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
