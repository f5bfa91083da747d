// IX request and answer texts of the named services, over the IX codec.
#include "ix_text.h"

#include <memory>

#include "feature/iximplv2.h"

namespace loopback {
namespace {

// The value buffer: the codec counts value room in 16 bits, so the buffer
// (its NUL included) stays within 65,535 bytes.
constexpr DWORD kValueRoom = 65535;

}  // namespace

bool IxRequest::Open(const std::string& name, const Bytes& body) {
    keys_.clear();
    values_.clear();
    std::vector<char> text(body.begin(), body.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    const DWORD length = static_cast<DWORD>(text.size());
    text.push_back('\0');
    auto ix = std::make_unique<CIXCommon>();
    if (!ix->CreateStructAs(name.c_str(), text.data(), length, length + 1, IX_OPEN_READ,
                            IX_SPEC_REQUEST))
        return false;
    if (!ix->MoveToLine(1)) return false;
    const int n = ix->GetFieldNum();
    std::vector<char> out(kValueRoom);
    for (int i = 0; i < n; ++i) {
        const char* key = ix->GetFieldKeyAt(i);
        if (key == nullptr) continue;
        keys_.emplace_back(key);
        if (ix->GetItemValueByIndex(i, out.data(), static_cast<DWORD>(out.size()), FALSE) ==
            nullptr)
            values_.emplace_back();
        else
            values_.emplace_back(std::string(out.data()));
    }
    return true;
}

std::optional<std::string> IxRequest::Get(const char* key) const {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (strcasecmp(keys_[i].c_str(), key) == 0) return values_[i];
    return std::nullopt;
}

Bytes IxAnswer(const std::string& name, int return_no, const std::string& message,
               const std::vector<std::string>& fields,
               const std::vector<std::vector<std::string>>& rows) {
    // The answer takes the request's option word: field keys in the tag
    // line.
    char request[256];
    CIXCommon req;
    req.CreateStructToNodeWrite(name.c_str(), request, sizeof(request));
    req.ModifyPkgOpt(0x200, 0);
    size_t room = 1024 + message.size();
    for (const auto& row : rows)
        for (const auto& v : row) room += v.size() * 3 + 2;
    std::vector<char> buffer(room);
    CIXCommon ix;
    if (!ix.CreateStructToHostWrite(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                    req.GetSpec(), FALSE))
        return {};
    ix.ModifyOpenMode(IX_OPEN_GROWABLE, 0);
    ix.ModifyPkgOpt(0, 0x400);
    for (const std::string& f : fields) ix.AddField(f.c_str());
    for (const auto& row : rows) {
        for (const std::string& v : row) ix.AddItemValue(v.c_str(), FALSE);
        ix.AddEOL();
    }
    ix.SetReturn(return_no, message.c_str(), static_cast<int>(rows.size()));
    Bytes out(ix.GetBuffer(), ix.GetBuffer() + ix.GetLength());
    out.push_back(0);
    return out;
}

}  // namespace loopback
