// The self-selected list shared by two devices of one account, end to end
// against the loopback server program: each device runs the real session
// stack, the quote side's list manager, the frame's cloud sync and the list
// screen. One device adds a security and uploads; the other downloads and
// its list and screen rows show the security with the server's quotes. A
// list changed on the server by another device (through the server's
// control service) meets a local change: a merge keeps both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "control_key.h"
#include "files/atomic_file.h"
#include "frame_service_host.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "self_selected_screen.h"
#include "server_process.h"
#include "session_call_param.h"
#include "ui/alert_view.h"
#include "zxg_manager.h"

namespace {

using milestone::BridgeLocator;

// The one-account user both devices log in as (a test account of the
// server's accounts file), and the ZAVID its login answers.
constexpr const char kAccount[] = "loopback";
constexpr const char kPassword[] = "loopback";
constexpr const char kZavid[] = "Zloopback";

platform::Value SyncEntry(const std::string& code, int setcode) {
    return platform::Value(platform::Dictionary{
        {"ZQCODE", code}, {"ZQNAME", ""}, {"ZQSETCODE", setcode}, {"TARGET", 0}});
}

std::vector<std::string> Codes(const platform::Array& list) {
    std::vector<std::string> out;
    for (const platform::Value& v : list) out.push_back(v["ZQCODE"].StringValue());
    return out;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

// Lays the generated pack out under a root and makes it the process's.
bool UnpackPackUnder(const std::string& root) {
    std::filesystem::create_directories(root);
    platform::Folders::SetRoot(root);
    const std::string caches = platform::Folders::Caches();
    const std::string pack = CLIENT_PACK_DIR;
    return UnzipToFolder((pack + "/home.zip").c_str(), caches.c_str()) &&
           UnzipToFolder((pack + "/home2.zip").c_str(), caches.c_str());
}

// Keeps the number of answers of control requests.
class SyncControlAnswers : public platform::Object {
public:
    void OnAnswer(const platform::Value& answer, const platform::Value&) {
        answers.push_back(answer.Dict());
    }
    std::vector<platform::Dictionary> answers;
};

// One device of the account: its folders under a root of its own with the
// pack, the session stack connected to the server (trusting the server's
// root certificate), the quote side's root object whose list manager holds
// the device's list, the one-account user logged in on the quote session
// (the configured session type 0, where the sync then goes), and the
// frame's sync services. One device at a time: the folders' root is the
// process's.
class SyncDevice {
public:
    SyncDevice(const std::string& root, uint16_t port, const std::string& trust,
               const std::string& name)
        : m_unpacked(UnpackPackUnder(root)), client(root, port, name) {
        std::filesystem::create_directories(client.Home() + "srv");
        std::filesystem::copy_file(trust, client.Home() + "srv/loopback.pfx",
                                   std::filesystem::copy_options::overwrite_existing);
        core.InitAfterCfg();
        core.ChangeScheme(0);
        settings.haveSyncZXG = 1;
        settings.sessionType = 0;
        locator.GetCustomSetting()->nHQReflushTime = 60;
    }
    ~SyncDevice() {
        host.reset();
        client.Close();
    }

    ::testing::AssertionResult Connect() {
        if (!m_unpacked) return ::testing::AssertionFailure() << "pack not unpacked";
        if (!client.Start()) return ::testing::AssertionFailure() << "bridge not started";
        ::testing::AssertionResult connected = client.ConnectQuotes();
        if (!connected) return connected;
        ::testing::AssertionResult loggedIn = LogIn();
        if (!loggedIn) return loggedIn;
        // The login names the session layer's per-user folder after the user.
        client.bridge->HQSetNeedInfo(core.zavuserinfo->m_zavid, kAccount, "0001", 9);
        return ::testing::AssertionSuccess();
    }

    // The one-account user's login by password on the quote session; the
    // user record then holds the ZAVID its answer gives.
    ::testing::AssertionResult LogIn() {
        ::testing::AssertionResult loggedIn =
            client.LogIn(kAccount, kPassword, &core.zavuserinfo->m_zavid);
        if (!loggedIn) return loggedIn;
        core.zavuserinfo->m_uid = kAccount;
        if (core.zavuserinfo->m_zavid != kZavid)
            return ::testing::AssertionFailure() << "ZAVID " << core.zavuserinfo->m_zavid;
        return ::testing::AssertionSuccess();
    }

    // The sync sheet's choice (0 upload, 1 download, 2 merge); true when the
    // sync ended in the alert with that text.
    ::testing::AssertionResult Sync(int choice, const std::string& alert, ui::TestDriver& screen) {
        settings.zxgSyncTime.clear();
        host->sync().actionSheetClicked(shell::ZxgCloudSync::kSheetTag, choice, "");
        const bool done = marketrig::Client::RunUntil([&] {
            screen.RunTurn();
            return ui::AlertView::Showing() != nullptr;
        });
        ui::AlertView* shown = ui::AlertView::Showing();
        if (!done || !shown) return ::testing::AssertionFailure() << "no alert";
        const std::string message = shown->message();
        shown->dismissWithClickedButtonIndex(0, false);
        screen.RunTurn();
        if (message != alert) return ::testing::AssertionFailure() << "alert " << message;
        if (settings.zxgSyncTime.empty()) return ::testing::AssertionFailure() << "no sync time";
        return ::testing::AssertionSuccess();
    }

    // Sends a request of the server's control service and waits for its
    // answer; true when it was taken.
    ::testing::AssertionResult Control(const std::string& text) {
        auto answers = std::make_shared<SyncControlAnswers>();
        auto param = std::make_shared<SessionCallParam>(
            answers, platform::Operation2(&SyncControlAnswers::OnAnswer, "OnAnswer"));
        if (client.bridge->CallKwL("control", text, 0, param) == 0)
            return ::testing::AssertionFailure() << "not sent";
        if (!marketrig::Client::RunUntil([&] { return !answers->answers.empty(); }))
            return ::testing::AssertionFailure() << "no answer";
        const platform::Dictionary& a = answers->answers[0];
        if (a["ERR_CODE"].IntValue() != 0)
            return ::testing::AssertionFailure() << platform::Value(a).Description();
        return ::testing::AssertionSuccess();
    }

    core::ZAVZXGProtocol& list() { return *locator.GetZXGProtocol(); }
    std::string UserFile(const std::string& name) const {
        return client.Home() + "user/user_" + kZavid + "/" + name;
    }

private:
    bool m_unpacked;

public:
    marketrig::Client client;
    std::shared_ptr<FakeSessionMgr> fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore core{fake};
    shell::ControllerCustomSetting settings;
    BridgeLocator locator{core, settings, *client.bridge};
    std::unique_ptr<shell::FrameServiceHost> host = MakeHost();

private:
    std::unique_ptr<shell::FrameServiceHost> MakeHost() {
        shell::FrameServiceHost::Options options;
        options.locator = &locator;
        options.settings = &settings;
        return std::make_unique<shell::FrameServiceHost>(std::move(options));
    }
};

// Every label text in a view's tree.
void SyncMilestoneTexts(const ui::View& view, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view))
        if (!label->text().empty()) out.push_back(label->text());
    for (const auto& child : view.subviews()) SyncMilestoneTexts(*child, out);
}

class SelfSelectedSyncMilestone : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (HasFatalFailure()) return;
        m_data = m_root.Path() + "/srv";
        ASSERT_TRUE(platform::MakeFolders(m_data));
        ASSERT_TRUE(m_server.Start({"--data", m_data, "--market", "2029"}));
        ASSERT_TRUE(m_server.ReadPorts());
        ASSERT_TRUE(std::filesystem::exists(m_data + "/loopback.pfx"));
    }
    void TearDown() override {
        ScreenTest::TearDown();
        EXPECT_EQ(m_server.Stop(), 0);
    }

    std::unique_ptr<SyncDevice> Device(const std::string& name) {
        return std::make_unique<SyncDevice>(m_root.Path() + "/" + name, m_server.inet_port(),
                                            m_data + "/loopback.pfx", name);
    }
    std::string ServerList() const {
        return ReadWhole(m_data + "/selfstock/" + kZavid + "/zxg.blk");
    }

    // Shows the device's list screen until its rows hold the codes, all
    // quoted; the row cells in view then show each row's name and code.
    void ExpectScreenShows(const std::shared_ptr<quotes::EZavZXGController>& screen,
                           const std::vector<std::string>& codes) {
        auto shows = [&] {
            if (screen->rows().size() != codes.size()) return false;
            for (size_t i = 0; i < codes.size(); ++i)
                if (screen->rows()[i].code() != codes[i] || !screen->rows()[i].quoted) return false;
            return true;
        };
        ASSERT_TRUE(marketrig::Client::RunUntil([&] {
            m_driver.RunTurn();
            return shows();
        })) << "rows "
            << screen->rows().size();
        m_driver.RunTurn();
        for (size_t i = 0; i < codes.size(); ++i) {
            const quotes::SelfSelectedRow& row = screen->rows()[i];
            EXPECT_GT(row.now, 0) << row.code();
            ASSERT_FALSE(row.shownName().empty()) << row.code();
            ui::TableViewCell* cell = screen->table()->cellForRowAtIndexPath({0, int(i)});
            ASSERT_NE(cell, nullptr) << row.code();
            std::vector<std::string> texts;
            SyncMilestoneTexts(*cell, texts);
            EXPECT_NE(std::find(texts.begin(), texts.end(), row.code()), texts.end());
            EXPECT_NE(std::find(texts.begin(), texts.end(), row.shownName()), texts.end());
        }
    }

    std::string m_data;
    serverprocess::ServerProcess m_server;
};

TEST_F(SelfSelectedSyncMilestone, OneDeviceAddsAndUploadsTheOtherDownloadsAndShowsIt) {
    {
        auto phone = Device("phone-a");
        ASSERT_TRUE(phone->Connect());
        ASSERT_TRUE(phone->list().ReplaceZXG({SyncEntry("600001", 1), SyncEntry("000001", 0)}));
        // The list page, whose sync bar starts the sync.
        auto page = std::make_shared<quotes::EZavZXGController>(phone->locator, true);
        ui::ViewController::SetRootViewController(m_driver, page);
        m_driver.RunTurn();
        // Added from a stock page: it goes first.
        ASSERT_TRUE(phone->list().AddZXG(SyncEntry("600007", 1)));
        ASSERT_NO_FATAL_FAILURE(ExpectScreenShows(page, {"600007", "600001", "000001"}));
        ASSERT_TRUE(phone->Sync(0, "自选股上传成功", m_driver));
        EXPECT_EQ(ReadWhole(phone->UserFile("zxg.blk")), "1600007\r\n1600001\r\n0000001\r\n");
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    EXPECT_EQ(ServerList(), "1600007\r\n1600001\r\n0000001\r\n");

    auto tablet = Device("tablet-b");
    ASSERT_TRUE(tablet->Connect());
    ASSERT_TRUE(tablet->list().ReplaceZXG({SyncEntry("300001", 0)}));
    auto screen = std::make_shared<quotes::EZavZXGController>(tablet->locator, true);
    ui::ViewController::SetRootViewController(m_driver, screen);
    m_driver.RunTurn();
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShows(screen, {"300001"}));

    ASSERT_TRUE(tablet->Sync(1, "自选股下载成功", m_driver));
    EXPECT_EQ(Codes(tablet->list().GetAllZXG()),
              (std::vector<std::string>{"600007", "600001", "000001"}));
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShows(screen, {"600007", "600001", "000001"}));
    // Nothing was uploaded by the download.
    EXPECT_EQ(ServerList(), "1600007\r\n1600001\r\n0000001\r\n");
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
}

TEST_F(SelfSelectedSyncMilestone, AListChangedOnTheServerMeetsALocalChangeAndAMergeKeepsBoth) {
    auto phone = Device("phone-a");
    ASSERT_TRUE(phone->Connect());
    ASSERT_TRUE(phone->list().ReplaceZXG({SyncEntry("600001", 1), SyncEntry("000001", 0)}));
    auto screen = std::make_shared<quotes::EZavZXGController>(phone->locator, true);
    ui::ViewController::SetRootViewController(m_driver, screen);
    m_driver.RunTurn();
    ASSERT_TRUE(phone->Sync(0, "自选股上传成功", m_driver));
    EXPECT_EQ(ServerList(), "1600001\r\n0000001\r\n");

    // Another device stores its own list meanwhile, and this one adds a
    // security: both lists changed since the last sync.
    ASSERT_TRUE(phone->Control(testsupport::ControlBody(
        m_data, std::string("selfstock=") + kAccount +
                    "&group=zxg&device=tablet-b&list=0300001\r\n0000001\r\n")));
    EXPECT_EQ(ServerList(), "0300001\r\n0000001\r\n");
    ASSERT_TRUE(phone->list().AddZXG(SyncEntry("600007", 1)));
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShows(screen, {"600007", "600001", "000001"}));

    // The merge keeps the local order and appends what only the server had.
    ASSERT_TRUE(phone->Sync(2, "自选股合并成功", m_driver));
    const std::vector<std::string> merged{"600007", "600001", "000001", "300001"};
    EXPECT_EQ(Codes(phone->list().GetAllZXG()), merged);
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShows(screen, merged));
    // The server keeps the other device's list until this one uploads.
    EXPECT_EQ(ServerList(), "0300001\r\n0000001\r\n");
    ASSERT_TRUE(phone->Sync(0, "自选股上传成功", m_driver));
    EXPECT_EQ(ServerList(), "1600007\r\n1600001\r\n0000001\r\n0300001\r\n");
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
}

}  // namespace
