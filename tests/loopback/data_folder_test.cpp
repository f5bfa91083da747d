// What the loopback server does with the files of its data folder that it
// cannot use: accounts.txt lines that cannot be read are reported with
// their numbers, a missing file alone is made anew, a key file that cannot
// be read stops the start unless new keys are asked for, and the program
// says why it cannot start (the path, the system's reason).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "loopback/accounts.h"
#include "loopback/inet.h"
#include "loopback/server_keys.h"
#include "server_process.h"
#include "temp_folder.h"

namespace {

// The line the server writes for a new account "probe" with the password
// "loopback", read back.
std::string Digest() {
    loopback::Accounts accounts;
    TempFolder folder;
    accounts.Load(folder.Path(), "probe", "loopback");
    std::ifstream in(folder.Path() + "/accounts.txt");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("probe\t", 0) == 0) return line;
    return {};
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct AccountsCase {
    const char* name;
    std::string text;  // the file; "{line}" stands for a good account line
    bool loads;
    std::string problem;  // a part of the reason when it does not load
};

class AccountsFile : public ::testing::TestWithParam<AccountsCase> {};

TEST_P(AccountsFile, LoadsOrSaysWhichLineIsWrong) {
    const AccountsCase& c = GetParam();
    const std::string good = Digest();  // "probe<TAB>salt<TAB>DIGEST"
    ASSERT_FALSE(good.empty());
    std::string text = c.text;
    for (size_t at; (at = text.find("{line}")) != std::string::npos;) text.replace(at, 6, good);
    for (size_t at; (at = text.find("{lower}")) != std::string::npos;) {
        std::string lower = good;
        for (size_t i = lower.rfind('\t'); i < lower.size(); ++i)
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
        text.replace(at, 7, lower);
    }
    for (size_t at; (at = text.find("{spaces}")) != std::string::npos;) {
        std::string spaced = good;
        for (char& ch : spaced)
            if (ch == '\t') ch = ' ';
        text.replace(at, 8, spaced);
    }
    TempFolder folder;
    Write(folder.Path() + "/accounts.txt", text);
    loopback::Accounts accounts;
    std::string error;
    EXPECT_EQ(accounts.Load(folder.Path(), "loopback", "loopback", &error), c.loads) << error;
    if (c.loads) {
        EXPECT_TRUE(accounts.Check("probe", "loopback"));
        EXPECT_FALSE(accounts.Check("probe", "other"));
        EXPECT_FALSE(accounts.Check("loopback", "loopback")) << "no default added";
    } else {
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_NE(error.find("accounts.txt"), std::string::npos) << error;
    }
    EXPECT_EQ(ReadText(folder.Path() + "/accounts.txt"), text) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AccountsFile,
    ::testing::Values(
        AccountsCase{"plain", "# comment\n{line}\n", true, ""},
        AccountsCase{"crlf", "# comment\r\n{line}\r\n\r\n", true, ""},
        AccountsCase{"lower_case_digest", "{lower}\n", true, ""},
        AccountsCase{"no_newline_at_end", "{line}", true, ""},
        AccountsCase{"spaces", "# c\n{spaces}\n", false, "line 2: expected three fields"},
        AccountsCase{"extra_field", "{line}\n{line}\textra\n", false, "line 2:"},
        AccountsCase{"two_fields", "{line}\nsomeone\tsalt\n", false, "line 2:"},
        AccountsCase{"short_digest", "someone\tsalt\tABCDEF\n", false, "line 1: the digest"},
        AccountsCase{"empty_salt", "someone\t\t" + std::string(64, 'A') + "\n", false,
                     "line 1: the account or its salt"},
        AccountsCase{"every_bad_line", "x y z\n{line}\nbad\n", false, "line 3:"}),
    [](const ::testing::TestParamInfo<AccountsCase>& info) { return info.param.name; });

TEST(AccountsFile, OnlyAMissingFileIsMadeAnew) {
    TempFolder folder;
    loopback::Accounts accounts;
    std::string error;
    ASSERT_TRUE(accounts.Load(folder.Path(), "loopback", "loopback", &error)) << error;
    EXPECT_TRUE(accounts.Check("loopback", "loopback"));
    // Beside it the trade login's demo account: digits, as its fields take.
    EXPECT_TRUE(accounts.Check(loopback::kDemoTradeAccount, loopback::kDemoTradePassword));
    EXPECT_TRUE(
        accounts.Check(loopback::kSecondDemoTradeAccount, loopback::kSecondDemoTradePassword));
    loopback::Accounts again;
    ASSERT_TRUE(again.Load(folder.Path(), "other", "other", &error)) << error;
    EXPECT_TRUE(again.Check(loopback::kDemoTradeAccount, loopback::kDemoTradePassword));
    EXPECT_FALSE(again.Check("other", "other")) << "a file there gets no account added";

    // A folder, and a link to nothing, in its place.
    TempFolder other;
    std::filesystem::create_directory(other.Path() + "/accounts.txt");
    EXPECT_FALSE(loopback::Accounts().Load(other.Path(), "loopback", "loopback", &error));
    EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(other.Path() + "/accounts.txt"));

    TempFolder linked;
    std::filesystem::create_symlink(linked.Path() + "/gone/accounts.txt",
                                    linked.Path() + "/accounts.txt");
    EXPECT_FALSE(loopback::Accounts().Load(linked.Path(), "loopback", "loopback", &error));
    EXPECT_NE(error.find("link to nothing"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(KeyFiles, ADamagedRootKeyStopsTheStartUnlessNewKeysAreAskedFor) {
    TempFolder folder;
    loopback::ServerKeys first;
    std::string error;
    ASSERT_TRUE(first.Load(folder.Path(), {}, &error)) << error;
    const std::string root = folder.Path() + "/root.key";
    std::string damaged = ReadText(root);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    damaged.resize(damaged.size() - 3);
    Write(root, damaged);

    loopback::ServerKeys again;
    EXPECT_FALSE(again.Load(folder.Path(), {}, &error));
    EXPECT_NE(error.find("root.key"), std::string::npos) << error;
    EXPECT_EQ(ReadText(root), damaged) << "kept for the owner to look at";

    loopback::KeySettings renew;
    renew.renew = true;
    loopback::ServerKeys renewed;
    ASSERT_TRUE(renewed.Load(folder.Path(), renew, &error)) << error;
    EXPECT_NE(renewed.root().public_key, first.root().public_key);
    loopback::ServerKeys reread;
    ASSERT_TRUE(reread.Load(folder.Path(), {}, &error)) << error;
    EXPECT_EQ(reread.root().public_key, renewed.root().public_key);
}

// The program given a data folder that it cannot use: exit code 1 and one
// line on standard error that names what failed and why.
struct StartCase {
    const char* name;
    std::function<void(const std::string& folder)> spoil;
    std::vector<std::string> extra;
    std::string says;  // parts of the error text, '|' between them
};

class ProgramStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, SaysWhyItCannotStart) {
    const StartCase& c = GetParam();
    TempFolder folder;
    const std::string data = folder.Path() + "/data";
    std::filesystem::create_directory(data);
    c.spoil(data);
    const serverprocess::TakenPort busy;
    ASSERT_NE(busy.port(), 0);
    serverprocess::ServerProcess server;
    std::vector<std::string> args = {"--data", data};
    for (const std::string& extra : c.extra)
        args.push_back(extra == "@busy" ? std::to_string(busy.port()) : extra);
    ASSERT_TRUE(server.Start(args, true));
    EXPECT_EQ(server.Wait(), 1);
    const std::string errors = server.Errors();
    size_t start = 0;
    for (;;) {
        const size_t bar = c.says.find('|', start);
        const std::string part = c.says.substr(start, bar - start);
        EXPECT_NE(errors.find(part), std::string::npos) << "\"" << part << "\" in " << errors;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    EXPECT_EQ(errors.find("port 0"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramStart,
    ::testing::Values(StartCase{"data_folder_is_a_file",
                                [](const std::string& d) {
                                    std::filesystem::remove(d);
                                    Write(d, "x");
                                },
                                {},
                                "cannot make the data folder|/data"},
                      StartCase{"dangling_accounts_link",
                                [](const std::string& d) {
                                    std::filesystem::create_symlink(d + "/nowhere/accounts.txt",
                                                                    d + "/accounts.txt");
                                },
                                {},
                                "accounts.txt|No such file"},
                      StartCase{"accounts_line_with_spaces",
                                [](const std::string& d) {
                                    Write(d + "/accounts.txt", "#\nuser salt digest\n");
                                },
                                {},
                                "accounts.txt|line 2"},
                      StartCase{"damaged_root_key",
                                [](const std::string& d) { Write(d + "/root.key", "not a key"); },
                                {},
                                "root.key|new keys"},
                      StartCase{"port_in_use",
                                [](const std::string&) {},
                                {"--inet-port", "@busy"},
                                "INET server cannot start|address already in use|127.0.0.1 port "}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST(ProgramStartKeys, NewKeysReplaceADamagedRootKey) {
    TempFolder folder;
    Write(folder.Path() + "/root.key", "not a key");
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", folder.Path(), "--keys", "renew"}));
    ASSERT_TRUE(server.ReadPorts());
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_NE(ReadText(folder.Path() + "/root.key"), "not a key");
}

}  // namespace
