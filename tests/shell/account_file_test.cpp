// The account file: the token enciphered under the installation's own key
// (or the key setting), the other fields as before, owner-only and atomic;
// older clear files and tokens of the older clients' key still read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "account_file.h"
#include "files/atomic_file.h"
#include "temp_folder.h"

namespace {

class AccountFileTest : public ::testing::Test {
protected:
    void TearDown() override { shell::SetAccountFileKey(""); }
    TempFolder m_folder;
    std::string m_path = m_folder.Path() + "/account.txt";
};

TEST_F(AccountFileTest, TokenIsEncipheredAndTheFileIsTheOwnersOnly) {
    ASSERT_TRUE(platform::WriteFileAtomically(m_path, "old:clear-token:O0", 0644));
    ASSERT_TRUE(shell::WriteAccountFile("13800000000", "secret-token-1", "O1", m_path));
    const std::string text = *platform::ReadWholeFile(m_path);
    EXPECT_EQ(text.find("secret-token-1"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("13800000000:enc1-", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), ":O1");
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(*shell::ReadAccountFile(m_path),
              (std::vector<std::string>{"13800000000", "secret-token-1", "O1"}));
    // Two writes of one token differ (a fresh start block each time).
    ASSERT_TRUE(shell::WriteAccountFile("13800000000", "secret-token-1", "O1", m_path));
    EXPECT_NE(*platform::ReadWholeFile(m_path), text);
    // The key was made once, beside the file, for its owner only.
    const std::string keyPath = m_folder.Path() + "/account.key";
    ASSERT_EQ(::stat(keyPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::ReadWholeFile(keyPath)->size(), 64u);
}

// Each installation enciphers under a key of its own: a file taken to
// another installation, or one made by the program's built-in key, does not
// give its token away there.
TEST_F(AccountFileTest, EachInstallationHasItsOwnKey) {
    ASSERT_TRUE(shell::WriteAccountFile("u", "tok", "O", m_path));
    const std::string key = *platform::ReadWholeFile(m_folder.Path() + "/account.key");
    ASSERT_TRUE(shell::WriteAccountFile("u", "tok", "O", m_path));
    EXPECT_EQ(*platform::ReadWholeFile(m_folder.Path() + "/account.key"), key) << "kept";

    TempFolder other;
    const std::string copy = other.Path() + "/account.txt";
    ASSERT_TRUE(shell::WriteAccountFile("v", "mine", "P", copy));
    ASSERT_TRUE(platform::WriteFileAtomically(copy, *platform::ReadWholeFile(m_path)));
    EXPECT_EQ((*shell::ReadAccountFile(copy))[1], "") << "another installation's token";
    EXPECT_EQ(shell::OpenAccountToken(shell::SealAccountToken("tok", key), key), "tok");

    // A key file made by another client starting at the same time is the
    // one used; a link in the key's place makes no key and writes nothing.
    TempFolder racing;
    const std::string raced = racing.Path() + "/account.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(racing.Path() + "/account.key", key, 0600));
    ASSERT_TRUE(shell::WriteAccountFile("u", "tok2", "O", raced));
    EXPECT_EQ(*platform::ReadWholeFile(racing.Path() + "/account.key"), key);
    ASSERT_TRUE(platform::WriteFileAtomically(m_path, *platform::ReadWholeFile(raced)));
    EXPECT_EQ((*shell::ReadAccountFile(m_path))[1], "tok2");
    // A key file cut short opens no token; a new key takes its place.
    ASSERT_TRUE(platform::WriteFileAtomically(racing.Path() + "/account.key", "0123", 0600));
    ASSERT_TRUE(shell::WriteAccountFile("u", "tok3", "O", raced));
    EXPECT_EQ(platform::ReadWholeFile(racing.Path() + "/account.key")->size(), 64u);
    EXPECT_EQ((*shell::ReadAccountFile(raced))[1], "tok3");
    TempFolder linked;
    const std::string target = linked.Path() + "/elsewhere";
    ASSERT_EQ(::symlink(target.c_str(), (linked.Path() + "/account.key").c_str()), 0);
    EXPECT_FALSE(shell::WriteAccountFile("u", "tok", "O", linked.Path() + "/account.txt"));
    EXPECT_FALSE(platform::ReadWholeFile(target));
}

// A token an older client enciphered under its built-in key still reads,
// and the file is written again at once under the installation's key.
TEST_F(AccountFileTest, OlderClientsTokensReadAndAreEncipheredAgain) {
    const std::string older = shell::SealAccountToken("tok-old", "ACCOUNT-placeholder-key");
    ASSERT_TRUE(platform::WriteFileAtomically(m_path, "u:" + older + ":O", 0600));
    EXPECT_EQ(*shell::ReadAccountFile(m_path), (std::vector<std::string>{"u", "tok-old", "O"}));
    const std::string text = *platform::ReadWholeFile(m_path);
    const std::string field = text.substr(2, text.size() - 4);
    EXPECT_NE(field, older);
    EXPECT_FALSE(shell::OpenAccountToken(field, "ACCOUNT-placeholder-key"));
    const std::string key = *platform::ReadWholeFile(m_folder.Path() + "/account.key");
    EXPECT_EQ(shell::OpenAccountToken(field, key), "tok-old");
    EXPECT_EQ(*shell::ReadAccountFile(m_path), (std::vector<std::string>{"u", "tok-old", "O"}));
}

TEST_F(AccountFileTest, FieldsAsTheyAreReadBack) {
    const struct {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {{"u:clear:O", {"u", "clear", "O"}},
                 {"u:", {"u", ""}},
                 {"u", {"u"}},
                 {"a:b:c:d", {"a", "b", "c", "d"}},
                 {"u:enc1-zz:O", {"u", "", "O"}},
                 {"u:enc1-00:O", {"u", "", "O"}},
                 {"u:enc1-:O", {"u", "", "O"}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::WriteFileAtomically(m_path, c.text));
        EXPECT_EQ(*shell::ReadAccountFile(m_path), c.parts) << c.text;
    }
    ASSERT_TRUE(platform::WriteFileAtomically(m_path, ""));
    EXPECT_FALSE(shell::ReadAccountFile(m_path));
    EXPECT_FALSE(shell::ReadAccountFile(m_path + ".none"));
}

TEST_F(AccountFileTest, AnotherKeyOrADamagedTokenReadsAsNoToken) {
    ASSERT_TRUE(shell::WriteAccountFile("u", "tok", "O", m_path));
    std::string text = *platform::ReadWholeFile(m_path);
    shell::SetAccountFileKey("another key");
    EXPECT_EQ((*shell::ReadAccountFile(m_path))[1], "");
    shell::SetAccountFileKey("");
    EXPECT_EQ((*shell::ReadAccountFile(m_path))[1], "tok");
    const size_t at = text.find("enc1-") + 8;
    text[at] = text[at] == '0' ? '1' : '0';
    ASSERT_TRUE(platform::WriteFileAtomically(m_path, text));
    EXPECT_EQ((*shell::ReadAccountFile(m_path))[1], "");
}

TEST_F(AccountFileTest, FieldsThatWouldBreakTheLineLeaveTheFile) {
    ASSERT_TRUE(shell::WriteAccountFile("u", "t", "O", m_path));
    const std::string before = *platform::ReadWholeFile(m_path);
    const struct {
        const char *uid, *token, *oid;
    } cases[] = {
        {"u:x", "t", "O"}, {"u", "t\n", "O"}, {"\xE5\xB0\x8F", "t", "O"}, {"u", "t", "O:1"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(shell::WriteAccountFile(c.uid, c.token, c.oid, m_path)) << c.uid << c.oid;
        EXPECT_EQ(*platform::ReadWholeFile(m_path), before);
    }
    // Empty fields write the empty line form.
    ASSERT_TRUE(shell::WriteAccountFile("", "", "O2", m_path));
    EXPECT_EQ(*platform::ReadWholeFile(m_path), "::O2");
}

}  // namespace
