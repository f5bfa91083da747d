// JSON configuration files: values addressed by path, key and row, tables,
// reads that never change the file, the memory-only cache and hooks.
#include <cstring>

#include "config_support.h"

namespace {

using namespace cfgtest;

class JsonCfg : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(JsonCfg, ReadsNestedValuesOfTheFixture) {
    CfgPtr cfg = Open(CfgType_Json, CopyFixture(folder, "userset.json"));
    EXPECT_EQ(cfg->GetCfgType(), (DWORD)CfgType_Json);
    EXPECT_STREQ(cfg->GetCfgName(), "userset");
    EXPECT_EQ(GetString(cfg.get(), "Display", "Theme"), "dark");
    EXPECT_EQ(cfg->GetInt("Display", "FontSize", LOCALCFG_NOROW, 0), 14);
    EXPECT_EQ(cfg->GetInt(" Display ", "FontSize", LOCALCFG_NOROW, 0), 14) << "parts are trimmed";
    // A table: cell atoi(key) of row `row`.
    EXPECT_EQ(GetString(cfg.get(), "/", "Recent", LOCALCFG_NOROW),
              R"([["600000","Sample A"],["000001","Sample B"]])");
    EXPECT_EQ(GetString(cfg.get(), "Recent", "1", 1), "Sample B");
    EXPECT_EQ(GetString(cfg.get(), "Recent", "0", 0), "600000");
    EXPECT_EQ(GetString(cfg.get(), "Recent", "5", 0, "kept"), "");
    EXPECT_EQ(GetString(cfg.get(), "Recent", "0", 7, "kept"), "");
    EXPECT_EQ(cfg->GetCount("/", "Recent", 0), 2);
    EXPECT_EQ(cfg->GetCount("/", "Display", 0), 2);
    EXPECT_FALSE(cfg->IsChanged()) << "reads never set changed";
}

TEST_F(JsonCfg, MissingFileIsAnEmptyObject) {
    CfgPtr cfg = Open(CfgType_Json, folder / "absent.json");
    EXPECT_EQ(cfg->GetInt("Public", "LogLevel", LOCALCFG_NOROW, 0), 0);
    EXPECT_EQ(GetString(cfg.get(), "Public", "AppName", LOCALCFG_NOROW, "caller"), "");
    EXPECT_FLOAT_EQ(cfg->GetFloat("a/b", "c", LOCALCFG_NOROW, 0), 0.0f);
    cfg.reset();
    EXPECT_FALSE(std::filesystem::exists(folder / "absent.json"))
        << "nothing changed, nothing saved";
}

TEST_F(JsonCfg, NullValuesAndNullPathNodes) {
    std::string strPath = folder.Write("n.json", R"({"a":{"k":null,"s":"null"},"b":null})");
    CfgPtr cfg = Open(CfgType_Json, strPath);
    EXPECT_EQ(GetString(cfg.get(), "a", "k", LOCALCFG_NOROW, "x"), "");
    EXPECT_EQ(GetString(cfg.get(), "a", "s", LOCALCFG_NOROW, "x"), "")
        << "the text null empties too";
    EXPECT_EQ(GetString(cfg.get(), "b", "k", LOCALCFG_NOROW, "caller"), "caller")
        << "a null path node leaves the caller's text";
    EXPECT_EQ(GetString(cfg.get(), "b", "k", LOCALCFG_NOROW, "<null>"), "");
    EXPECT_EQ(cfg->GetInt("b", "k", LOCALCFG_NOROW, 0), 0);
}

TEST_F(JsonCfg, SetsCreateTheirPathAndRender) {
    CfgPtr cfg = Open(CfgType_Json, folder / "s.json");
    cfg->SetString("RovedSet/HostSet/1", "DefHost", "2", LOCALCFG_NOROW, 0);
    cfg->SetInt("RovedSet/HostSet/1", "Balance", 1, LOCALCFG_NOROW, 0);
    cfg->SetFloat("Num", "f", 1.5f, LOCALCFG_NOROW, 0);
    EXPECT_TRUE(cfg->IsChanged());
    EXPECT_EQ(GetString(cfg.get(), "RovedSet/HostSet/1", "DefHost"), "2");
    EXPECT_EQ(cfg->GetInt("RovedSet/HostSet/1", "Balance", LOCALCFG_NOROW, 0), 1);
    EXPECT_FLOAT_EQ(cfg->GetFloat("Num", "f", LOCALCFG_NOROW, 0), 1.5f);
    EXPECT_EQ(Compact(cfg->GetCfgString()),
              R"({"RovedSet":{"HostSet":{"1":{"DefHost":"2","Balance":1}}},"Num":{"f":1.500000}})");
    EXPECT_EQ(cfg->FlushCfg(TRUE), 0);
    EXPECT_FALSE(cfg->IsChanged());
    CfgPtr again = Open(CfgType_Json, folder / "s.json");
    EXPECT_EQ(GetString(again.get(), "RovedSet/HostSet/1", "DefHost"), "2");
    EXPECT_FLOAT_EQ(again->GetFloat("Num", "f", LOCALCFG_NOROW, 0), 1.5f);
}

TEST_F(JsonCfg, PathsOfMoreThanTenPartsAddressTheRoot) {
    CfgPtr cfg = Open(CfgType_Json, folder / "p.json");
    cfg->SetString("a/b/c/d/e/f/g/h/i/j/k", "key", "v", LOCALCFG_NOROW, 0);
    EXPECT_EQ(GetString(cfg.get(), "/", "key"), "v");
    EXPECT_EQ(GetString(cfg.get(), "", "key"), "v");
    cfg->SetString("a/b/c/d/e/f/g/h/i/j", "key", "ten", LOCALCFG_NOROW, 0);
    EXPECT_EQ(GetString(cfg.get(), "a/b/c/d/e/f/g/h/i/j", "key"), "ten");
    // A path longer than its 259-character buffer is cut, never overrun.
    std::string strLong(400, 'x');
    cfg->SetString(strLong.c_str(), "key", "long", LOCALCFG_NOROW, 0);
    EXPECT_EQ(GetString(cfg.get(), std::string(259, 'x').c_str(), "key"), "long");
}

TEST_F(JsonCfg, TablesGrowToTheAddressedCell) {
    CfgPtr cfg = Open(CfgType_Json, folder / "t.json");
    cfg->SetString("Grid", "2", "v", 3, 0);
    EXPECT_EQ(Compact(cfg->GetCfgString()), R"({"Grid":[[],[],[],[null,null,"v"]]})");
    EXPECT_EQ(GetString(cfg.get(), "Grid", "2", 3), "v");

    // AddRow on an array path node appends; on an object it makes the key
    // member one empty row.
    std::string strPath = folder.Write("r.json", R"({"T":[[1],[2]],"O":{"x":1}})");
    CfgPtr rows = Open(CfgType_Json, strPath);
    EXPECT_EQ(rows->AddRow("T", "", 0), 2);
    EXPECT_EQ(rows->AddRow("O", "x", 0), 0);
    EXPECT_EQ(Compact(rows->GetCfgString()), R"({"T":[[1],[2],[]],"O":{"x":[[]]}})");
}

TEST_F(JsonCfg, AddNodeAndDeleteData) {
    std::string strPath = folder.Write("d.json", R"({"A":{"x":{"y":1},"z":2},"T":[[1,2]]})");
    CfgPtr cfg = Open(CfgType_Json, strPath);
    EXPECT_EQ(cfg->AddNode("A", "n", 0), 3);
    cfg->DeleteData("A", "x", LOCALCFG_NOROW, 0);
    cfg->DeleteData("T", "1", 0, 0);
    EXPECT_EQ(Compact(cfg->GetCfgString()), R"({"A":{"x":{},"z":2,"n":{}},"T":[[1,[]]]})");
    cfg->ClearCfg();
    EXPECT_EQ(Compact(cfg->GetCfgString()), "{}");
}

TEST_F(JsonCfg, HooksAreToldOncePerChange) {
    CfgPtr cfg = Open(CfgType_Json, folder / "h.json");
    RecordingHook hook;
    cfg->AddHook(&hook);
    cfg->AddHook(&hook);  // listed once
    cfg->AddHook(nullptr);
    cfg->SetString("P", "s", "text", LOCALCFG_NOROW, 0);
    cfg->SetInt("P", "i", -7, LOCALCFG_NOROW, 0);
    cfg->SetFloat("P", "f", 0.25f, LOCALCFG_NOROW, 0);
    cfg->AddNode("P", "n", 0);
    cfg->AddRow("P", "r", 0);
    cfg->DeleteData("P", "n", LOCALCFG_NOROW, 0);
    cfg->SetCfgText(R"({"new":1})");
    EXPECT_EQ(cfg->SetCfgText("{broken"), LOCALCFG_ERR_LOAD);
    char szBuffer[16];
    cfg->GetString("new", "x", szBuffer, sizeof(szBuffer), LOCALCFG_NOROW, 0);
    cfg->GetInt("new", "x", LOCALCFG_NOROW, 0);
    cfg->RemoveHook(&hook);
    cfg->SetInt("P", "i", 1, LOCALCFG_NOROW, 0);
    std::vector<std::string> expected = {
        "changed P s text", "changed P i -7", "changed P f 0.250000",
        "changing P n",     "changing P r",   "changing P n",
        "replaced",         "replaced"};
    EXPECT_EQ(hook.calls, expected);
}

// A hook may read the file it is told about: the lock is recursive.
TEST_F(JsonCfg, HookMayReadTheFileBeingChanged) {
    CfgPtr cfg = Open(CfgType_Json, folder / "r.json");
    struct Reader : RecordingHook {
        zav::mobile::ILocalCfg* pCfg = nullptr;
        int nSeen = -1;
        void OnCfgChanged(const char*, const char* p, const char* k, const char*) override {
            nSeen = pCfg->GetInt(p, k, LOCALCFG_NOROW, 0);
        }
    } hook;
    hook.pCfg = cfg.get();
    cfg->AddHook(&hook);
    cfg->SetInt("A", "b", 42, LOCALCFG_NOROW, 0);
    EXPECT_EQ(hook.nSeen, 42) << "told after the value is in place";
}

TEST_F(JsonCfg, SetCfgTextThatDoesNotParseKeepsTheDocument) {
    std::string strPath = folder.Write("k.json", R"({"a":{"b":"1"}})");
    CfgPtr cfg = Open(CfgType_Json, strPath);
    EXPECT_EQ(cfg->SetCfgText("{\"a\":"), LOCALCFG_ERR_LOAD);
    EXPECT_EQ(GetString(cfg.get(), "a", "b"), "1");
    EXPECT_EQ(TempFolder::Read(strPath), R"({"a":{"b":"1"}})");
    EXPECT_EQ(cfg->SetCfgText(R"({"a":{"b":"2"}})"), 0);
    EXPECT_EQ(Compact(TempFolder::Read(strPath)), R"({"a":{"b":"2"}})");
}

TEST_F(JsonCfg, ReloadAndSaveFlags) {
    std::string strPath = folder.Write("f.json", R"({"a":{"b":1}})");
    CfgPtr cfg = Open(CfgType_Json, strPath);
    folder.Write("f.json", R"({"a":{"b":2}})");
    EXPECT_EQ(cfg->GetInt("a", "b", LOCALCFG_NOROW, 0), 1);
    EXPECT_EQ(cfg->GetInt("a", "b", LOCALCFG_NOROW, LOCALCFG_FLAG_SYNC), 2);
    cfg->SetInt("a", "b", 3, LOCALCFG_NOROW, LOCALCFG_FLAG_SYNC);
    EXPECT_EQ(Compact(TempFolder::Read(strPath)), R"({"a":{"b":3}})");
    EXPECT_FALSE(cfg->IsChanged());
    folder.Write("f.json", "{oops");
    EXPECT_EQ(cfg->ReloadCfg(TRUE), LOCALCFG_ERR_LOAD);
}

TEST_F(JsonCfg, MemoryCacheTouchesItsFileOnlyThroughSetCfgText) {
    std::string strPath = CopyFixture(folder, "memcache.json");
    std::string strBefore = TempFolder::Read(strPath);
    CfgPtr cfg = Open(CfgType_MemCache, strPath);
    EXPECT_EQ(Compact(cfg->GetCfgString()), "{}");
    cfg->SetString("a", "b", "c", LOCALCFG_NOROW, LOCALCFG_FLAG_SYNC);
    EXPECT_EQ(cfg->ReloadCfg(TRUE), 0);
    EXPECT_EQ(GetString(cfg.get(), "a", "b"), "c");
    EXPECT_EQ(cfg->FlushCfg(TRUE), 0);
    EXPECT_EQ(TempFolder::Read(strPath), strBefore);
    cfg.reset();
    EXPECT_EQ(TempFolder::Read(strPath), strBefore) << "not saved at destruction";
    cfg = Open(CfgType_MemCache, strPath);
    EXPECT_EQ(cfg->SetCfgText(R"({"x":1})"), 0);
    EXPECT_EQ(Compact(TempFolder::Read(strPath)), R"({"x":1})");
}

TEST_F(JsonCfg, ChangedFileIsSavedAtDestructionUnlessReadOnly) {
    std::string strPath = folder.Write("w.json", R"({"a":{"b":1}})");
    Open(CfgType_Json, strPath)->SetInt("a", "b", 5, LOCALCFG_NOROW, 0);
    EXPECT_EQ(Compact(TempFolder::Read(strPath)), R"({"a":{"b":5}})");
    CfgPtr ro = Open(CfgType_Json, strPath, TRUE);
    ro->SetInt("a", "b", 6, LOCALCFG_NOROW, 0);
    EXPECT_EQ(ro->FlushCfg(TRUE), 0);
    EXPECT_EQ(ro->SetCfgText(R"({"z":0})"), 0);
    ro.reset();
    EXPECT_EQ(Compact(TempFolder::Read(strPath)), R"({"a":{"b":5}})");
}

TEST_F(JsonCfg, TextIntoSmallBuffersIsCut) {
    CfgPtr cfg = Open(CfgType_Json, CopyFixture(folder, "userset.json"));
    char szBuffer[8];
    memset(szBuffer, 'Z', sizeof(szBuffer));
    EXPECT_EQ(cfg->GetCfgText(szBuffer, 5), 4);
    EXPECT_STREQ(szBuffer, "{\"Di");
    EXPECT_EQ(szBuffer[5], 'Z');
    cfg->GetString("Recent", "1", szBuffer, 4, 0, 0);
    EXPECT_STREQ(szBuffer, "Sam");
    EXPECT_EQ(cfg->GetCfgData(szBuffer, 1), 0);
    EXPECT_STREQ(szBuffer, "");
}

}  // namespace
