#include "archive/keyed_archive.h"

namespace platform {

namespace {

constexpr char kArchiverName[] = "KeyedArchive";
constexpr int64_t kArchiveVersion = 1;

Value Wrap(const Dictionary& record, std::string_view className) {
    return Dictionary{{"$archiver", kArchiverName},
                      {"$version", kArchiveVersion},
                      {"$class", std::string(className)},
                      {"$top", record}};
}

std::optional<Dictionary> Unwrap(const std::optional<Value>& archive, std::string_view className) {
    if (!archive || !archive->IsDictionary()) return std::nullopt;
    const Value& v = *archive;
    if (v["$archiver"].String() != kArchiverName || v["$version"].IntegerValue() != kArchiveVersion)
        return std::nullopt;
    if (!v["$class"].IsString() || v["$class"].String() != className) return std::nullopt;
    if (!v["$top"].IsDictionary()) return std::nullopt;
    return v["$top"].Dict();
}

}  // namespace

std::optional<std::string> ArchiveDictionary(const Dictionary& record, std::string_view className,
                                             PlistFormat format) {
    return WritePropertyList(Wrap(record, className), format);
}

std::optional<Dictionary> UnarchiveDictionary(std::string_view bytes, std::string_view className) {
    return Unwrap(ReadPropertyList(bytes), className);
}

bool ArchiveDictionaryToFile(const Dictionary& record, std::string_view className,
                             const std::string& path, PlistFormat format) {
    return WritePropertyListFile(path, Wrap(record, className), format);
}

std::optional<Dictionary> UnarchiveDictionaryFromFile(const std::string& path,
                                                      std::string_view className) {
    return Unwrap(ReadPropertyListFile(path), className);
}

}  // namespace platform
