#include "file_owners.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace loopback {
namespace {

// A text a line of the file keeps as it is.
bool Keepable(const std::string& text) {
    return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
}

}  // namespace

FileOwners::FileOwners(std::string folder) : folder_(std::move(folder)) {}

std::string FileOwners::NameOf(const std::string& path) const {
    const std::string prefix = folder_ + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : std::string();
}

void FileOwners::Load() {
    if (loaded_) return;
    loaded_ = true;
    std::ifstream in(folder_ + ".owners");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        owners_[line.substr(tab + 1)] = line.substr(0, tab);
    }
}

bool FileOwners::Save() const {
    std::string text;
    for (const auto& [name, account] : owners_) text += account + "\t" + name + "\n";
    // Written beside it and renamed over it: a reader sees the old list or
    // the new one. The owners are the server's own record: 0600.
    const std::string file = folder_ + ".owners";
    const std::string temporary = file + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string FileOwners::Of(const std::string& path) {
    Load();
    auto it = owners_.find(NameOf(path));
    return it != owners_.end() ? it->second : std::string();
}

bool FileOwners::Set(const std::string& path, const std::string& account) {
    Load();
    const std::string name = NameOf(path);
    if (!Keepable(name) || !Keepable(account)) {
        Forget(path);
        return false;
    }
    owners_[name] = account;
    return Save();
}

void FileOwners::Forget(const std::string& path) {
    Load();
    if (owners_.erase(NameOf(path)) != 0) Save();
}

}  // namespace loopback
