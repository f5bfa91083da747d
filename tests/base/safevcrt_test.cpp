// The safe runtime: bounded formatting, the verify hook, the library log,
// the private work folder, path clean-up and the file operations.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "debug_capture.h"
#include "safevcrt.h"
#include "temp_folder.h"

namespace {

mode_t ModeOf(const std::string& strPath) {
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0) return 0;
    return st.st_mode;
}

// Runs a statement with the current folder moved to another one.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& strPath) {
        if (getcwd(m_szPrevious, sizeof(m_szPrevious)) == nullptr) m_szPrevious[0] = '\0';
        m_bMoved = chdir(strPath.c_str()) == 0;
    }
    ~CurrentFolder() {
        if (m_bMoved && chdir(m_szPrevious) != 0) ADD_FAILURE() << "cannot return";
    }
    bool Moved() const { return m_bMoved; }

private:
    char m_szPrevious[PATH_MAX];
    bool m_bMoved;
};

}  // namespace

// ---------------------------------------------------------------------------
// Bounded formatting

TEST(SafeSnprintfTest, ResultsTable) {
    struct Case {
        int nSize;
        const char* lpszArgument;
        int nResult;
        const char* lpszStored;
    } cases[] = {
        {16, "abc", 3, "abc"},
        {4, "abc", 3, "abc"},  // exact fit
        {3, "abc", 2, "ab"},
        {2, "abc", 1, "a"},  // cut, terminated
        {1, "abc", 0, ""},
        {16, "", 0, ""},  // only room for the NUL
        {8, "abcdefgh", 7, "abcdefg"},
    };
    for (const Case& c : cases) {
        char szBuffer[32];
        memset(szBuffer, 'z', sizeof(szBuffer));
        EXPECT_EQ(c.nResult, SafeSnprintf(szBuffer, c.nSize, "%s", c.lpszArgument))
            << c.nSize << " " << c.lpszArgument;
        EXPECT_STREQ(c.lpszStored, szBuffer);
        EXPECT_EQ('z', szBuffer[c.nSize]) << "wrote past the size";
    }

    char szUntouched[4] = "xyz";
    EXPECT_EQ(0, SafeSnprintf(szUntouched, 0, "%d", 12345));
    EXPECT_EQ(0, SafeSnprintf(szUntouched, -1, "%d", 12345));
    EXPECT_STREQ("xyz", szUntouched);

    char szNumber[8];
    EXPECT_EQ(6, SafeSnprintf(szNumber, sizeof(szNumber), "%d|%s", -42, "ok"));
    EXPECT_STREQ("-42|ok", szNumber);
}

// ---------------------------------------------------------------------------
// Verify hook and debug output

TEST(ClibVerifyTest, ReportIsOneFormattedLineAndReturns) {
    DebugCapture capture;
    ClibVerifyFailed("gnu2win", 205, "0==pthread_mutex_lock(lpCriticalSection)");

    char szExpected[256];
    snprintf(szExpected, sizeof(szExpected),
             "THREAD[%p]CLIBVERIFY: \tFILE:gnu2win LINE:205 EXCEPTION: "
             "0==pthread_mutex_lock(lpCriticalSection)\n",
             reinterpret_cast<void*>(pthread_self()));
    EXPECT_EQ(std::vector<std::string>{szExpected}, capture.Texts());
}

TEST(ClibVerifyTest, MacrosReportOnlyFalseConditionsAndYieldTheirTruth) {
    DebugCapture capture;
    int nEvaluations = 0;
    EXPECT_TRUE(CLIBVERIFY(++nEvaluations == 1));
    EXPECT_FALSE(CLIBVERIFY_AT("clibmisc/misc", 28, ++nEvaluations == 0, "lpTarget!=NULL"));
    EXPECT_EQ(2, nEvaluations);
    EXPECT_EQ(
        std::vector<std::string>{DebugCapture::VerifyLine("clibmisc/misc", 28, "lpTarget!=NULL")},
        capture.Texts());
}

TEST(ClibVerifyTest, LongTextsAreCutTo1023Characters) {
    DebugCapture capture;
    std::string strLong(3000, 'e');
    ClibVerifyFailed("src", 1, strLong.c_str());
    DebugOutput("%s", strLong.c_str());
    std::vector<std::string> texts = capture.Texts();
    ASSERT_EQ(2u, texts.size());
    // The report's inner text is cut at 1023, then the framed line again.
    EXPECT_EQ(1023u, texts[0].size());
    EXPECT_EQ(0u, texts[0].find("THREAD["));
    EXPECT_EQ(std::string(1023, 'e'), texts[1]);

    ClibVerifyFailed(nullptr, -1, nullptr);  // must not crash
    EXPECT_EQ(3u, capture.Texts().size());
}

// ---------------------------------------------------------------------------
// Library log

TEST(SafeVCRTLogTest, OpenRedirectsAndMessagesAppendAsWritten) {
    TempFolder tmp;
    std::string strLog = tmp / "my.log";
    SafeVCRTLog(("OPEN:" + strLog).c_str());
    EXPECT_FALSE(FileExists(strLog.c_str())) << "an open: call writes nothing";

    SafeVCRTLog("value=%d;", 7);
    SafeVCRTLog(nullptr, "100% plain %s text");  // written without formatting
    SafeVCRTLog("%s", "警告");
    EXPECT_EQ("value=7;100% plain %s text警告", TempFolder::Read(strLog));
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0600), ModeOf(strLog));

    SafeVCRTLog("open:");  // back to the work folder's log
}

TEST(SafeVCRTLogTest, LogRefusesALinkAndKeepsAnExistingFile) {
    TempFolder tmp;
    std::string strVictim = tmp.Write("victim", "precious");
    std::string strLog = tmp / "link.log";
    ASSERT_EQ(0, symlink(strVictim.c_str(), strLog.c_str()));
    SafeVCRTLog(("open:" + strLog).c_str());
    SafeVCRTLog("planted");
    EXPECT_EQ("precious", TempFolder::Read(strVictim));

    std::string strExisting = tmp.Write("existing.log", "old;");
    ASSERT_EQ(0, chmod(strExisting.c_str(), 0640));
    SafeVCRTLog(("open:" + strExisting).c_str());
    SafeVCRTLog("new");
    EXPECT_EQ("old;new", TempFolder::Read(strExisting));
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0640), ModeOf(strExisting)) << "mode left alone";

    SafeVCRTLog("open:");
}

TEST(SafeVCRTLogTest, DefaultLogIsInTheWorkFolderOrTheCurrentFolder) {
    TempFolder tmp;
    std::string strSaved = GetWorkFolder();
    SafeVCRTLog("open:");

    SetWorkFolder((tmp.Path() + "/").c_str());
    SafeVCRTLog("in work folder");
    EXPECT_EQ("in work folder", TempFolder::Read(tmp / "SafeVCRT.log"));

    ASSERT_EQ(0, mkdir((tmp / "cwd").c_str(), 0700));
    {
        CurrentFolder cwd(tmp / "cwd");
        ASSERT_TRUE(cwd.Moved());
        SetWorkFolder("");
        EXPECT_STREQ("", GetWorkFolder());
        SafeVCRTLog("in current folder");
    }
    EXPECT_EQ("in current folder", TempFolder::Read(tmp / "cwd/SafeVCRT.log"));
    SetWorkFolder(strSaved.c_str());
}

TEST(OpenLibraryFileTest, CreatesPrivateFilesAndNeverFollowsLinks) {
    TempFolder tmp;
    mode_t nMask = umask(0);  // even with a permissive mask
    FILE* lpFile = OpenLibraryFile((tmp / "new.ini").c_str(), "wb");
    umask(nMask);
    ASSERT_NE(nullptr, lpFile);
    fputs("k=v", lpFile);
    fclose(lpFile);
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0600), ModeOf(tmp / "new.ini"));

    lpFile = OpenLibraryFile((tmp / "new.ini").c_str(), "rb");
    ASSERT_NE(nullptr, lpFile);
    char szText[8] = {0};
    EXPECT_EQ(3u, fread(szText, 1, sizeof(szText), lpFile));
    fclose(lpFile);
    EXPECT_STREQ("k=v", szText);

    ASSERT_EQ(0, symlink((tmp / "new.ini").c_str(), (tmp / "link").c_str()));
    for (const char* lpszMode : {"rb", "wb", "ab", "r+b", "a+b"}) {
        EXPECT_EQ(nullptr, OpenLibraryFile((tmp / "link").c_str(), lpszMode)) << lpszMode;
    }
    EXPECT_EQ("k=v", TempFolder::Read(tmp / "new.ini"));
    EXPECT_EQ(nullptr, OpenLibraryFile((tmp / "missing").c_str(), "rb"));
    EXPECT_EQ(nullptr, OpenLibraryFile((tmp / "x").c_str(), "q"));
}

// ---------------------------------------------------------------------------
// Work folder

TEST(WorkFolderTest, SetCopiesAtMost259Characters) {
    std::string strSaved = GetWorkFolder();
    SetWorkFolder("/srv/app/");
    EXPECT_STREQ("/srv/app/", GetWorkFolder());
    SetWorkFolder(std::string(400, 'w').c_str());
    EXPECT_EQ(std::string(259, 'w'), GetWorkFolder());
    SetWorkFolder(nullptr);
    EXPECT_STREQ("", GetWorkFolder());
    SetWorkFolder(strSaved.c_str());
}

TEST(WorkFolderTest, DefaultIsAPrivateFolderOfThisUser) {
    // In a fresh process, so that no earlier test has set the folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string strFolder = GetWorkFolder();
            struct stat st;
            bool bPrivate = !strFolder.empty() && strFolder.back() == '/' &&
                            strFolder.rfind("/var/tmp/", 0) != std::string::npos &&
                            lstat(strFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                            st.st_uid == geteuid() && (st.st_mode & 077) == 0;
            exit(bPrivate ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(WorkFolderTest, PrivateFolderIsMadeClaimedOrReplaced) {
    TempFolder tmp;
    char szFolder[MAX_PATH];

    // New: created 0700.
    mode_t nMask = umask(0);
    ASSERT_TRUE(MakePrivateFolder(tmp.Path().c_str(), "fresh", szFolder, sizeof(szFolder)));
    umask(nMask);
    EXPECT_EQ(tmp / "fresh/", szFolder);
    EXPECT_EQ(static_cast<mode_t>(S_IFDIR | 0700), ModeOf(tmp / "fresh"));

    // Ours but open to others: kept, closed to others.
    ASSERT_EQ(0, mkdir((tmp / "open").c_str(), 0700));
    ASSERT_EQ(0, chmod((tmp / "open").c_str(), 0777));
    ASSERT_TRUE(MakePrivateFolder(tmp.Path().c_str(), "open", szFolder, sizeof(szFolder)));
    EXPECT_EQ(tmp / "open/", szFolder);
    EXPECT_EQ(static_cast<mode_t>(S_IFDIR | 0700), ModeOf(tmp / "open"));

    // A link or a file in the way: a fresh folder takes the place.
    ASSERT_EQ(0, mkdir((tmp / "elsewhere").c_str(), 0755));
    ASSERT_EQ(0, symlink((tmp / "elsewhere").c_str(), (tmp / "linked").c_str()));
    tmp.Write("file", "");
    for (const char* lpszName : {"linked", "file"}) {
        ASSERT_TRUE(MakePrivateFolder(tmp.Path().c_str(), lpszName, szFolder, sizeof(szFolder)));
        std::string strFolder = szFolder;
        EXPECT_EQ(0u, strFolder.find(tmp / lpszName + "-")) << strFolder;
        EXPECT_EQ(tmp.Path().size() + strlen(lpszName) + 9, strFolder.size()) << strFolder;
        EXPECT_EQ(static_cast<mode_t>(S_IFDIR | 0700), ModeOf(strFolder));
    }
    EXPECT_EQ(static_cast<mode_t>(S_IFDIR | 0755), ModeOf(tmp / "elsewhere"));

    // Another user's folder is never claimed (only root can stage one).
    if (geteuid() == 0) {
        ASSERT_EQ(0, mkdir((tmp / "theirs").c_str(), 0700));
        ASSERT_EQ(0, chmod((tmp / "theirs").c_str(), 0777));
        ASSERT_EQ(0, chown((tmp / "theirs").c_str(), 65534, 65534));
        ASSERT_TRUE(MakePrivateFolder(tmp.Path().c_str(), "theirs", szFolder, sizeof(szFolder)));
        EXPECT_NE(tmp / "theirs/", szFolder);
        EXPECT_EQ(static_cast<mode_t>(S_IFDIR | 0777), ModeOf(tmp / "theirs"));
    }

    EXPECT_FALSE(MakePrivateFolder((tmp / "no/such").c_str(), "x", szFolder, sizeof(szFolder)));
    EXPECT_FALSE(MakePrivateFolder(tmp.Path().c_str(), "fresh", szFolder, 4));
}

// ---------------------------------------------------------------------------
// Path helpers

TEST(PathTest, NormalizeFullPathTable) {
    struct Case {
        const char* lpszBase;
        const char* lpszName;
        const char* lpszExpected;
    } cases[] = {
        {"/app/", "conf/x.ini", "/app/conf/x.ini"},
        {"/app/", "a//b/./c/../d.ini", "/app/a/b/d.ini"},
        {"/app/", "/etc/x.ini", "/etc/x.ini"},
        {"/app/", "  \" data / x.ini \"  ", "/app/data/x.ini"},
        {"/app/", "a\\b\\c.ini", "/app/a/b/c.ini"},
        {"/app/", "../x.ini", "/x.ini"},
        {"/app/", ".../x.ini", "/../x.ini"},   // climbs two levels; only one is there
        {"/app/sub/", ".../x.ini", "/x.ini"},  // three dots climb two levels
        {"/app/sub/", "a/.../x", "/app/x"},
        {"/app/", "./x.", "/app/x."},
        {"/app/", ".hidden/..name", "/app/.hidden/..name"},
        {"/app/", "dir/..", "/app/dir/.."},  // dots at the end stay
        {"", "../../x", "../../x"},          // nothing to climb out of
        {"", "a/b", "a/b"},
        {"", "a/../b", "a/../b"},
        {"//srv/share/", "/x/y", "//srv/x/y"},  // rooted on the base's host
        {"//srv/share/", "dir/f", "//srv/share/dir/f"},
        {"/app/", "//host/a//b/../c", "//host/a/c"},
        {"/app/", "c:/x/../y", "c:/y"},
        {"/app/", "x ; y", "/app/x;y"},
        {"/app/", "my file.ini", "/app/my file.ini"},
        {nullptr, "rel", "rel"},
    };
    for (const Case& c : cases) {
        char szOut[MAX_PATH];
        EXPECT_STREQ(c.lpszExpected,
                     NormalizeFullPath(c.lpszBase, c.lpszName, szOut, sizeof(szOut)))
            << (c.lpszBase ? c.lpszBase : "(null)") << " + " << c.lpszName;
    }

    char szSmall[8];
    EXPECT_STREQ("/app/co", NormalizeFullPath("/app/", "conf/x.ini", szSmall, sizeof(szSmall)));
    std::string strLong(600, 'n');
    char szOut[1024];
    EXPECT_EQ(259u, strlen(NormalizeFullPath("/", strLong.c_str(), szOut, sizeof(szOut))));
}

TEST(PathTest, SeparatorsAndFolderPaths) {
    struct Case {
        const char* lpszIn;
        const char* lpszSeparators;
        const char* lpszFolder;
    } cases[] = {
        {" //srv//x \\ y ", "//srv/x/y", "//srv/x/y/"},
        {"\t/a/ b /c/\t", "/a/b/c/", "/a/b/c/"},
        {"c:: /dir", "c:/dir", "c:/dir/"},
        {"///a", "//a", "//a/"},
        {"rel\\path", "rel/path", "rel/path/"},
        {"   ", "", ""},
        {"/", "/", "/"},
    };
    for (const Case& c : cases) {
        char szBuffer[64];
        strcpy(szBuffer, c.lpszIn);
        EXPECT_STREQ(c.lpszSeparators, NormalizePathSeparators(szBuffer, sizeof(szBuffer)))
            << c.lpszIn;
        strcpy(szBuffer, c.lpszIn);
        EXPECT_STREQ(c.lpszFolder, NormalizeFolderPath(szBuffer, sizeof(szBuffer))) << c.lpszIn;
    }
    char szFull[5] = "/abc";  // no room for the final slash
    EXPECT_STREQ("/abc", NormalizeFolderPath(szFull, sizeof(szFull)));
}

TEST(PathTest, TitleAndExtensionTable) {
    struct Case {
        const char* lpszPath;
        const char* lpszTitle;
        const char* lpszExtension;
    } cases[] = {
        {"/a/b.c/d", "d", ""},
        {"/a/b/.cfg", "", "cfg"},
        {"/a/b.tar.gz", "b.tar", "gz"},
        {"C:\\dir\\file.ini", "file", "ini"},
        {"name", "name", ""},
        {"dir/", "", ""},
        {"x.", "x", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char szBuffer[32];
        EXPECT_STREQ(c.lpszTitle, GetFileTitle(c.lpszPath, szBuffer, sizeof(szBuffer)))
            << c.lpszPath;
        EXPECT_STREQ(c.lpszExtension, GetFileExtension(c.lpszPath, szBuffer, sizeof(szBuffer)))
            << c.lpszPath;
    }
    char szSmall[3];
    EXPECT_STREQ("lo", GetFileTitle("/x/longname.txt", szSmall, sizeof(szSmall)));
    EXPECT_STREQ("tx", GetFileExtension("/x/longname.txt", szSmall, sizeof(szSmall)));
}

TEST(PathTest, ModuleFolderAndModulePaths) {
    std::string strExe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string strFolder = strExe.substr(0, strExe.rfind('/') + 1);

    char szBuffer[MAX_PATH];
    EXPECT_EQ(szBuffer, GetModuleDirectory(nullptr, szBuffer, sizeof(szBuffer)));
    EXPECT_EQ(strFolder, szBuffer);
    LPSTR lpszShared = GetModuleDirectory(nullptr, nullptr, 0);
    EXPECT_EQ(strFolder, lpszShared);
    EXPECT_EQ(lpszShared, GetModuleDirectory(nullptr, nullptr, 0));

    EXPECT_EQ(strFolder + "win.ini", MakeModulePath("win.ini", szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("/etc/x.ini", MakeModulePath("/etc/x.ini", szBuffer, sizeof(szBuffer)));
}

// ---------------------------------------------------------------------------
// File and folder operations

TEST(FileOpsTest, CopyFileWholeEmptyAndRefused) {
    TempFolder tmp;
    std::string strBig(700 * 1024 + 13, '\0');  // several 256 KiB chunks
    std::mt19937 random(7);
    for (char& c : strBig) c = static_cast<char>(random());
    std::string strSource = tmp.Write("big.bin", strBig);

    EXPECT_TRUE(CopyFile(strSource.c_str(), (tmp / "copy.bin").c_str(), FALSE));
    EXPECT_TRUE(strBig == TempFolder::Read(tmp / "copy.bin"));

    std::string strEmpty = tmp.Write("empty", "");
    EXPECT_TRUE(CopyFile(strEmpty.c_str(), (tmp / "empty.copy").c_str(), FALSE));
    EXPECT_TRUE(FileExists((tmp / "empty.copy").c_str()));
    EXPECT_EQ("", TempFolder::Read(tmp / "empty.copy"));

    std::string strTarget = tmp.Write("target", "untouched");
    EXPECT_FALSE(CopyFile(strSource.c_str(), strTarget.c_str(), TRUE));
    EXPECT_EQ("untouched", TempFolder::Read(strTarget));
    EXPECT_TRUE(CopyFile(strEmpty.c_str(), strTarget.c_str(), FALSE));
    EXPECT_EQ("", TempFolder::Read(strTarget));

    EXPECT_FALSE(CopyFile((tmp / "missing").c_str(), (tmp / "out").c_str(), FALSE));
    EXPECT_FALSE(FileExists((tmp / "out").c_str()));
    EXPECT_FALSE(CopyFile(strSource.c_str(), (tmp / "no/folder/out").c_str(), FALSE));
    EXPECT_FALSE(CopyFile(tmp.Path().c_str(), (tmp / "dir.copy").c_str(), FALSE));  // read error
}

TEST(FileOpsTest, CopyFilesWithWildcardsDescendsAndSkipsDotNames) {
    TempFolder tmp;
    tmp.Write("src/a.txt", "A");
    tmp.Write("src/b.log", "B");
    tmp.Write("src/.hidden.txt", "H");
    tmp.Write("src/sub.d/c.txt", "C");
    tmp.Write("src/sub.d/deeper.d/d.txt", "D");

    EXPECT_EQ(0, CopyFiles((tmp / "src/*.*").c_str(), (tmp / "dst/x").c_str(), FALSE, TRUE));
    EXPECT_EQ("A", TempFolder::Read(tmp / "dst/a.txt"));
    EXPECT_EQ("B", TempFolder::Read(tmp / "dst/b.log"));
    EXPECT_EQ("C", TempFolder::Read(tmp / "dst/sub.d/c.txt"));
    EXPECT_EQ("D", TempFolder::Read(tmp / "dst/sub.d/deeper.d/d.txt"));
    EXPECT_FALSE(FileExists((tmp / "dst/.hidden.txt").c_str()));

    EXPECT_EQ(0, CopyFiles((tmp / "src/*.txt").c_str(), (tmp / "only/").c_str(), FALSE, FALSE));
    EXPECT_TRUE(FileExists((tmp / "only/a.txt").c_str()));
    EXPECT_FALSE(FileExists((tmp / "only/b.log").c_str()));
    EXPECT_FALSE(FileExists((tmp / "only/sub.d").c_str()));  // the folder does not match *.txt

    EXPECT_EQ(-1, CopyFiles((tmp / "src/*.none").c_str(), (tmp / "none/").c_str(), FALSE, FALSE));

    // Without wildcards: one file to the named target, folders made on the way.
    EXPECT_EQ(TRUE, CopyFiles((tmp / "src/a.txt").c_str(), (tmp / "one/two/a.bak").c_str(), FALSE,
                              FALSE));
    EXPECT_EQ("A", TempFolder::Read(tmp / "one/two/a.bak"));
    EXPECT_EQ(FALSE,
              CopyFiles((tmp / "src/a.txt").c_str(), (tmp / "one/two/a.bak").c_str(), TRUE, FALSE));
    EXPECT_EQ(0,
              CopyFiles((tmp / "src/a.txt").c_str(), (tmp / "one/two/a.bak").c_str(), FALSE, TRUE));
}

TEST(FileOpsTest, DeleteFilesKeepsFoldersAndOtherNames) {
    TempFolder tmp;
    tmp.Write("d/a.tmp", "");
    tmp.Write("d/b.tmp", "");
    tmp.Write("d/keep.txt", "");
    ASSERT_EQ(0, mkdir((tmp / "d/sub.tmp").c_str(), 0755));

    EXPECT_EQ(0, DeleteFiles((tmp / "d/").c_str(), "*.tmp"));
    EXPECT_FALSE(FileExists((tmp / "d/a.tmp").c_str()));
    EXPECT_FALSE(FileExists((tmp / "d/b.tmp").c_str()));
    EXPECT_TRUE(FileExists((tmp / "d/keep.txt").c_str()));
    EXPECT_TRUE(FileExists((tmp / "d/sub.tmp").c_str()));

    EXPECT_EQ(-1, DeleteFiles((tmp / "d/").c_str(), "*.none"));
}

TEST(FileOpsTest, CreateDirectoryTreeMakesEveryLevel) {
    TempFolder tmp;
    CreateDirectoryTree((tmp.Path() + "\\a\\b\\c").c_str());
    for (const char* lpszLevel : {"a", "a/b", "a/b/c"}) {
        EXPECT_TRUE(S_ISDIR(ModeOf(tmp / lpszLevel))) << lpszLevel;
    }
    CreateDirectoryTree((tmp / "a/b/c/d/").c_str());  // existing levels are fine
    EXPECT_TRUE(S_ISDIR(ModeOf(tmp / "a/b/c/d")));
    CreateDirectoryTree(nullptr);

    {
        CurrentFolder cwd(tmp.Path());
        ASSERT_TRUE(cwd.Moved());
        CreateDirectoryTree("rel//x");
    }
    EXPECT_TRUE(S_ISDIR(ModeOf(tmp / "rel/x")));
    EXPECT_TRUE(FileExists(tmp.Path().c_str()));
    EXPECT_FALSE(FileExists((tmp / "nothing").c_str()));
}
