// The client's files in the user's home of any content, each read by the
// code that reads it. The first byte picks the file, the second its variant;
// the rest is the content:
//   0  account.txt, the one-account login (uid, sealed token, oid): read
//      under a key setting or the installation's key file (the variant
//      says which); what is read writes and reads back the same;
//   1  account.key, the installation's key of the login's token;
//   2  the self-selected list (zxg_local.plist), as the list manager reads
//      it at start-up;
//   3  zxg.blk, the list's text form in the user's folder, read into the
//      list manager; the list written back reads again the same;
//   4  the screens' custom settings (customsetting.plist);
//   5  the stock search's history (findhis.plist);
//   6  the news page's tabs (zxinfo.xml): written back, they read the same;
//   7  the Hong Kong quote login's stored account;
//   8  an indicator's stored definition (a keyed archive), decoded and
//      encoded again to the same.
// Every reader must end without reading past a buffer, and nothing may be
// written outside the run's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "account_file.h"
#include "account_key.h"
#include "archive/keyed_archive.h"
#include "chart_records.h"
#include "custom_setting.h"
#include "files/folders.h"
#include "level2_account_file.h"
#include "news_tab_file.h"
#include "pack_scratch.h"
#include "search_history.h"
#include "user_info.h"
#include "zxg_manager.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

std::string Documents(const std::string& name) {
    packscratch::Root();
    return platform::Folders::Documents() + "/" + name;
}

// A key of the installation's form: 64 lowercase hexadecimal digits.
constexpr char kInstallationKey[] =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

void AccountFile(uint8_t variant, std::string_view content) {
    const std::string path = Documents("account.txt");
    const std::string keyPath = shell::AccountKeyPath(path);
    std::remove(keyPath.c_str());
    if (variant & 1) {
        shell::SetAccountFileKey("a key setting");
    } else {
        shell::SetAccountFileKey("");
        if (variant & 2) packscratch::Write(keyPath, kInstallationKey);
    }
    packscratch::Write(path, content);
    const auto parts = shell::ReadAccountFile(path);
    if (parts && parts->size() == 3 &&
        shell::WriteAccountFile((*parts)[0], (*parts)[1], (*parts)[2], path)) {
        const auto again = shell::ReadAccountFile(path);
        Check(again && *again == *parts);
    }
    shell::SetAccountFileKey("");
}

void AccountKey(std::string_view content) {
    const std::string path = Documents("account.key");
    packscratch::Write(path, content);
    if (const auto key = shell::ReadAccountKey(path)) Check(key->size() == 64);
}

void SelfSelectedList(std::string_view content) {
    packscratch::Write(Documents("zxg_local.plist"), content);
    core::ZAVZXGMgr manager;
    for (const platform::Value& entry : manager.GetAllZXG()) manager.IsInZXG(entry);
    manager.IsInZXG2("600000", -1);
}

void ListText(std::string_view content) {
    core::ZavUserInfo user;
    user.m_zavid = "fuzz";
    const std::string folder = *user.UserDir();
    packscratch::Write(folder + "/zxg.blk", content);
    std::remove(Documents("zxg_local.plist").c_str());
    core::ZAVZXGMgr manager;
    if (!user.FlushUserZxgPlist(manager)) return;
    Check(manager.GetAllZXG().size() <= core::ZAVZXGMgr::kMaxEntries);
    // The list as it was taken writes a text that reads back to the same
    // text again.
    const std::string text = core::MakeZxgBlk(manager.GetAllZXG());
    Check(core::MakeZxgBlk(core::ParseZxgBlk(text)) == text);
}

void CustomSettings(std::string_view content) {
    packscratch::Write(packscratch::Home("user/customsetting.plist"), content);
    const core::CustomSetting settings;
    (void)settings;
}

void SearchHistory(std::string_view content) {
    const std::string path = packscratch::Home("user/findhis.plist");
    packscratch::Write(path, content);
    quotes::SearchHistory history(path);
    history.Load();
    for (const platform::Dictionary& entry : history.entries()) entry.Find("code");
}

void NewsTabs(std::string_view content) {
    const messages::NewsTabs tabs = messages::ReadNewsTabs(content);
    const std::string written = messages::WriteNewsTabs(tabs);
    const messages::NewsTabs again = messages::ReadNewsTabs(written);
    Check(again.shown == tabs.shown && again.hidden == tabs.hidden);
}

void HKQuoteAccount(std::string_view content) {
    const std::string path = packscratch::Home("user/realGG.plist");
    packscratch::Write(path, content);
    const account::Level2StoredAccount stored = account::ReadLevel2Account(path);
    (void)stored;
}

void IndicatorDefinition(std::string_view content) {
    const auto archive = platform::UnarchiveDictionary(content, "Zbxxmx");
    if (!archive) return;
    const core::Zbxxmx definition = charts::DecodeZbxxmx(*archive);
    const core::Zbxxmx again = charts::DecodeZbxxmx(charts::EncodeZbxxmx(definition));
    Check(again.zbName == definition.zbName && again.nzbType == definition.nzbType &&
          again.nParam1 == definition.nParam1 && again.nMin4 == definition.nMin4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 9) {
        case 0:
            AccountFile(data[1], content);
            break;
        case 1:
            AccountKey(content);
            break;
        case 2:
            SelfSelectedList(content);
            break;
        case 3:
            ListText(content);
            break;
        case 4:
            CustomSettings(content);
            break;
        case 5:
            SearchHistory(content);
            break;
        case 6:
            NewsTabs(content);
            break;
        case 7:
            HKQuoteAccount(content);
            break;
        default:
            IndicatorDefinition(content);
            break;
    }
    return 0;
}
