// What the chat tests share: a scratch home whose documents folder holds
// the chat users' folders, the generated pack's bundle as the resources
// (the chat bundle with its emoji tables), and a fresh chat user record;
// and a gate that holds the background queue.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "db_manager.h"
#include "files/folders.h"
#include "kw_config.h"
#include "runloop/background_queue.h"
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

// Holds the background queue, where a recording is converted, until
// opened (at the latest when it goes).
class ConversionGate {
public:
    ConversionGate() {
        platform::BackgroundQueue::Shared().Post(
            [opened = m_open.get_future().share()] { opened.wait(); });
    }
    ~ConversionGate() { Open(); }
    void Open() {
        if (!m_opened) m_open.set_value();
        m_opened = true;
    }

private:
    std::promise<void> m_open;
    bool m_opened = false;
};

}  // namespace chattest
