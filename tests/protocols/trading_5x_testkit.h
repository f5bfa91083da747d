// The fixture of the 5X client tests: loopback trading servers started in
// this process, each on its own loopback address, an engine whose cluster 7
// lists them, a "CT_5X" client of that cluster, and jobs run on it and taken
// from the engine's default queue.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixture_clock.h"
#include "loopback/trading.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclient5x.h"
#include "tajobopen.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "tcclient.h"
#include "tcregister.h"
#include "temp_folder.h"

namespace tc5x {

struct Instance {
    std::string address;
    uint32_t current, maximum;
    bool busy = false;
    uint32_t delay = 0;
};

struct Result {
    DWORD type = 99, code = 99, mode = 99;
    std::string text, loader;
};

class Fixture : public ::testing::Test {
protected:
    // Starts one trading server per instance (with the account alice /
    // s3cret) and an engine whose cluster 7 lists them in that order.
    void Start(const std::vector<Instance>& instances, const std::string& cluster_attributes,
               const std::string& settings, bool trading = true, int def_host = 1) {
        for (const Instance& i : instances) {
            loopback::TradingConfig config;
            config.data_folder = folder_.Path();
            config.piece_size = 400;
            config.dictionary_download = !inline_dictionaries_;
            auto server = std::make_unique<loopback::TradingServer>(config);
            server->server().SetAddress(i.address);
            server->SetLoad(i.current, i.maximum, i.busy, i.delay);
            ASSERT_TRUE(server->Start());
            server->accounts().Add("alice", "s3cret");
            servers_.push_back(std::move(server));
        }
        TARegisterAppLayerJobs();
        TARegister5xClasses();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        if (trading) TcRegisterTradingModel();
        std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>" + settings;
        if (trading)
            xml += "<DAVAV Enable=\"1\" HomePath=\"" + folder_.Path() + "\" WorkPath=\"" +
                   folder_.Path() + "\"/>";
        xml += "<ClusterGroup><Cluster ID=\"7\" Name=\"trade\" DefHost=\"" +
               std::to_string(def_host) + "\" " + cluster_attributes + ">";
        for (size_t n = 0; n < servers_.size(); ++n)
            xml += "<Host ID=\"" + std::to_string(n + 1) + "\" Name=\"t" + std::to_string(n + 1) +
                   "\" Addr=\"" + instances[n].address + "\" Port=\"" +
                   std::to_string(servers_[n]->port()) + "\"/>";
        xml += "</Cluster></ClusterGroup></TAEngine>\n";
        handle_ = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(),
                                            (engineFolder_.Path() + "/").c_str(), "");
        ASSERT_NE(nullptr, handle_);
        engine_ = handle_->GetEngine();
        char szError[128] = {0};
        ASSERT_TRUE(engine_->StartupEx(szError, sizeof(szError))) << szError;
        zav::roved::IClient* p = engine_->CreateClient("CT_5X", 7);
        ASSERT_NE(nullptr, p);
        client_ = static_cast<CTAClient5X*>(CTAClient::FromIClient(p));
    }

    // Stops everything (a test may start anew afterwards).
    void Stop() {
        for (CTAJob* pJob : stash_) pJob->ToIJob()->Release();
        stash_.clear();
        if (client_ != nullptr) client_->Release();
        if (engine_ != nullptr) {
            engine_->ShutdownEx(5);
            engine_->ClearupEx();
        }
        if (handle_ != nullptr) handle_->Release();
        for (auto& s : servers_) s->Stop();
        servers_.clear();
        client_ = nullptr;
        engine_ = nullptr;
        handle_ = nullptr;
        TARegisterTradeModelFactory(NULL);
    }
    void TearDown() override { Stop(); }

    static std::string ClassOf(CTAJob* pJob) {
        LPCSTR lpszName = "";
        pJob->ToIJob()->_get("ObjClsName", &lpszName);
        return lpszName != nullptr ? lpszName : "";
    }
    // The next completed job of the class; jobs of other classes taken on
    // the way wait for their own turn.
    CTAJob* Completed(const char* lpszClass, int nMilliseconds = 15000) {
        for (size_t i = 0; i < stash_.size(); ++i) {
            if (ClassOf(stash_[i]) == lpszClass) {
                CTAJob* pJob = stash_[i];
                stash_.erase(stash_.begin() + (long)i);
                return pJob;
            }
        }
        for (;;) {
            DWORD dwError = 0;
            zav::roved::IJob* p =
                engine_->QueryJobQueue(nullptr)->GetCompletedJob(nMilliseconds, &dwError);
            if (p == nullptr) return nullptr;
            CTAJob* pJob = CTAJob::FromIJob(p);
            if (ClassOf(pJob) == lpszClass) return pJob;
            stash_.push_back(pJob);
        }
    }

    // Runs a job of the class, configured by fn, and takes it from the
    // queue; the job itself (still referenced) goes to *ppDone when asked.
    template <typename Fn>
    Result Run(const char* lpszClass, Fn fn, zav::roved::IJob** ppDone = nullptr) {
        Result r;
        zav::roved::IJob* pJob = engine_->CreateJob(client_, lpszClass, 0, 0, 0, nullptr);
        EXPECT_NE(nullptr, pJob) << lpszClass;
        if (pJob == nullptr) return r;
        fn(pJob);
        pJob->Execute();
        pJob->Release();
        CTAJob* pDone = Completed(lpszClass);
        EXPECT_NE(nullptr, pDone) << lpszClass;
        if (pDone == nullptr) return r;
        zav::roved::IJob* p = pDone->ToIJob();
        LPCSTR lpszText = "";
        p->_get("ErrType", &r.type);
        p->_get("ErrCode", &r.code);
        p->_get("ErrInfo", &lpszText);
        r.text = lpszText != nullptr ? lpszText : "";
        if (CTAJob_Open* pOpen = dynamic_cast<CTAJob_Open*>(pDone->ToOriginJob())) {
            r.mode = pOpen->GetTaskMode();
            r.loader = pOpen->GetLoaderInfo();
        }
        if (ppDone != nullptr)
            *ppDone = p;
        else
            p->Release();
        return r;
    }
    Result Run(const char* lpszClass) {
        return Run(lpszClass, [](zav::roved::IJob*) {});
    }

    std::string BoundAddress() {
        CSkepPeer* pPeer = client_->GetPeer(nullptr);
        if (pPeer == nullptr) return "";
        std::string s = pPeer->GetHostAddress();
        pPeer->Release();
        return s;
    }

    // The servers send the dictionaries inside the dictionary-info answer
    // instead of asking the client to download them (set before Start).
    bool inline_dictionaries_ = false;
    testsupport::FixtureClock fixtureClock;
    TempFolder folder_, engineFolder_;
    std::vector<std::unique_ptr<loopback::TradingServer>> servers_;
    zav::roved::Engine* handle_ = nullptr;
    CTAEngine* engine_ = nullptr;
    CTAClient5X* client_ = nullptr;
    std::vector<CTAJob*> stash_;
};

}  // namespace tc5x
