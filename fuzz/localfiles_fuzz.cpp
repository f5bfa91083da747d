// The client's own files of any content, each read by the code that reads it
// at start-up. The first byte picks the file, the second byte its variant;
// the rest is the content:
//   0  a session configuration file: JSON, XML, INI or plain by the variant,
//      and stored in the enciphered dax form (the content enciphered here,
//      or taken as the enciphered image itself); values are read, one is
//      written, and a fresh load of the written file reads the same value;
//   1  a row of CacheData.db: the answer and time columns hold the content
//      as text, blob or number, and the look-up reads the row;
//   2  the engine's root certificate file, loaded and used to check a
//      signature taken from the content;
//   3  a stored key pair: the content is the key record, enciphered here
//      under the key-store key and kept in the settings store, where the
//      key store reads it back (and replaces what does not verify);
//   4  a keyed archive, read as a record of the expected class and walked;
//   5  the user defaults file, read, changed, written and read again.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "answerstore.h"
#include "archive/keyed_archive.h"
#include "defaults/user_defaults.h"
#include "localcfg_kinds.h"
#include "registry.h"
#include "safevcrt.h"
#include "scratch_folder.h"
#include "security/tblowfish.h"
#include "skepkeystore.h"

namespace {

// The scratch folder, also the library's work folder: the settings store
// (registry files) lives there.
const std::string& Folder() {
    static const bool bSet = [] {
        SetWorkFolder(fuzzscratch::Folder().c_str());
        return true;
    }();
    (void)bSet;
    return fuzzscratch::Folder();
}

void ConfigFile(uint8_t bVariant, const std::string& strContent) {
    static const DWORD kTypes[] = {CfgType_Json, CfgType_XML, CfgType_INI, CfgType_Other};
    const DWORD dwType = kTypes[bVariant & 3];
    const bool bDax = (bVariant & 4) != 0;
    const std::string strPath = Folder() + (bDax ? "settings.dax" : "settings.cfg");
    // The dax form is the content enciphered, unless the variant hands the
    // enciphered image over as it is.
    const std::string strStored = bDax && (bVariant & 8) == 0
                                      ? LocalCfgDaxEncipher(strContent.data(), strContent.size())
                                      : strContent;
    fuzzscratch::WriteFile(strPath, strStored.data(), strStored.size());
    std::string strWritten;
    {
        std::unique_ptr<CLocalCfgBase> cfg(CreateLocalCfg(dwType, strPath.c_str(), FALSE));
        if (!cfg) return;
        char szValue[64];
        static const char* const kPaths[] = {"", "/", "Main", "//Main", "Main/Sub", "a/b/c/d"};
        static const char* const kKeys[] = {"", "Name", "Value", "0"};
        for (const char* lpszPath : kPaths) {
            for (const char* lpszKey : kKeys) {
                cfg->GetString(lpszPath, lpszKey, szValue, sizeof(szValue), -1, 0);
                cfg->GetString(lpszPath, lpszKey, szValue, 5, 1, 0);
                cfg->GetInt(lpszPath, lpszKey, -1, 0);
                cfg->GetCount(lpszPath, lpszKey, 0);
            }
        }
        std::vector<char> text(strContent.size() + 64);
        cfg->GetCfgText(text.data(), (int)text.size());
        cfg->SetString("Fuzz", "Written", "kept", -1, 0);
        if (cfg->GetString("Fuzz", "Written", szValue, sizeof(szValue), -1, 0) != nullptr)
            strWritten = szValue;
        cfg->FlushCfg(TRUE);
    }
    // What was written and read back before the flush reads the same from
    // the file.
    if (strWritten != "kept") return;
    std::unique_ptr<CLocalCfgBase> again(CreateLocalCfg(dwType, strPath.c_str(), TRUE));
    char szValue[64] = "";
    if (again && again->GetString("Fuzz", "Written", szValue, sizeof(szValue), -1, 0) != nullptr &&
        strcmp(szValue, "kept") != 0)
        __builtin_trap();
}

void CacheRow(uint8_t bVariant, const std::string& strContent) {
    const std::string strPath = Folder() + "CacheData.db";
    remove(strPath.c_str());
    remove((strPath + "-wal").c_str());
    remove((strPath + "-shm").c_str());
    CacheKey key = {};
    strcpy(key.szMD5, "0123456789ABCDEF0123456789ABCDEF");
    strcpy(key.szReqNo, "2939");
    {
        CAnswerStore store;
        if (!store.Open(strPath.c_str(), 100, FALSE)) return;
        store.Insert(key, "req", 3);
    }
    // The row as another writer may have left it: each column typed by the
    // variant.
    sqlite3* pDb = nullptr;
    if (sqlite3_open(strPath.c_str(), &pDb) == SQLITE_OK) {
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb,
                               "UPDATE t_defcacheNew SET AnsData=?1, UpdateTime=?2, UsesTimes=?3;",
                               -1, &pStmt, nullptr) == SQLITE_OK) {
            const int nHalf = (int)strContent.size() / 2;
            const std::string strAnswer = strContent.substr(0, nHalf);
            const std::string strTime = strContent.substr(nHalf);
            for (int nColumn = 1; nColumn <= 3; ++nColumn) {
                const std::string& str = nColumn == 1 ? strAnswer : strTime;
                switch ((bVariant >> (2 * (nColumn - 1))) & 3) {
                    case 0:
                        sqlite3_bind_text(pStmt, nColumn, str.data(), (int)str.size(),
                                          SQLITE_TRANSIENT);
                        break;
                    case 1:
                        sqlite3_bind_blob(pStmt, nColumn, str.data(), (int)str.size(),
                                          SQLITE_TRANSIENT);
                        break;
                    case 2:
                        sqlite3_bind_int64(pStmt, nColumn,
                                           (sqlite3_int64)std::hash<std::string>{}(str));
                        break;
                    default:
                        sqlite3_bind_null(pStmt, nColumn);
                        break;
                }
            }
            sqlite3_step(pStmt);
            sqlite3_finalize(pStmt);
        }
        sqlite3_close(pDb);
    }
    CAnswerStore store;
    if (!store.Open(strPath.c_str(), 100, FALSE)) return;
    CachedAnswer answer;
    if (store.Lookup(key, &answer) == 1 && answer.bHasAnswer && answer.strAnswer.empty())
        __builtin_trap();
    // A hit stamps the row and a store replaces its answer.
    store.Store(key, "ans", 3, 1);
    if (store.Lookup(key, &answer) == 1 && answer.strAnswer != "ans") __builtin_trap();
}

void RootCertificate(const std::string& strContent) {
    const std::string strPath = Folder() + "fuzzroot.pfx";
    fuzzscratch::WriteFile(strPath, strContent.data(), strContent.size());
    CSkepKeyStore store;
    if (!store.AppendRootCertFromFile(strPath.c_str())) return;
    static const BYTE kData[] = "the server's public key";
    const size_t nSign = strContent.size() < 512 ? strContent.size() : 512;
    store.VerifyByCert("fuzzroot", kData, sizeof(kData), (const BYTE*)strContent.data(),
                       (DWORD)nSign, 2);
}

void StoredKeyPair(uint8_t bVariant, const std::string& strContent) {
    (void)Folder();
    static const char kStoreName[] = "Fuzzing Co/KeyStore";
    const DWORD dwType = bVariant % 3;
    SKEPLOCALKEY record = {};
    memcpy(&record, strContent.data(),
           strContent.size() < sizeof(record) ? strContent.size() : sizeof(record));
    // The slot the record is stored for, unless the variant keeps the
    // content's own claims.
    if ((bVariant & 4) == 0) {
        record.bValid = 1;
        record.dwKeyType = dwType;
        record.dwKeySize = 0;
    }
    BlowfishContext ctx;
    BlowfishInit(&ctx, (const BYTE*)SKEP_DEFAULT_KEYSTORE_KEY,
                 (int)strlen(SKEP_DEFAULT_KEYSTORE_KEY));
    BlowfishEncrypt(&ctx, (BYTE*)&record, sizeof(record));
    char szValue[64];
    snprintf(szValue, sizeof(szValue), SKEP_LOCALKEY_VALUE, (int)dwType, 0);
    CRegistry registry;
    registry.SetRegistryKey(kStoreName);
    registry.WriteBinary(SKEP_LOCALKEY_SECTION, szValue, &record, (int)sizeof(record));
    CSkepKeyStore store;
    store.SetKeyStoreName(kStoreName);
    std::vector<BYTE> pub(1024), priv(3072);
    store.GetLocalKeyPair(dwType, 0, pub.data(), priv.data());
}

// Reads every value of the dictionary as each kind a record asks for.
void Walk(const platform::Dictionary& dict, int nDepth) {
    platform::KeyedUnarchiver coder(dict);
    for (const char* lpszKey : {"name", "count", "when", "flag", "items", "inner"}) {
        coder.containsValueForKey(lpszKey);
        coder.decodeInt32ForKey(lpszKey);
        coder.decodeInt64ForKey(lpszKey);
        coder.decodeDoubleForKey(lpszKey);
        coder.decodeBoolForKey(lpszKey);
        const platform::Value& v = coder.decodeObjectForKey(lpszKey);
        if (v.IsDictionary() && nDepth < 8) Walk(v.Dict(), nDepth + 1);
    }
}

void KeyedArchive(const std::string& strContent) {
    const std::string strPath = Folder() + "record.archive";
    fuzzscratch::WriteFile(strPath, strContent.data(), strContent.size());
    const std::optional<platform::Dictionary> dict =
        platform::UnarchiveDictionaryFromFile(strPath, "StockRecord");
    if (!dict) return;
    Walk(*dict, 0);
    // What was read archives again and reads back as the same record.
    if (!platform::ArchiveDictionaryToFile(*dict, "StockRecord", strPath)) return;
    const std::optional<platform::Dictionary> again =
        platform::UnarchiveDictionaryFromFile(strPath, "StockRecord");
    if (!again || !(*again == *dict)) __builtin_trap();
}

void Defaults(const std::string& strContent) {
    const std::string strPath = Folder() + "defaults.plist";
    fuzzscratch::WriteFile(strPath, strContent.data(), strContent.size());
    platform::UserDefaults defaults(strPath);
    const platform::Dictionary all = defaults.All();
    defaults.Get("LastAccount");
    defaults.Set("FuzzKey", platform::Value(int64_t(7)));
    if (!defaults.Synchronize()) return;
    platform::UserDefaults again(strPath);
    if (again.Get("FuzzKey").IntegerValue() != 7) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string strContent(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 6) {
        case 0:
            ConfigFile(data[1], strContent);
            break;
        case 1:
            CacheRow(data[1], strContent);
            break;
        case 2:
            RootCertificate(strContent);
            break;
        case 3:
            StoredKeyPair(data[1], strContent);
            break;
        case 4:
            KeyedArchive(strContent);
            break;
        default:
            Defaults(strContent);
            break;
    }
    return 0;
}
