// What the trading job tests share: a trade server (on the in-test wire
// server, with its own answer bodies, extension containers and dictionary
// bytes), a model with one client, and a recorder of the model's reports.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "feature/iximplv2.h"
#include "fixture_clock.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tcjob.h"
#include "tcpeer.h"
#include "temp_folder.h"
#include "trading_wire_server.h"
#include "wait_until.h"

namespace tcjobkit {

using tcwire::Bytes;
const std::string kKey = TC_DEFAULT_BLOWFISH_KEY;

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes Dword(DWORD v) {
    Bytes b(4);
    tcwire::Put32(b, 0, v);
    return b;
}
inline Bytes Qword(UINT64 v) {
    Bytes b(8);
    for (int i = 0; i < 8; ++i) b[i] = (BYTE)(v >> (8 * i));
    return b;
}
inline DWORD Get32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((DWORD)b[at + 3] << 24);
}
inline WORD Get16(const Bytes& b, size_t at) { return (WORD)(b[at] | (b[at + 1] << 8)); }

// An extension container: count byte, a directory of 5-byte entries (tag,
// u32 length) rounded up to a multiple of four, then the items' bytes.
inline Bytes Items(const std::vector<std::pair<BYTE, Bytes>>& items) {
    size_t slots = (items.size() + 3) / 4 * 4;
    if (slots < 4) slots = 4;
    Bytes b(1 + 5 * slots, 0);
    b[0] = (BYTE)items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        b[1 + 5 * i] = items[i].first;
        tcwire::Put32(b, 2 + 5 * i, (DWORD)items[i].second.size());
    }
    for (const auto& it : items) b.insert(b.end(), it.second.begin(), it.second.end());
    return b;
}

// A field dictionary (version 4): field infos of 35 bytes, then structs of
// field references.
struct DictField {
    WORD id;
    const char* name;
};
struct DictStruct {
    WORD id;
    std::vector<WORD> fields;
};
inline Bytes Dictionary(const std::vector<DictField>& fields,
                        const std::vector<DictStruct>& structs) {
    Bytes b;
    auto put16 = [&](WORD v) {
        b.push_back((BYTE)v);
        b.push_back((BYTE)(v >> 8));
    };
    put16(4);
    put16((WORD)fields.size());
    for (const DictField& f : fields) {
        put16(f.id);
        b.push_back(0);  // data type
        b.push_back(0);  // display flag
        put16(10);       // width
        char name[21] = {};
        std::snprintf(name, sizeof(name), "%s", f.name);
        b.insert(b.end(), name, name + 21);
        b.push_back(1);  // show
        b.push_back(0);  // cache
        put16(0);        // common
        b.insert(b.end(), 4, 0);
    }
    put16((WORD)structs.size());
    for (const DictStruct& s : structs) {
        put16((WORD)s.fields.size());
        put16(s.id);
        for (WORD f : s.fields) {
            put16(0);
            put16(f);
            put16(0);
        }
    }
    return b;
}

// The dictionary of the tests: log-in (100/101), session information
// (112/113), shareholders (1122/1123), banks (908/909) and a query (300/301).
inline Bytes TestDictionary() {
    return Dictionary({{120, "user_id"},
                       {125, "user_type"},
                       {134, "password"},
                       {138, "comm_password"},
                       {1203, "version"},
                       {1212, "branch"},
                       {1248, "login_text"},
                       {110, "short_text"},
                       {1213, "quantity"},
                       {1207, "position"},
                       {1226, "single"},
                       {1237, "account"},
                       {1238, "trade_password"}},
                      {{100, {120, 125, 134, 138, 1203}},
                       {98, {1237, 1238}},
                       {99, {120, 1212, 1248, 110}},
                       {101, {120, 1212, 1248, 110}},
                       {112, {120, 134}},
                       {113, {120}},
                       {1122, {120}},
                       {1123, {120, 1213}},
                       {908, {120}},
                       {909, {120, 1213}},
                       {300, {120, 1213, 1207, 1226}},
                       {301, {120, 1213}}});
}

// An answer dataset (dictionary-driven): the summary line, then rows.
inline std::string Answer(int ret, const std::string& msg, int total, const std::string& pos,
                          const std::vector<std::string>& rows) {
    std::string s =
        std::to_string(ret) + "|" + msg + "|" + std::to_string(total) + "||" + pos + "|\r\n";
    for (const std::string& r : rows) s += r + "\r\n";
    return s;
}

// The IX part of a request of the 4000 form, 3013 form or identity check.
inline std::string RequestDataset(const tcwire::Request& r) {
    if (r.body.size() < 4) return {};
    const DWORD n = Get32(r.body, 0);
    if (n > r.body.size() - 4) return {};
    return std::string(r.body.begin() + 4, r.body.begin() + 4 + n);
}

// A value of the request's dataset read with the test dictionary.
inline std::string RequestValue(const std::string& dataset, int structId, WORD field,
                                bool secure = false) {
    static CIXDict* dict = [] {
        CIXDict* d = new CIXDict();
        Bytes bytes = TestDictionary();
        d->SetCodePages(936, 936);
        d->ImportFromBuf(bytes.data(), (DWORD)bytes.size(), FALSE);
        return d;
    }();
    std::vector<char> buf(dataset.begin(), dataset.end());
    buf.push_back(0);
    CIXCommon ix(dict, nullptr);
    if (!ix.CreateStructAs(std::to_string(structId).c_str(), buf.data(), (DWORD)dataset.size(),
                           (DWORD)buf.size(), IX_OPEN_READ, IX_SPEC_REQUEST) ||
        !ix.MoveToLine(1))
        return "<unreadable>";
    char v[512];
    return ix.GetItemValueByID(field, v, sizeof(v), secure ? TRUE : FALSE) != nullptr ? v
                                                                                      : "<none>";
}

// A body with the Blowfish layer of the server-info and key answers over
// its whole 8-byte blocks.
inline Bytes BlowfishLayer(const Bytes& body) {
    const size_t whole = body.size() / 8 * 8;
    Bytes head(body.begin(), body.begin() + whole);
    Bytes out = OpenSslBlowfish(kKey, head, BF_ENCRYPT);
    out.insert(out.end(), body.begin() + whole, body.end());
    return out;
}

// The server-info answer body.
struct ServerInfo {
    DWORD address = 0x0A00000A;  // 10.0.0.10
    WORD branch = 77;
    std::string name = "TESTSRV";
    BYTE addressMode = 1;
    BYTE digestFlags = 0;
    WORD flags = 0x0010;
    DWORD numberA = 0, numberB = 0;
    std::vector<std::pair<BYTE, Bytes>> items;
    Bytes Body() const {
        Bytes b(44, 0);
        tcwire::Put32(b, 0, address);
        tcwire::Put16(b, 4, branch);
        std::memcpy(&b[6], name.data(), std::min<size_t>(name.size(), 10));
        b[17] = addressMode;
        b[18] = 2;
        b[25] = 2;
        b[28] = digestFlags;
        tcwire::Put16(b, 30, flags);
        tcwire::Put32(b, 32, numberB);
        tcwire::Put32(b, 36, numberA);
        Bytes ext = items.empty() ? Bytes() : Items(items);
        tcwire::Put32(b, 40, (DWORD)ext.size());
        b.insert(b.end(), ext.begin(), ext.end());
        return BlowfishLayer(b);
    }
};

// A trade server: answers the connect machinery and the log-in sequence,
// and hands numbered calls to a handler of the test.
struct TradeServer {
    using CallHandler = std::function<std::vector<Bytes>(const tcwire::Request&)>;
    std::string password = "secret";
    Bytes dictionary = TestDictionary();
    ServerInfo info;
    DWORD connections = 10, maximum = 100, loadWord = 0;
    bool answerLoad = true;
    bool sendDictInInfo = true;
    std::vector<Bytes> dictInfoItems39;  // pieces of a download when not empty
    CallHandler onCall;
    // A step the server spoils: its function, and how (0 garbage body,
    // 1 an error answer, 2 closing the connection, 3 no answer).
    WORD failAt = 0;
    int failMode = 0;
    std::unique_ptr<tcwire::Server> server;

    static Bytes IXAnswer(DWORD request, WORD function, int code, const std::string& ds,
                          size_t at) {
        Bytes b(at + 8, 0);
        tcwire::Put32(b, at, (DWORD)code);
        tcwire::Put32(b, at + 4, (DWORD)ds.size());
        b.insert(b.end(), ds.begin(), ds.end());
        return tcwire::Packet(kKey, request, function, b, false, 0);
    }

    std::vector<Bytes> Handle(const tcwire::Request& r) {
        if (r.wFunction == failAt) {
            if (failMode == 0)
                return {tcwire::Packet(kKey, r.dwRequest, r.wFunction, Text("xx"), false, 0)};
            if (failMode == 1) {
                Bytes b(22, 0);
                tcwire::Put32(b, 16, 777);
                const std::string t = "refused";
                b.insert(b.end(), t.begin(), t.end());
                b.push_back(0);
                return {tcwire::Packet(kKey, r.dwRequest, 4200, b, false, 0)};
            }
            if (failMode == 2) server->CloseClient();
            return {};
        }
        switch (r.wFunction) {
            case 3000:
            case 3010: {
                if (!answerLoad) return {};
                Bytes b(12);
                tcwire::Put32(b, 0, connections);
                tcwire::Put32(b, 4, maximum);
                tcwire::Put32(b, 8, loadWord);
                return {tcwire::Packet(kKey, r.dwRequest, r.wFunction, b, false, 0)};
            }
            case 3002:
                return {tcwire::Packet(kKey, r.dwRequest, 3002, info.Body(), false, 0)};
            case 3005: {
                Bytes b(522, 0);
                Bytes ext = Items({{15, dictionary}, {18, dictionary}});
                tcwire::Put32(b, 518, (DWORD)ext.size());
                b.insert(b.end(), ext.begin(), ext.end());
                return {tcwire::Packet(kKey, r.dwRequest, 3005, BlowfishLayer(b), false, 0)};
            }
            case 3006: {
                const std::string ds = RequestDataset(r);
                const WORD func = Get16(r.option, 7);
                const bool ok = RequestValue(ds, func, func == 98 ? 1238 : 134, true) == password;
                const std::string answer = ok ? Answer(0, "", 1, "", {"c001|77|session-text|s110|"})
                                              : Answer(-101, "wrong password", 0, "", {});
                Bytes b(16, 0);
                tcwire::Put32(b, 4, 4242);  // session number
                tcwire::Put32(b, 12, (DWORD)answer.size());
                b.insert(b.end(), answer.begin(), answer.end());
                return {tcwire::Packet(kKey, r.dwRequest, 3006, b, false, 0)};
            }
            case 3007: {
                std::vector<std::pair<BYTE, Bytes>> items = {{21, Text("Branch A")}};
                if (!dictInfoItems39.empty())
                    items.push_back({39, Bytes()});
                else if (sendDictInInfo)
                    items.push_back({17, dictionary});
                Bytes b(12, 0);
                tcwire::Put32(b, 0, 501);
                tcwire::Put32(b, 4, 502);
                Bytes ext = Items(items);
                tcwire::Put32(b, 8, (DWORD)ext.size());
                b.insert(b.end(), ext.begin(), ext.end());
                return {tcwire::Packet(kKey, r.dwRequest, 3007, b, false, 0)};
            }
            case 3001:
                return {tcwire::Packet(kKey, r.dwRequest, 3001, Bytes(4, 0), false, 0)};
            case 4000: {
                const WORD f = Get16(r.option, 2);
                if (f == 112)
                    return {IXAnswer(r.dwRequest, 4000, 0, Answer(0, "", 1, "", {"c001|"}), 0)};
                if (f == 1122)
                    return {IXAnswer(r.dwRequest, 4000, 0,
                                     Answer(0, "", 2, "", {"SH01|1|", "SZ02|2|"}), 0)};
                if (f == 908)
                    return {IXAnswer(r.dwRequest, 4000, 0, Answer(0, "", 1, "", {"BANK|3|"}), 0)};
                break;
            }
            default:
                break;
        }
        if (onCall) return onCall(r);
        return {};
    }

    void Start() {
        server = std::make_unique<tcwire::Server>(
            kKey, [this](const tcwire::Request& r) { return Handle(r); });
    }
    WORD port() const { return server->port(); }
};

using testsupport::WaitUntil;

// What reached the model's event hook.
struct Recorder {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::pair<DWORD, DWORD>> states;
    std::vector<std::string> titles;
    std::vector<std::string> logs;
    std::vector<std::string> notices;
    struct Pushed {
        DWORD type, code;
        std::string text;
        DWORD rows;
    };
    std::vector<Pushed> pushed;
    int identityReady = 0;
    std::vector<std::pair<DWORD, DWORD>> connectFailed;  // count, maximum reached

    static void Hook(UINT_PTR user, DWORD ev, CTcClient*, UINT_PTR p1, UINT_PTR p2,
                     const void* data) {
        Recorder* r = reinterpret_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(r->mu);
        if (ev == TCEVENT_STATE) r->states.emplace_back((DWORD)p1, (DWORD)p2);
        if (ev == TCEVENT_JOB_PROGRESS) r->titles.push_back((const char*)data);
        if (ev == TCEVENT_LOG) r->logs.push_back((const char*)data);
        if (ev == TCEVENT_SERVER_NOTICE) r->notices.push_back((const char*)data);
        if (ev == TCEVENT_IDENTITY_READY) ++r->identityReady;
        if (ev == TCEVENT_CONNECT_FAILED) r->connectFailed.emplace_back((DWORD)p1, (DWORD)p2);
        if (ev == TCEVENT_PUSHED_JOB) {
            CTcJob* job = reinterpret_cast<CTcJob*>(p1);
            r->pushed.push_back({job->GetResultType(), job->GetResultCode(), job->GetResultText(),
                                 job->GetResultSet()->GetRows()});
        }
        r->cv.notify_all();
    }
    bool WaitPushed(size_t n) {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return pushed.size() >= n; });
    }
};

// A model with one client and the server group table of the tests.
class JobTest : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override {
        if (model != nullptr) {
            if (client != nullptr) {
                CTcPeer* p = client->GetTcPeer();
                if (p != nullptr) {
                    p->Close(2, TC_OWN_CLOSE_CODE, TRUE);
                    p->Release();
                }
                model->ReleaseClient(client);
            }
            model->Shutdown();
            model->Release();
        }
        // A table of cases starts each case afresh from here.
        model = nullptr;
        client = nullptr;
    }
    void MakeModel(const TCMODELSETTINGS* settings = nullptr, BYTE ixCipher = 0) {
        std::string home = tmp / "home", work = tmp / "work";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(work);
        TCMODELSETTINGS s;
        TcDefaultModelSettings(&s);
        if (settings != nullptr) s = *settings;
        model = new CTcCliModel(home.c_str(), work.c_str(), nullptr, nullptr, 0, 14, ixCipher, &s);
        char err[256];
        ASSERT_TRUE(model->Startup(err, sizeof(err))) << err;
        model->SetEventHook(&Recorder::Hook, (UINT_PTR)&rec);
        client = model->CreateClient(0);
        snprintf(client->m_szUserID, sizeof(client->m_szUserID), "c001");
        client->SetTradePassword("secret");
        client->SetCommPassword("comm");
    }
    // Group 0 with the servers' hosts (ids 1, 2, ...).
    void SetGroup(const std::vector<WORD>& ports, DWORD preferred = 0, BYTE fastest = 0,
                  std::vector<DWORD> weights = {}) {
        std::unique_ptr<TCSITEINFO> site(new TCSITEINFO());
        std::memset(site.get(), 0, sizeof(TCSITEINFO));
        site->dwGroup = 0;
        site->dwPreferredHost = preferred;
        site->bFastestSearch = fastest;
        for (size_t i = 0; i < ports.size(); ++i) {
            TCHOSTINFO& h = site->aHosts[site->nHosts++];
            h.dwID = (DWORD)(i + 1);
            snprintf(h.szName, sizeof(h.szName), "host%d", (int)(i + 1));
            snprintf(h.szAddress, sizeof(h.szAddress), "127.0.0.1");
            h.wPort = ports[i];
            h.dwWeights = i < weights.size() ? weights[i] : 0;
        }
        model->SetSiteInfo(*site);
    }
    // Runs a job to its completion.
    CTcJob* Run(DWORD kind, WORD func = 0, BYTE type = 0, const CTcParameterSet* params = nullptr,
                DWORD callFlags = 0) {
        CTcJob* job =
            new CTcJob(client, kind, SKEPJOB_WAITABLE, params, 0, callFlags | TCCALL_NO_RUN);
        job->SetFunction(type, func);
        job->Continue();
        EXPECT_TRUE(job->WaitCompletion(15000)) << "kind " << kind;
        return job;
    }
    CTcJob* Login() {
        CTcJob* job = Run(TCJOB_LOGIN, 100);
        EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode() << " " << job->GetResultText();
        return job;
    }

    testsupport::FixtureClock fixtureClock;
    TempFolder tmp;
    CTcCliModel* model = nullptr;
    CTcClient* client = nullptr;
    Recorder rec;
};

}  // namespace tcjobkit
