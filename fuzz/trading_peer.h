// The trading client model and one of its peers, started once for a fuzz
// target (the model's folder is /tmp/; nothing is written there).
#pragma once

#include "tcclimodel.h"
#include "tcpeer.h"

struct TradingPeerFixture {
    CTcCliModel* model;
    CTcPeer* peer;
    TradingPeerFixture() {
        model = new CTcCliModel("/tmp/", nullptr, nullptr, nullptr, 0, 14, 1);
        char err[256];
        if (!model->Startup(err, sizeof(err))) __builtin_trap();
        peer = model->CreatePeer(0);
    }
};
