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
// as their record names it) are put back only when missing: a difference
// there is the client's own change.
#pragma once

#include <functional>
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

// Checks the pack installed under the caches folder against the list in
// archives[0] (home.zip) and puts back what is missing or damaged from the
// archives given (home.zip, and home2.zip once it is installed); files of
// the list that none of them holds are not looked at. Each line goes to
// log (the system log when unset).
PackCheckResult CheckInstalledPack(const std::string& caches,
                                   const std::vector<std::string>& archives,
                                   const std::function<void(const std::string&)>& log = {});

}  // namespace shell
