// Saving configuration files: atomic replacement (a process killed between
// writing and renaming leaves the old file), a failed save that keeps the
// changed flag and reports its error, and files that are cut short, not
// valid or too large, which are reported and read as their defaults.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "atomic_file.h"
#include "config_support.h"

namespace {

using namespace cfgtest;

void KillSelf() { kill(getpid(), SIGKILL); }

// Runs the body in a child and waits for it; true when it was killed.
template <typename Body>
bool RunChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL;
}

class SaveCfg : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(SaveCfg, KilledBetweenWriteAndRenameLeavesTheOldFile) {
    struct Case {
        DWORD dwType;
        const char* lpszName;
    } cases[] = {{CfgType_Json, "datacache.json"},
                 {CfgType_Json, "state.dax"},
                 {CfgType_XML, "syscfg/roved.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::string strPath = std::string(c.lpszName) == "state.dax"
                                  ? folder.Write("state.dax", LocalCfgDaxEncipher("{\"A\":{}}", 8))
                                  : CopyFixture(folder, c.lpszName);
        std::string strOld = TempFolder::Read(strPath);
        auto change = [&](CLocalCfgBase* pCfg) {
            // A large value, so a torn write would show.
            pCfg->SetString("A", "big", std::string(100000, 'n').c_str(), LOCALCFG_NOROW, 0);
        };
        EXPECT_TRUE(RunChild([&] {
            CfgPtr cfg = Open(c.dwType, strPath);
            change(cfg.get());
            platform::SetAtomicWriteBeforeRenameHook(KillSelf);
            cfg->FlushCfg(TRUE);
        }));
        EXPECT_EQ(TempFolder::Read(strPath), strOld);

        EXPECT_FALSE(RunChild([&] {
            CfgPtr cfg = Open(c.dwType, strPath);
            change(cfg.get());
            _exit(cfg->FlushCfg(TRUE));
        }));
        CfgPtr reread = Open(c.dwType, strPath);
        EXPECT_EQ(GetString(reread.get(), "A", "big").size(), 255u) << "new file complete";
    }
}

TEST_F(SaveCfg, FailedSaveKeepsChangedAndReportsIt) {
    // The file's folder is replaced by a plain file: no write can succeed.
    std::string strPath = CopyFixture(folder, "datacache.json");
    CfgPtr cfg = Open(CfgType_Json, strPath);
    cfg->SetInt("Traffic", "UpTraffic", 1, LOCALCFG_NOROW, 0);
    std::filesystem::remove(strPath);
    std::filesystem::create_directory(strPath);
    EXPECT_EQ(cfg->FlushCfg(TRUE), LOCALCFG_ERR_SAVE);
    EXPECT_TRUE(cfg->IsChanged());
    EXPECT_EQ(cfg->SetCfgText("{\"x\":1}"), LOCALCFG_ERR_SAVE);
    std::filesystem::remove(strPath);
    EXPECT_EQ(cfg->FlushCfg(TRUE), 0) << "a later save writes the change";
    EXPECT_FALSE(cfg->IsChanged());
    EXPECT_EQ(Compact(TempFolder::Read(strPath)), "{\"x\":1}");

    CfgPtr ini = Open(CfgType_Other, folder / "list.blk");
    std::filesystem::create_directory(folder / "list.blk");
    EXPECT_EQ(ini->SetCfgText("600000\n"), LOCALCFG_ERR_SAVE);
    EXPECT_TRUE(ini->IsChanged());
}

TEST_F(SaveCfg, MalformedFilesReadAsDefaults) {
    std::string strGood = TempFolder::Read(Fixture("datacache.json"));
    std::string strXml = TempFolder::Read(Fixture("syscfg/roved.xml"));
    std::string strHuge(LOCALCFG_MAX_FILE_SIZE + 1, ' ');
    strHuge.replace(0, 12, "{\"Traffic\":{");
    struct Case {
        const char* lpszName;
        DWORD dwType;
        std::string strContent;
    } cases[] = {
        {"cut.json", CfgType_Json, strGood.substr(0, strGood.size() / 2)},
        {"garbage.json", CfgType_Json, "\x01\x02\xff\xfe garbage"},
        {"zeros.json", CfgType_Json, std::string(64, '\0')},
        {"array-open.json", CfgType_Json, std::string(100000, '[')},
        {"huge.json", CfgType_Json, strHuge},
        {"cut.xml", CfgType_XML, strXml.substr(0, strXml.size() / 2)},
        {"garbage.xml", CfgType_XML, "<<<>>>"},
        {"huge.xml", CfgType_XML, std::string(LOCALCFG_MAX_FILE_SIZE + 1, '<')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::string strPath = folder.Write(c.lpszName, c.strContent);
        CfgPtr cfg = Open(c.dwType, strPath, TRUE);
        EXPECT_EQ(cfg->GetInt("Traffic", "UpTraffic", LOCALCFG_NOROW, 0), 0);
        EXPECT_EQ(GetString(cfg.get(), "TAEngine/Log", "Level"), "");
        EXPECT_EQ(cfg->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 0);
        cfg.reset();
        EXPECT_EQ(TempFolder::Read(strPath), c.strContent) << "a bad file is not overwritten";
    }
}

}  // namespace
