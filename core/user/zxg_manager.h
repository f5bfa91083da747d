// The self-selected list: the user's ordered list of securities (at most
// 300), stored whole in zxg_local.plist in the documents folder after every
// change, with one observer told of each stored change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "value.h"

namespace core {

// Two entries are the same security when "ZQCODE" is equal and the integer
// values of "ZQSETCODE" are equal. "TARGET" (the quote route) does not
// count: the screens that add a security carry it differently, and one
// security must not be listed twice.
bool IsSameSecurity(const platform::Value& a, const platform::Value& b);

class ZAVZXGChangeProtocol {
public:
    virtual ~ZAVZXGChangeProtocol() = default;
    virtual void zxgChange(const platform::Array& list) = 0;
};

class ZAVZXGProtocol {
public:
    virtual ~ZAVZXGProtocol() = default;
    virtual void SetNotify(std::shared_ptr<ZAVZXGChangeProtocol> notify) = 0;
    virtual const platform::Array& GetAllZXG() const = 0;
    virtual bool AddZXG(const platform::Value& entry) = 0;
    virtual bool DelZXG(const platform::Value& entry) = 0;
    virtual bool IsInZXG(const platform::Value& entry) const = 0;
    virtual bool ReplaceZXG(const platform::Array& list) = 0;
    virtual bool IsInZXG2(std::string_view code, int64_t setcode) const = 0;
};

class ZAVZXGMgr : public ZAVZXGProtocol {
public:
    static constexpr size_t kMaxEntries = 300;

    // Loads the stored list, else the pack's seed list, else the built-in
    // list (and stores the latter two when not empty).
    ZAVZXGMgr();

    void SetNotify(std::shared_ptr<ZAVZXGChangeProtocol> notify) override;
    const platform::Array& GetAllZXG() const override { return m_array; }
    // Puts a new security at the front; false when its "ZQCODE" is no
    // non-empty text, it is there already, the list is full or the list
    // could not be stored (then nothing changed).
    bool AddZXG(const platform::Value& entry) override;
    // Removes the first entry of that security; false when there is none
    // or the list could not be stored (then nothing changed).
    bool DelZXG(const platform::Value& entry) override;
    bool IsInZXG(const platform::Value& entry) const override;
    // Takes the given list (at most 300 entries) as it is; false when it is
    // too long or could not be stored (then nothing changed).
    bool ReplaceZXG(const platform::Array& list) override;
    // Whether the code is in the list in that market (-1: any market).
    bool IsInZXG2(std::string_view code, int64_t setcode) const override;

    // The built-in list of a first start.
    static platform::Array BuiltInList();

private:
    // Stores the list; on failure puts the previous list back and logs.
    bool StoreOrRollBack(platform::Array previous, const char* pszWhat);

    platform::Array m_array;
    std::shared_ptr<ZAVZXGChangeProtocol> m_notify;
};

// Stores an array of entries to a property-list file atomically.
bool StoreEntryList(const std::string& path, const platform::Array& list);
// Reads an array of entries; nothing when missing, unreadable or no array.
std::optional<platform::Array> ReadEntryList(const std::string& path);

}  // namespace core
