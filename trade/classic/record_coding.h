// How the classic trade records go into keyed archives: lists of records
// and dates.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "archive/keyed_archive.h"

namespace trade {

// Lists of records in archives: an array of the records' dictionaries. On
// reading, entries that are not dictionaries are skipped.
template <class Record>
platform::Value EncodeRecordList(const std::vector<Record>& records) {
    platform::Array array;
    array.reserve(records.size());
    for (const Record& record : records) {
        platform::KeyedArchiver inner;
        record.encodeWithCoder(inner);
        array.emplace_back(inner.TakeDictionary());
    }
    return platform::Value(std::move(array));
}

template <class Record>
std::vector<Record> DecodeRecordList(const platform::Value& value) {
    std::vector<Record> records;
    if (!value.IsArray()) return records;
    for (const platform::Value& element : value.Elements()) {
        if (!element.IsDictionary()) continue;
        platform::KeyedUnarchiver inner(element.Dict());
        records.push_back(Record::initWithCoder(inner));
    }
    return records;
}

// Dates in archives: a number of seconds since 1970, absent when unset.
void EncodeDate(platform::KeyedArchiver& coder, const std::optional<double>& date,
                std::string_view key);
std::optional<double> DecodeDate(const platform::KeyedUnarchiver& coder, std::string_view key);

}  // namespace trade
