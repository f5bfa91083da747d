// The INET server's version service: the packages a test offers.
//   "VersionAdm2:QueryUpgradeInfo"  an IX request (DeviceName, ClientVer,
//        ModuleInfo "name,md5;...", GetFrame, ClientType, NetType): an IX
//        answer with one row per offered package whose digest differs from
//        the one the client reports in ModuleInfo
//   9911 (raw)  tag (16), file name (32), u32 offset, u16 length, the file
//        record the client holds (20): the file record (u32 size, MD5
//        digest), u16 range length, the range's bytes
// Faults: an error return for the query, an error answer for ranges from a
// given offset on, a range length announced longer or shorter than what
// follows, and range answers too short for their head.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/bytes.h"
#include "loopback/inet.h"

namespace loopback {

struct UpgradeOffer {
    std::string name;        // PKGName
    std::string file_name;   // PKGFileName: the raw file's name, or an http:// URL
    std::string unzip_path;  // UnZipPath
    std::string md5;         // PKGMD5 as offered (empty: the digest of bytes)
    Bytes bytes;             // what 9911 serves under file_name
    int up_type = 1;
    int unzip = 1;
    int url_type = 0;
    int pkg_type = 1;
    int version_st = 0;
    int size = -1;  // PKGSize (-1: the size of bytes)
};

struct UpgradeFaults {
    int32_t query_error = 0;        // non-zero: the query's return number
    std::string query_message;      // and its message
    int64_t fail_ranges_from = -1;  // ranges at or past this offset fail
    int32_t range_length_skew = 0;  // added to the announced range length
    bool short_answer = false;      // range answers of 10 bytes
};

class UpgradeService {
public:
    void Register(InetServer& server);
    void SetOffers(std::vector<UpgradeOffer> offers);
    void SetFaults(const UpgradeFaults& faults);
    // What clients asked: the last ModuleInfo, the queries and the range
    // offsets in order.
    std::string last_module_info();
    int queries();
    std::vector<uint32_t> range_offsets();

private:
    ServiceResult Query(const ServiceCall& call);
    ServiceResult Range(const Bytes& body);

    std::mutex mu_;
    std::vector<UpgradeOffer> offers_;
    UpgradeFaults faults_;
    std::string module_info_;
    int queries_ = 0;
    std::vector<uint32_t> offsets_;
};

}  // namespace loopback
