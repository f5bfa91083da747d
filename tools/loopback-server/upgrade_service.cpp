// The version service: the upgrade query answered as an IX dataset, and
// package ranges by raw command 9911.
#include "loopback/upgrade.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "loopback/hex_text.h"
#include "loopback/ix_text_codec.h"

namespace loopback {
namespace {

constexpr uint16_t kFnPackageRange = 9911;
constexpr size_t kRangeRequestSize = 74;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
}

// The answer's option word: version 2, an answer, field keys in the tag
// line.
constexpr uint32_t kAnswerSpec = 0x222;

void Md5(const Bytes& data, uint8_t digest[16]) {
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

void UpgradeService::Register(InetServer& server) {
    server.AddService("VersionAdm2:QueryUpgradeInfo", OpenAccess("the server's upgrade offers"),
                      [this](const ServiceCall& call) { return Query(call); });
    server.AddRaw(kFnPackageRange, OpenAccess("the server's upgrade packages"),
                  [this](const RawCall& c) { return Range(c.body); });
}

void UpgradeService::SetOffers(std::vector<UpgradeOffer> offers) {
    std::lock_guard<std::mutex> lock(mu_);
    offers_ = std::move(offers);
}

void UpgradeService::SetFaults(const UpgradeFaults& faults) {
    std::lock_guard<std::mutex> lock(mu_);
    faults_ = faults;
}

std::string UpgradeService::last_module_info() {
    std::lock_guard<std::mutex> lock(mu_);
    return module_info_;
}

int UpgradeService::queries() {
    std::lock_guard<std::mutex> lock(mu_);
    return queries_;
}

std::vector<uint32_t> UpgradeService::range_offsets() {
    std::lock_guard<std::mutex> lock(mu_);
    return offsets_;
}

ServiceResult UpgradeService::Query(const ServiceCall& call) {
    std::lock_guard<std::mutex> lock(mu_);
    ++queries_;
    const auto req = ixtext::ParseDataset(
        std::string_view(reinterpret_cast<const char*>(call.body.data()), call.body.size()));
    module_info_ = req ? req->ByKey(0, "ModuleInfo").value_or("") : std::string();
    // What the client holds: "name,md5;" items.
    std::map<std::string, std::string> held;
    for (const std::string& item : Split(module_info_, ";")) {
        const size_t comma = item.find(',');
        if (comma != std::string::npos) held[item.substr(0, comma)] = item.substr(comma + 1);
    }
    static const std::vector<std::string> kKeys = {
        "PKGType", "PKGName",        "PKGFileName", "PKGMD5", "UnZipPath", "PKGSize",
        "UpType",  "LastestVersion", "URLType",     "UNZip",  "VersionST"};
    std::vector<std::vector<std::string>> rows;
    for (const UpgradeOffer& offer : offers_) {
        uint8_t digest[16];
        Md5(offer.bytes, digest);
        const std::string md5 = offer.md5.empty() ? HexText(digest, 16) : offer.md5;
        const auto have = held.find(offer.name);
        if (have != held.end() && SameText(have->second, md5)) continue;
        const int size = offer.size >= 0 ? offer.size : static_cast<int>(offer.bytes.size());
        rows.push_back({std::to_string(offer.pkg_type), offer.name, offer.file_name, md5,
                        offer.unzip_path, std::to_string(size), std::to_string(offer.up_type),
                        "0X10", std::to_string(offer.url_type), std::to_string(offer.unzip),
                        std::to_string(offer.version_st)});
    }
    ServiceResult result;
    const int32_t code = faults_.query_error;
    const std::string text = ixtext::WriteAnswer(
        kAnswerSpec, call.name, code, code != 0 ? faults_.query_message : "",
        ixtext::KeyedColumns(kKeys), code != 0 ? std::vector<std::vector<std::string>>{} : rows);
    result.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return result;
}

ServiceResult UpgradeService::Range(const Bytes& body) {
    ServiceResult result;
    if (body.size() != kRangeRequestSize) {
        result.error = -2;
        result.error_text = "range request of a wrong length";
        return result;
    }
    ByteReader r(body.data() + 48, 6);
    uint32_t offset = 0;
    uint16_t length = 0;
    r.U32(&offset);
    r.U16(&length);
    const std::string name(reinterpret_cast<const char*>(body.data()) + 16,
                           strnlen(reinterpret_cast<const char*>(body.data()) + 16, 32));
    std::lock_guard<std::mutex> lock(mu_);
    offsets_.push_back(offset);
    const UpgradeOffer* offer = nullptr;
    for (const UpgradeOffer& o : offers_)
        if (o.url_type != 2 && o.file_name.substr(0, 31) == name) offer = &o;
    if (offer == nullptr) {
        result.error = -3;
        result.error_text = "no such package: " + name;
        return result;
    }
    if (faults_.fail_ranges_from >= 0 && offset >= faults_.fail_ranges_from) {
        result.error = -4;
        result.error_text = "range refused";
        return result;
    }
    const size_t size = offer->bytes.size();
    const size_t first = offset < size ? offset : size;
    const size_t n = std::min<size_t>(length, size - first);
    Bytes out;
    ByteWriter w(out);
    w.U32(static_cast<uint32_t>(size));
    uint8_t digest[16];
    Md5(offer->bytes, digest);
    w.Raw(digest, 16);
    w.U16(static_cast<uint32_t>(static_cast<int64_t>(n) + faults_.range_length_skew));
    w.Raw(offer->bytes.data() + first, n);
    if (faults_.short_answer) out.resize(10);
    result.fragments.push_back(Fragment{{}, std::move(out)});
    return result;
}

}  // namespace loopback
