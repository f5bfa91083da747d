// The chat message store with 100,000 stored messages: opening a
// conversation's newest page of 15 and paging back through it, page by page
// (the data source's offsets, which the store serves from the last page's
// key), against a conversation that holds most of the messages and one
// that holds few among them. The goal is at most 5 ms a page. One
// connection stays open, as in the client.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "db_manager.h"
#include "files/folders.h"
#include "kw_config.h"

namespace {

constexpr int kMessages = 100000;

// A store of kMessages: three in four with "adv_big" (both ways), the rest
// spread over 500 other partners; written in one transaction.
class Store {
public:
    Store() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "chatbench-XXXXXX").string();
        m_root = mkdtemp(tmpl.data());
        platform::Folders::SetRoot(m_root);
        chat::KwSharePublicData::shareDataModle().kwid = "kw_bench";
        chat::DBManager& store = chat::DBManager::getSharedInstance();
        store.createDB();
        sqlite3* db = nullptr;
        sqlite3_open(store.databasePath().c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into MsgStructInfo (sendMsgID,receiveMsgID, textContent, "
                           "imageContent, voiceContent, strVoiceTime, msgTime, msgType, isRead, "
                           "msgFrom) VALUES (?,?,?,'','','',?,'0',?,?)",
                           -1, &st, nullptr);
        for (int i = 0; i < kMessages; ++i) {
            const std::string partner = i % 4 != 3 ? "adv_big" : "adv_" + std::to_string(i % 500);
            const bool received = i % 2 == 0;
            const std::string text = "消息 " + std::to_string(i);
            const std::string time = std::to_string(1700000000 + i / 2);
            sqlite3_bind_text(st, 1, received ? partner.c_str() : "kw_bench", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, received ? "kw_bench" : partner.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, time.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, received ? "1" : "0", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, received ? "1" : "0", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        store.Close();
    }
    ~Store() {
        chat::DBManager::getSharedInstance().Close();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::string m_root;
};

Store& TheStore() {
    static Store store;
    return store;
}

void NewestPage(benchmark::State& state, const std::string& partner) {
    TheStore();
    chat::DBManager& store = chat::DBManager::getSharedInstance();
    for (auto _ : state) {
        chat::KwMsgList page;
        store.findBySendMsgID(partner, page, 15, 0);
        if (page.size() != 15) state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

// Each iteration reads the next older page; at the end it starts again
// from the newest.
void OlderPages(benchmark::State& state, const std::string& partner) {
    TheStore();
    chat::DBManager& store = chat::DBManager::getSharedInstance();
    int32_t shown = 0;
    for (auto _ : state) {
        chat::KwMsgList page;
        store.findBySendMsgID(partner, page, 15, shown);
        shown = page.size() == 15 ? shown + 15 : 0;
        benchmark::DoNotOptimize(page);
    }
}

BENCHMARK_CAPTURE(NewestPage, big_conversation, std::string("adv_big"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NewestPage, small_conversation, std::string("adv_7"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OlderPages, big_conversation, std::string("adv_big"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OlderPages, small_conversation, std::string("adv_7"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
