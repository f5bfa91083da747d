// The start-up check of an installed configuration pack: each file the
// pack's list names (home/syscfg/packfiles.txt, read from the bundle's
// home.zip, never from the installed copy) is compared with the installed
// one by size and MD5 digest, and one that is missing, is no regular file
// or differs is put back from the archive that holds it, with one log line
// each. A damaged installed file then lasts one start at most, instead of
// every start while the version record is intact.
//
// Files the client itself writes after the install (the user's state, as
// InstallFirstPack keeps it, the settings it rewrites: the server list
// home/syscfg/roved.xml and the trade settings
// home/jycfg/customsetting.plist, and what its upgrade packages installed,
// as their record names it, and the files the user copied in with the
// server tool) are put back only when missing: a difference there is the
// client's or the user's own change.
//
// The check follows no symbolic link: a folder on the way to a pack file
// that is a link (or no folder) is replaced by a real folder before the
// file is put back, and a put-back file gets the mode the install gives.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace shell {

struct PackCheckResult {
    bool listed = false;                // the archive holds a readable list of files
    size_t checked = 0;                 // files compared
    std::vector<std::string> repaired;  // put back ("home/...")
    std::vector<std::string> failed;    // could not be put back
};

// Whether the client itself writes the installed file after the install.
bool IsClientWrittenPackFile(const std::string& relative);

// The record of the files the user copied into the installed pack with the
// server tool, kept as home/syscfg/user-files.txt under the caches folder:
// one path a line ("home/..."). They are the user's from then on.
inline constexpr char kUserFilesRecord[] = "syscfg/user-files.txt";
// Adds the files (full paths under caches + "/home") to the record.
bool RecordUserFiles(const std::string& caches, const std::vector<std::string>& files);
// The files of the record ("home/..."; empty without one).
std::set<std::string> UserFiles(const std::string& caches);

// Checks the pack installed under the caches folder against the list in
// archives[0] (home.zip) and puts back what is missing or damaged from the
// archives given (home.zip, and home2.zip once it is installed); files of
// the list that none of them holds are not looked at. Each line goes to
// log (the system log when unset).
PackCheckResult CheckInstalledPack(const std::string& caches,
                                   const std::vector<std::string>& archives,
                                   const std::function<void(const std::string&)>& log = {});

}  // namespace shell
