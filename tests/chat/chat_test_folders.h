// What the chat tests share: a scratch home whose documents folder holds
// the chat users' folders, the generated pack's bundle as the resources
// (the chat bundle with its emoji tables), and a fresh chat user record.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "db_manager.h"
#include "files/folders.h"
#include "kw_config.h"
#include "temp_folder.h"
#include "ui/image.h"

namespace chattest {

class ChatFolders : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_temp.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
        chat::DBManager::getSharedInstance().Close();
    }
    void TearDown() override {
        chat::DBManager::getSharedInstance().Close();
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }
    // Makes the chat user current, with the user's folder as dirPath.
    std::string LogIn(const std::string& kwid) {
        auto& user = chat::KwSharePublicData::shareDataModle();
        user.kwid = kwid;
        user.dirPath = *chat::ChatUserFolder(kwid);
        return user.dirPath;
    }
    const std::string& Root() const { return m_temp.Path(); }

private:
    TempFolder m_temp;
};

}  // namespace chattest
