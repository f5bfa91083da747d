// The client program as a user starts it: against the loopback server
// program on ephemeral ports, headless, with pictures of the start-up road;
// and its command line (usage, a wrong option).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "account_file.h"
#include "hextext.h"
#include "server_process.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "wait_until.h"

extern char** environ;

namespace {

struct ClientRun {
    int code = -1;  // -1: killed after the bound, or ended by a signal
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the client with the arguments (and further environment entries),
// its output into files of a folder, waiting at most the bound; through the
// launcher's command line when one is given (the client's program and
// arguments follow it).
ClientRun RunClient(const std::vector<std::string>& arguments, const std::string& folder,
                    int seconds = 60, const std::vector<std::string>& moreEnv = {},
                    const std::vector<std::string>& launcher = {}) {
    std::vector<std::string> all = launcher;
    all.push_back(CLIENT_PROGRAM);
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = folder + "/client.out", errPath = folder + "/client.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Headless even where the test's environment has a display.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ClientRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    if (!testsupport::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                std::chrono::seconds(seconds))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        run.code = WEXITSTATUS(status);
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// A line of the diagnostic log: it starts with the date and time it was
// written ("2026-03-02 09:30:00.123 [pid] ...").
bool IsLogLine(const std::string& line) {
    if (line.size() < 24) return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
        if (line[i] < '0' || line[i] > '9') return false;
    return line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[13] == ':';
}

TEST(ClientProgram, HeadlessRunReachesTheQuoteSessionAndPicturesTheLaunchScreenAndTheFrame) {
    TempFolder temp;
    serverprocess::ServerProcess server;
    // The picture run follows the tour, whose roads place orders on the
    // simulated account: it takes them at any hour. Its pictures show a
    // live session whatever the hour: the market's clock runs from 14:00
    // of the last trading day, as in scripts/run.sh.
    ASSERT_TRUE(server.Start({"--data", temp.Path() + "/srv", "--market", "2029", "--trade-hours",
                              "always", "--sms-code", "246810", "--market-clock", "14:00"}));
    ASSERT_TRUE(server.ReadPorts());
    const std::string shots = temp.Path() + "/shots";
    for (int pass = 0; pass < 2; ++pass) {
        // The first run installs the pack; the second finds it in place.
        SCOPED_TRACE(pass == 0 ? "first run" : "second run");
        // The first run pictures every stop of the tour (each reached by
        // taps, without a fault); the second only the launch screen and the
        // frame.
        std::vector<std::string> args = {"--headless",
                                         "--shots",
                                         shots,
                                         "--screen",
                                         "375",
                                         "--server",
                                         "127.0.0.1:" + std::to_string(server.inet_port()),
                                         "--trade-server",
                                         "127.0.0.1:" + std::to_string(server.http_port()),
                                         "--home",
                                         temp.Path() + "/home",
                                         "--trust",
                                         temp.Path() + "/srv/loopback.pfx"};
        if (pass == 1) args.insert(args.end(), {"--shots-only", "01-launch,02-frame"});
        // Installed files damaged between the runs: the second start puts
        // them back from the pack, so its frame still has its tabs.
        const std::string installedHome = temp.Path() + "/home/Caches/home/";
        const std::vector<std::string> damaged = {"syscfg/UIConfig.xml", "config/zbparam.xml"};
        if (pass == 1) {
            std::ofstream(installedHome + damaged[0], std::ios::trunc) << "<?xml";
            std::filesystem::remove(installedHome + damaged[1]);
        }
        // The first run walks every road under the sanitizers: a few
        // minutes on a loaded 2-core machine, so its bound is generous (it
        // only stops a hung client). The second run's two pictures took over
        // a minute at a load of 38.
        const ClientRun run = RunClient(args, temp.Path(), pass == 0 ? 900 : 300);
        ASSERT_EQ(run.code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("quote session connected"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("stops reached by taps"), std::string::npos) << run.out << run.err;
        // Standard output carries what the user needs: where the log is
        // (once), the pictures' paths and the client's own lines; standard
        // error no log lines. The diagnostic log is in the home's file.
        const std::string logFile = temp.Path() + "/home/Logs/client.log";
        EXPECT_NE(run.out.find("client: diagnostic log: " + logFile + "\n"), std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("client: diagnostic log:"),
                  run.out.rfind("client: diagnostic log:"));
        for (const std::string& line : Lines(run.out))
            EXPECT_TRUE(line.rfind("client: ", 0) == 0 || line.ends_with(".png")) << line;
        for (const std::string& line : Lines(run.err)) EXPECT_FALSE(IsLogLine(line)) << line;
        const std::string log = ReadFile(logFile);
        for (const char* logged : {"flushZoneData", "columns: set"}) {
            EXPECT_NE(log.find(logged), std::string::npos) << logged;
            EXPECT_EQ(run.out.find(logged), std::string::npos) << logged;
            EXPECT_EQ(run.err.find(logged), std::string::npos) << logged;
        }
        // The classic trade layer's data object is made at start-up.
        EXPECT_NE(log.find("client: trade data object ready"), std::string::npos);
        const std::string picture = shots + "/01-launch.png";
        EXPECT_NE(run.out.find(picture), std::string::npos) << run.out;
        if (pass == 1) {
            EXPECT_EQ(run.out.find("/08-"), std::string::npos) << run.out;
            // Put back, with a line each in the client's diagnostic log
            // (standard error, or a log file in its home).
            std::string log = run.err;
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(temp.Path() + "/home"))
                if (entry.is_regular_file() && entry.path().extension() == ".log")
                    log += ReadFile(entry.path().string());
            for (const std::string& file : damaged) {
                EXPECT_EQ(ReadFile(installedHome + file),
                          ReadFile(std::string(CLIENT_PACK_DIR) + "/home/" + file))
                    << file;
                EXPECT_NE(log.find("configuration pack: home/" + file), std::string::npos) << file;
            }
            EXPECT_NE(log.find("put back from home.zip"), std::string::npos);
        }

        // The picture decodes at the screen's pixels and shows more than a fill.
        auto image = ui::Image::FromFile(picture);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->PixelWidth(), 750);
        EXPECT_EQ(image->PixelHeight(), 1334);
        std::set<std::string> colours;
        for (int y = 0; y < image->PixelHeight(); y += 23)
            for (int x = 0; x < image->PixelWidth(); x += 17)
                colours.insert(ui::ToString(image->PixelAt(x, y)));
        EXPECT_GT(colours.size(), 8u);
        std::filesystem::remove(picture);

        // Then the main frame on each tab in both skins, at the screen's
        // scale and at one pixel a point: light pages in the white skin,
        // dark ones in the black.
        const char* tabs[] = {"1-HQ", "2-ZXG", "3-GL", "4-Trade", "5-More"};
        for (const char* skin : {"white", "black"}) {
            for (const char* tab : tabs) {
                const std::string name = shots + "/02-frame-" + skin + "-" + tab;
                EXPECT_NE(run.out.find(name + ".png"), std::string::npos) << run.out;
                auto frame = ui::Image::FromFile(name + ".png");
                auto small = ui::Image::FromFile(name + "-1x.png");
                ASSERT_NE(frame, nullptr) << name;
                ASSERT_NE(small, nullptr) << name;
                EXPECT_EQ(frame->PixelWidth(), 750);
                EXPECT_EQ(small->PixelWidth(), 375);
                // Most of the page is its background: light or dark.
                int light = 0, samples = 0;
                for (int y = 140; y < 1200; y += 19)
                    for (int x = 3; x < 750; x += 23, ++samples)
                        if (frame->PixelAt(x, y).r > 0.5) ++light;
                EXPECT_EQ(light * 2 > samples, std::string(skin) == "white") << name;
                // The quote tab's index cells show their figures in each skin
                // (the change of skin makes the pages again: their answers
                // must be in before the picture), not empty cells.
                if (std::string(tab) == "1-HQ") {
                    std::set<std::string> inks;
                    for (int y = 230; y < 350; y += 3)
                        for (int x = 0; x < 750; x += 5)
                            inks.insert(ui::ToString(frame->PixelAt(x, y)));
                    EXPECT_GT(inks.size(), 8u) << name;
                }
                std::filesystem::remove(name + ".png");
                std::filesystem::remove(name + "-1x.png");
            }
        }
        ui::Image::ClearCache();
    }
    // The server list written into the installed copy names the server; the
    // generated pack's own file keeps its placeholder.
    const std::string installed = ReadFile(temp.Path() + "/home/Caches/home/syscfg/roved.xml");
    EXPECT_NE(installed.find("Port=\"" + std::to_string(server.inet_port()) + "\""),
              std::string::npos);
    EXPECT_NE(ReadFile(std::string(CLIENT_PACK_DIR) + "/home/syscfg/roved.xml").find("17709"),
              std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ClientProgram, TradeTabLoginReachesTheTradeHomeTrustingOnlyTheServersRootCertificate) {
    // The trade session checks the trade server's key against the root
    // certificate the client is told to trust, as the quote session does;
    // nothing lets an unsigned server in.
    TempFolder temp;
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", temp.Path() + "/srv", "--market", "2029", "--trade-hours",
                              "always", "--sms-code", "246810"}));
    ASSERT_TRUE(server.ReadPorts());
    const std::string shots = temp.Path() + "/shots";
    const ClientRun run =
        RunClient({"--headless", "--shots", shots, "--shots-only", "36,37,44-buy-result-white",
                   "--server", "127.0.0.1:" + std::to_string(server.inet_port()), "--trade-server",
                   "127.0.0.1:" + std::to_string(server.http_port()), "--home",
                   temp.Path() + "/home", "--trust", temp.Path() + "/srv/loopback.pfx"},
                  temp.Path(), 120, {"CLIENT_SHOTS_TRADE_LOGIN=10000001:135790"});
    // The tour's trade roads: the login the trade home's entry meets, the
    // trade home, and a limit buy whose result the server answered.
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("stops reached by taps"), std::string::npos) << run.out << run.err;
    for (const char* name :
         {"36-trade-login-from-tab", "37-trade-home-logged-in", "44-buy-result-white"})
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + name + ".png")) << name;
    // Only the pictures asked for, in the white skin only.
    EXPECT_EQ(run.out.find("-black"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("02-frame"), std::string::npos) << run.out;
    const std::string installed = ReadFile(temp.Path() + "/home/Caches/home/syscfg/roved.xml");
    EXPECT_EQ(installed.find("AllowUnsignedServer"), std::string::npos) << installed;
    EXPECT_EQ(server.Stop(), 0);
}

// Pixels of a picture's top rows (the banner's strip at that scale): how
// many are near black, near white, and differ from another picture's.
struct BannerStripInk {
    int samples = 0, dark = 0, light = 0, changed = 0;
};

BannerStripInk InkOfBannerStrip(const ui::Image& picture, const ui::Image& without, int rows) {
    BannerStripInk ink;
    for (int y = 1; y < rows - 1; ++y) {
        for (int x = 0; x < picture.PixelWidth(); ++x, ++ink.samples) {
            const auto p = picture.PixelAt(x, y);
            const auto q = without.PixelAt(x, y);
            if (p.r < 0.1 && p.g < 0.1 && p.b < 0.1) ++ink.dark;
            if (p.r > 0.8 && p.g > 0.8 && p.b > 0.8) ++ink.light;
            if (ui::ToString(p) != ui::ToString(q)) ++ink.changed;
        }
    }
    return ink;
}

TEST(ClientProgram, RememberedTokenLogsInAndTheServersPushShowsItsBannerInBothSkins) {
    // The account file as the client keeps it (the token enciphered, mode
    // 0600) and the server's long-lived token for that user; the server
    // pushes a message to a user's connection after each login.
    TempFolder temp;
    const std::string data = temp.Path() + "/srv", home = temp.Path() + "/home";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(home + "/Documents");
    const std::string token = "remembered-" + std::to_string(::getpid()) + "-token";
    unsigned char digest[32];
    unsigned int n = 0;
    EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr);
    std::ofstream(data + "/tokens.txt") << "30001\t" << HexString(digest, 32, true) << "\n";
    const std::string accountFile = home + "/Documents/account.txt";
    ASSERT_TRUE(shell::WriteAccountFile("30001", token, "", accountFile));
    const std::string title = "早盘提示已更新";
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data, "--market", "2029", "--login-message", title}));
    ASSERT_TRUE(server.ReadPorts());

    const std::string shots = temp.Path() + "/shots";
    const ClientRun run = RunClient(
        {"--headless", "--shots", shots, "--shots-only", "02-frame-white-1,02-frame-black-1,19-",
         "--server", "127.0.0.1:" + std::to_string(server.inet_port()), "--home", home, "--trust",
         data + "/loopback.pfx"},
        temp.Path(), 180);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    // The token login went out and was answered, logged by job and result
    // in the diagnostic log; the token itself shows nowhere, and the file
    // keeps it enciphered.
    const std::string log = ReadFile(home + "/Logs/client.log");
    EXPECT_NE(log.find("token login (type 2) sent on session"), std::string::npos) << log;
    EXPECT_NE(log.find("token login answered: code 0"), std::string::npos) << log;
    EXPECT_EQ(run.out.find(token), std::string::npos);
    EXPECT_EQ(run.err.find(token), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(ReadFile(accountFile).find(token), std::string::npos);
    EXPECT_EQ(std::filesystem::status(accountFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The server pushes only to a user it logged in: the message arrived.
    EXPECT_NE(run.out.find("client: pushed message shown as a banner: " + title), std::string::npos)
        << run.out << run.err;
    // Opened from its banner, the message's content comes from the server
    // into its detail page.
    EXPECT_NE(run.out.find("client: pushed message opened in its detail page: " + title),
              std::string::npos)
        << run.out << run.err;
    EXPECT_NE(ui::Image::FromFile(shots + "/19-push-detail.png"), nullptr) << run.out;

    // The banner: a black strip with its white title across the top of the
    // frame, where the frame alone shows its own status area.
    for (const char* skin : {"white", "black"}) {
        for (const auto& [suffix, scale] : {std::pair{"", 2}, std::pair{"-1x", 1}}) {
            const std::string name = std::string("19-push-banner-") + skin + suffix;
            SCOPED_TRACE(name);
            auto banner = ui::Image::FromFile(shots + "/" + name + ".png");
            auto frame =
                ui::Image::FromFile(shots + "/02-frame-" + skin + "-1-HQ" + suffix + ".png");
            ASSERT_NE(banner, nullptr) << run.out << run.err;
            ASSERT_NE(frame, nullptr) << run.out;
            ASSERT_EQ(banner->PixelWidth(), 375 * scale);
            const BannerStripInk ink = InkOfBannerStrip(*banner, *frame, 20 * scale);
            EXPECT_GT(ink.dark * 2, ink.samples) << ink.dark << " of " << ink.samples;
            EXPECT_GT(ink.light, 10 * scale * scale) << "no title ink";
            EXPECT_GT(ink.changed * 10, ink.samples) << ink.changed << " of " << ink.samples;
            // Under the strip the frame shows as it does alone: the banner
            // covers the status area only.
            const BannerStripInk below = InkOfBannerStrip(*banner, *frame, 60 * scale);
            EXPECT_LT(below.changed - ink.changed, below.samples / 20);
        }
    }
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ClientProgram, TourReachesEveryRoadByTapsAndNamesTheStepWhereItCannotGoOn) {
    TempFolder temp;
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", temp.Path() + "/srv", "--market", "2029", "--trade-hours",
                              "always", "--sms-code", "246810", "--market-clock", "14:00"}));
    ASSERT_TRUE(server.ReadPorts());
    const std::vector<std::string> quotes = {"--headless", "--server",
                                             "127.0.0.1:" + std::to_string(server.inet_port()),
                                             "--trust", temp.Path() + "/srv/loopback.pfx"};
    auto args = [&](const std::string& home, std::vector<std::string> more) {
        std::vector<std::string> all = quotes;
        all.insert(all.end(), {"--home", temp.Path() + "/" + home});
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    {
        // From the main frame (a first start: the guide and the notice
        // first) along every road: tabs and segments, the stock page from a
        // list row and from the search, the K-line's periods, the option
        // board, the phone verification before the first trade login
        // (the server sends the code the tour types), the trade login, an
        // order placed and cancelled on the
        // cancel page, the positions and fills showing the filled one; the
        // account drawer before and after the user's login and the account
        // screens around it, alerts, articles and favourites, the news
        // screen a notification opens, each page the settings tab opens, the
        // page's K-line in portrait with its minute periods, wheel and
        // arrows, a fixed group's combined quote list and the stock page's
        // more-menu (the roads table names them all).
        SCOPED_TRACE("every road");
        const ClientRun run = RunClient(
            args("home",
                 {"--tour", "--trade-server", "127.0.0.1:" + std::to_string(server.http_port())}),
            temp.Path(), 480);
        ASSERT_EQ(run.code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("stops reached by taps"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("tour:"), std::string::npos) << run.err;
        const std::string log = ReadFile(temp.Path() + "/home/Logs/client.log");
        for (const char* stop : {"tour stop 13-stock-page-from-search-{skin}",
                                 "tour stop 15-stock-page-kline-{skin}",
                                 "tour stop kline 年K",
                                 "tour stop 25-option-board-{skin}",
                                 "tour stop 63-phone-verification-{skin}",
                                 "tour stop 64-phone-verification-code-{skin}",
                                 "tour stop 47-order-cancelled-{skin}",
                                 "tour stop 49-fills-{skin}",
                                 "tour stop 53-drawer-logged-out-{skin}",
                                 "tour stop 54-drawer-logged-in-{skin}",
                                 "tour stop 55-personal-data-{skin}",
                                 "tour stop 56-head-photos-{skin}",
                                 "tour stop 57-registration-{skin}",
                                 "tour stop 58-password-change-{skin}",
                                 "tour stop 61-bound-accounts-{skin}",
                                 "tour stop 62-one-key-registration-{skin}",
                                 "tour stop 71-interval-input-{skin}",
                                 "tour stop 76-main-station-{skin}",
                                 "tour stop 80-notice-list-{skin}",
                                 "tour stop 84-notice-detail-{skin}",
                                 "tour stop 81-news-detail-menu-{skin}",
                                 "tour stop 82-favourites-{skin}",
                                 "tour stop 83-news-notified-{skin}",
                                 "tour stop 82-trade-account-manager-{skin}",
                                 "tour stop 83-hk-quote-login-{skin}",
                                 "tour stop 86-alert-settings-{skin}",
                                 "tour stop 89-alert-list-{skin}",
                                 "tour stop 92-host-editor-{skin}",
                                 "tour stop 14-stock-page-profile-{skin}",
                                 "tour stop 14-stock-page-finance-{skin}",
                                 "tour stop 14-stock-page-notices-{skin}",
                                 "tour stop 18-web-stock-detail-{skin}",
                                 "tour stop 60-disclaimer-alert-{skin}",
                                 "tour stop 95-message-centre-{skin}",
                                 "tour stop 96-message-list-{skin}",
                                 "tour stop 97-message-detail-{skin}",
                                 "tour stop 98-image-viewer-{skin}",
                                 "tour stop 99-message-detail-menu-{skin}",
                                 "tour stop 102-chat-conversation-{skin}",
                                 "tour stop 103-chat-emoji-{skin}",
                                 "tour stop 104-chat-picture-{skin}",
                                 "tour stop 105-chat-recording-{skin}",
                                 "tour stop 106-chat-voice-{skin}",
                                 "tour stop 15-stock-page-minute-periods-{skin}",
                                 "tour stop 15-stock-page-kline-15m-{skin}",
                                 "tour stop 27-combined-quotes-{skin}",
                                 "tour stop 19-stock-page-menu-{skin}"})
            EXPECT_NE(log.find(stop), std::string::npos) << stop;
    }
    {
        // No trade server: the login fails and the road cannot go on. One
        // line names the road, the step and what showed there.
        SCOPED_TRACE("a dead end");
        const ClientRun run =
            RunClient(args("home2", {"--tour-roads", "trade-login"}), temp.Path(), 120);
        EXPECT_EQ(run.code, 1) << run.out << run.err;
        std::vector<std::string> failures;
        for (const std::string& line : Lines(run.err))
            if (line.rfind("client: tour:", 0) == 0) failures.push_back(line);
        ASSERT_EQ(failures.size(), 1u) << run.err;
        EXPECT_NE(failures[0].find("road \"trade-login\""), std::string::npos) << failures[0];
        EXPECT_NE(failures[0].find("visible: "), std::string::npos) << failures[0];
        EXPECT_NE(failures[0].find("step \"tap 交易主页\""), std::string::npos) << failures[0];
        EXPECT_EQ(run.out.find("stops reached by taps"), std::string::npos) << run.out;
    }
    {
        const ClientRun run = RunClient(args("home3", {"--tour-roads", "nowhere"}), temp.Path());
        EXPECT_EQ(run.code, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("client: tour: no road \"nowhere\""), std::string::npos) << run.err;
    }
    EXPECT_EQ(server.Stop(), 0);
}

// The client in a real window under Xvfb, made small as a user drags its
// corner: the tour's small-window road resizes it to 400×700 and back and
// finds no part of the closed account drawer shown or taking a click, over
// the quote page and a stock page. Skipped without xvfb-run.
TEST(ClientProgram, InARealWindowMadeSmallTheDrawerStaysOutOfSightAndReach) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    TempFolder temp;
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", temp.Path() + "/srv", "--market", "2029"}));
    ASSERT_TRUE(server.ReadPorts());
    const ClientRun run = RunClient({"--server", "127.0.0.1:" + std::to_string(server.inet_port()),
                                     "--trust", temp.Path() + "/srv/loopback.pfx", "--home",
                                     temp.Path() + "/home", "--tour-roads", "small-window"},
                                    temp.Path(), 300, {"QT_QPA_PLATFORM=xcb"},
                                    {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("stops reached by taps"), std::string::npos) << run.out;
    const std::string log = ReadFile(temp.Path() + "/home/Logs/client.log");
    EXPECT_NE(log.find("tour stop 107-small-window-stock-page-"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ClientProgram, NoServerAnswerEndsWithTheReasonAfterTheBound) {
    TempFolder temp;
    serverprocess::TakenPort taken;  // listens, never speaks
    ASSERT_NE(taken.port(), 0);
    const ClientRun run =
        RunClient({"--headless", "--shots", temp.Path() + "/shots", "--shots-wait", "2", "--server",
                   "127.0.0.1:" + std::to_string(taken.port()), "--home", temp.Path() + "/home"},
                  temp.Path());
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("client: no connect answer of the quote session within 2 s"),
              std::string::npos)
        << run.err;
}

// A run without a window whose pack cannot be installed (here: the file
// size limit lets no large file be written) ends with exit code 1 and the
// reason, instead of waiting on the launch screen.
TEST(ClientProgram, AHeadlessRunWhosePackCannotBeInstalledEndsWithTheReason) {
    TempFolder temp;
    const ClientRun run =
        RunClient({"--headless", "--home", temp.Path() + "/home"}, temp.Path(), 300, {},
                  {"/bin/sh", "-c", "ulimit -f 16; trap '' XFSZ; exec \"$0\" \"$@\""});
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("client: the configuration pack cannot be installed: cannot extract"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/home/Caches/home"));
}

TEST(ClientProgram, CommandLine) {
    TempFolder temp;
    const ClientRun help = RunClient({"--help"}, temp.Path());
    EXPECT_EQ(help.code, 0);
    for (const char* option :
         {"--server", "--home", "--screen", "--headless", "--shots", "--shots-wait", "--trust",
          "--tour", "--tour-roads", "--web-engine-log", "CLIENT_WEB_ENGINE_LOG", "Logs/client.log",
          "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const ClientRun bad = RunClient({"--srever", "127.0.0.1:1"}, temp.Path());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--srever"), std::string::npos) << bad.err;
    const ClientRun badScreen = RunClient({"--screen", "400"}, temp.Path());
    EXPECT_EQ(badScreen.code, 2);
}

}  // namespace
