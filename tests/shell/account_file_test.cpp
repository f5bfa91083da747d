// The account file: the token enciphered under the key setting, the other
// fields as before, owner-only and atomic; older clear files still read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "account_file.h"
#include "files/atomic_file.h"
#include "temp_folder.h"

namespace {

class AccountFileTest : public ::testing::Test {
protected:
    void TearDown() override { shell::SetAccountFileKey("ACCOUNT-placeholder-key"); }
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
    shell::SetAccountFileKey("ACCOUNT-placeholder-key");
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
