// The trading client model and one of its peers, started once for a fuzz
// target (the model's folder is /tmp/; nothing is written there).
#pragma once

#include <cstdlib>
#include <filesystem>

#include "scratch_folder.h"
#include "tcclient.h"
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

// The same with a client of the model, for targets whose readers write the
// model's cache: its folders are the process's scratch folder, removed with
// everything in it when the process ends.
struct TradingClientFixture {
    CTcCliModel* model;
    CTcPeer* peer;
    CTcClient* client;
    TradingClientFixture() {
        const char* folder = fuzzscratch::Folder().c_str();
        model = new CTcCliModel(folder, folder, nullptr, nullptr, 0, 14, 1);
        char err[256];
        if (!model->Startup(err, sizeof(err))) __builtin_trap();
        peer = model->CreatePeer(0);
        client = model->CreateClient(0);
        // The model's cache folder under the scratch folder goes with it.
        atexit([] { std::filesystem::remove_all(fuzzscratch::Folder()); });
    }
};
