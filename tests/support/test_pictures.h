// Where picture tests put the PNGs they make for people to look at: a
// folder beside the test executable, so under the build folder whatever
// folder the test runs in (never the checkout a developer runs it from).
// build/test/tests/pictures/<name>/ for the tests' executables.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The folder for a set of pictures, made when missing.
inline std::string PicturesFolder(const std::string& name) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path folder = exe.parent_path() / "pictures" / name;
    std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace testsupport
