// Whole files and the fixtures under tests/data, read the same way by every
// test: as bytes, an empty text when the file cannot be read.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

inline std::string ReadFile(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#ifdef CLIENT_TEST_DATA
// The path of a fixture, given relative to tests/data (e.g. "xml/config.xml").
inline std::string FixturePath(const std::string& strName) {
    return std::string(CLIENT_TEST_DATA) + "/" + strName;
}

inline std::string ReadFixture(const std::string& strName) {
    return ReadFile(FixturePath(strName));
}
#endif

}  // namespace testsupport
