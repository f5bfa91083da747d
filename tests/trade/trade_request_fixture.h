// A logged-in classic trade data object over the bridge's stand-in, for the
// request builders' tests: a known header (branch 12, account 880001, fund
// account 550001, trade password "pw", account type 1, a fixed machine
// information text) and what reached the bridge.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "secret_buffer.h"
#include "temp_folder.h"
#include "trade_data_object.h"

namespace trade_test {

// An address query that has already ended.
class KnownAddress : public trade::PublicAddressSource {
public:
    void Lookup() override {}
    bool Done() const override { return true; }
    std::string Address() const override { return "203.0.113.9"; }
};

// Keeps every answer it is given.
class AnswerSink : public platform::Object {
public:
    void OnAnswer(const platform::Value& answer, const platform::Value& /*param*/) {
        answers.push_back(answer);
    }
    std::vector<platform::Value> answers;
};

inline trade::SecretBuffer Secret(std::string_view text) {
    return trade::SecretBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

class TradeRequestTest : public ::testing::Test {
protected:
    static constexpr const char* kMachine =
        "2;;;;;13900000000;VENDOR-ID;IOS 9.3;203.0.113.9;;;TOKEN;ZAV;1.0;Dec 15 2026 10:00:00;";

    void SetUp() override {
        // The client state's caches go into a folder of the test's own.
        platform::Folders::SetRoot(m_root.Path());
        data = std::make_shared<trade::EGetData>(&bridge);
        data->m_macstr = "A1B2C3D4E5F6";
        data->m_fiosversion = 9.3;
        data->vendorIdentifier = "VENDOR-ID";
        data->buildTime = "Dec 15 2026 10:00:00";
        data->sdevicetoken = "TOKEN";
        data->SetPublicAddressSource(std::make_shared<KnownAddress>());
        trade::ActiveTradeAccount login;
        login.branchId = "12";
        login.account = "880001";
        login.accountType = 1;
        login.fundAccount = "550001";
        login.phoneNumber = "13900000000";
        data->OnTradeLoginSucceeded(login, "pw");
        data->inputSave.gddm = "A100001";
        sink = std::make_shared<AnswerSink>();
    }

    void TearDown() override { platform::Folders::SetRoot(""); }

    trade::ReplyTo To() { return {sink, platform::Operation2(&AnswerSink::OnAnswer)}; }
    trade::ClientInfo& Client() { return *data->clientinfos; }

    // The trade header as the login above writes it.
    static std::string Header() {
        return std::string(
                   "FUNCTYPE=0&BranchID=12&MAC=A1B2C3D4E5F6&F120=880001&F121=550001&"
                   "F134=pw&F125=1&F1292=") +
               kMachine + "&";
    }
    static std::string Short() { return "FUNCTYPE=0&BranchID=12&MAC=A1B2C3D4E5F6&"; }
    static std::string LoginHeader() {
        return Short() + "F120=880001&F123=880001&F1292=" + kMachine + "&F134=pw&F125=1&";
    }

    size_t CallCount() const { return bridge.Calls().size(); }
    const FakeSessionMgr::Call& Last() const { return bridge.Calls().back(); }

    // Expects one more request under the function with this text.
    void ExpectSent(size_t before, int64_t job, const std::string& function,
                    const std::string& text, int sessionType = 3) {
        ASSERT_EQ(CallCount(), before + 1);
        EXPECT_GT(job, 0);
        EXPECT_EQ(Last().op, "Call5xHCheck");
        EXPECT_EQ(Last().name, function);
        EXPECT_EQ(Last().sessionType, sessionType);
        EXPECT_EQ(Last().body, text);
    }

    TempFolder m_root;
    FakeSessionMgr bridge;
    std::shared_ptr<trade::EGetData> data;
    std::shared_ptr<AnswerSink> sink;
};

}  // namespace trade_test
