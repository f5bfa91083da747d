// Who put each file of the file service's folder in place: the account
// logged in on the uploading connection. Kept in a file beside the folder,
// "<folder>.owners", one line "<account> TAB <name in the folder>" a file,
// so that a restarted server still knows them. A file that no upload put
// there (the server's own pictures) has no owner. Loop thread only.
#pragma once

#include <map>
#include <string>

namespace loopback {

class FileOwners {
public:
    explicit FileOwners(std::string folder);

    // The account that put the file at the path (inside the folder) in
    // place; empty for none.
    std::string Of(const std::string& path);
    // Records the owner of the file at the path (false when it cannot be
    // kept: the file is then nobody's).
    bool Set(const std::string& path, const std::string& account);
    void Forget(const std::string& path);

private:
    // The path's name inside the folder; empty for a path outside it.
    std::string NameOf(const std::string& path) const;
    void Load();
    bool Save() const;

    std::string folder_;
    bool loaded_ = false;
    std::map<std::string, std::string> owners_;  // name in the folder -> account
};

}  // namespace loopback
