// Keyed archives: a record written as named values into a property list
// (binary by default) and read back by the same names.
//
// A record codes itself into a dictionary (encodeWithCoder) and out of one
// (initWithCoder); the archive file is a property list
//   {"$archiver": "KeyedArchive", "$version": 1, "$class": <record class>,
//    "$top": <the record's dictionary>}
// Reading names the class it expects and gets nothing for an archive of
// another class, a damaged file or one that is no archive: no class is ever
// made from what the file says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plist/property_list.h"
#include "value/value.h"

namespace platform {

class KeyedArchiver {
public:
    void encodeObject(const Value& value, std::string_view key) { m_dict.Set(key, value); }
    void encodeInt32(int32_t value, std::string_view key) { m_dict.Set(key, int64_t(value)); }
    void encodeInt64(int64_t value, std::string_view key) { m_dict.Set(key, value); }
    void encodeDouble(double value, std::string_view key) { m_dict.Set(key, value); }
    void encodeBool(bool value, std::string_view key) { m_dict.Set(key, value); }
    // A record inside the record, by its own coding.
    template <class Record>
    void encodeRecord(const Record& record, std::string_view key) {
        KeyedArchiver inner;
        record.encodeWithCoder(inner);
        m_dict.Set(key, Value(inner.TakeDictionary()));
    }

    const Dictionary& dictionary() const { return m_dict; }
    Dictionary TakeDictionary() { return std::move(m_dict); }

private:
    Dictionary m_dict;
};

class KeyedUnarchiver {
public:
    explicit KeyedUnarchiver(const Dictionary& dict) : m_dict(dict) {}

    bool containsValueForKey(std::string_view key) const { return m_dict.Contains(key); }
    // Null when missing.
    const Value& decodeObjectForKey(std::string_view key) const { return m_dict[key]; }
    // Numbers read as numbers do (0 when missing); a 32-bit read keeps the
    // low 32 bits of a larger stored number.
    int32_t decodeInt32ForKey(std::string_view key) const { return m_dict[key].IntValue(); }
    int64_t decodeInt64ForKey(std::string_view key) const { return m_dict[key].IntegerValue(); }
    double decodeDoubleForKey(std::string_view key) const { return m_dict[key].DoubleValue(); }
    bool decodeBoolForKey(std::string_view key) const { return m_dict[key].BoolValue(); }
    template <class Record>
    std::optional<Record> decodeRecordForKey(std::string_view key) const {
        const Value& v = m_dict[key];
        if (!v.IsDictionary()) return std::nullopt;
        KeyedUnarchiver inner(v.Dict());
        return Record::initWithCoder(inner);
    }

private:
    const Dictionary& m_dict;
};

// The archive of a record's dictionary, and the dictionary of an archive of
// the class (nothing otherwise).
std::optional<std::string> ArchiveDictionary(const Dictionary& record, std::string_view className,
                                             PlistFormat format = PlistFormat::kBinary);
std::optional<Dictionary> UnarchiveDictionary(std::string_view bytes, std::string_view className);
// Files are written atomically: the old archive or the new one, never a mix.
bool ArchiveDictionaryToFile(const Dictionary& record, std::string_view className,
                             const std::string& path, PlistFormat format = PlistFormat::kBinary);
std::optional<Dictionary> UnarchiveDictionaryFromFile(const std::string& path,
                                                      std::string_view className);

// Records that code themselves:
//   void encodeWithCoder(KeyedArchiver&) const;
//   static Record initWithCoder(const KeyedUnarchiver&);
template <class Record>
bool ArchiveRootObjectToFile(const Record& record, std::string_view className,
                             const std::string& path, PlistFormat format = PlistFormat::kBinary) {
    KeyedArchiver coder;
    record.encodeWithCoder(coder);
    return ArchiveDictionaryToFile(coder.dictionary(), className, path, format);
}

template <class Record>
std::optional<Record> UnarchiveObjectWithFile(const std::string& path, std::string_view className) {
    std::optional<Dictionary> dict = UnarchiveDictionaryFromFile(path, className);
    if (!dict) return std::nullopt;
    KeyedUnarchiver coder(*dict);
    return Record::initWithCoder(coder);
}

}  // namespace platform
