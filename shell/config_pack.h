// Installing the configuration pack: the archives home.zip and home2.zip of
// the bundle unpacked under the caches folder as home/, once per client
// version, as the version record home/syscfg/version.plist keeps it.
//
// Archives are extracted safely: every entry must lie under "home/" (no
// absolute names, no ".." or "." parts, no symbolic links or other special
// files), and a damaged or hostile archive installs nothing.
//
// home.zip is extracted into a scratch folder beside home/; the files of the
// installed tree that the archive does not hold are carried over, as is the
// user's state (home/controllercustomsetting.plist and everything under
// home/user), which the archive only seeds when it is absent; the version
// record is written into the new tree; then the new tree is swapped in by
// one rename. A failure leaves the previous tree and record as they were.
//
// home2.zip is extracted into a scratch folder of its own, and each of its
// files is then renamed into the live tree, so that a reader of the tree
// (start-up loads the configuration while the second pack is installed)
// sees a file either whole before or whole after; "UnZip2" is recorded only
// once every file is in place.
#pragma once

#include <sys/types.h>

#include <string>

#include "unzip.h"

namespace shell {

// The modes the install gives the pack's files and folders.
inline constexpr mode_t kPackFileMode = 0600;
inline constexpr mode_t kPackFolderMode = 0700;

// Whether a pack file ("home/...") is of the user's state, which the
// archive only seeds where it is absent.
bool IsPackUserState(const std::string& relative);

// The version record's path under a caches folder.
std::string PackVersionRecordPath(const std::string& caches);

// Whether the version record holds exactly this client version.
bool IsPackCurrent(const std::string& caches, const std::string& version);
// Whether a pack of some version is installed (its record loads).
bool HasInstalledPack(const std::string& caches);
// Whether the record holds "UnZip2" with a non-empty value.
bool IsSecondPackInstalled(const std::string& caches);

// Extracts every entry of a zip archive under a folder (which must exist),
// refusing the whole archive at the first entry that is damaged, lies
// outside "home/", is no regular file or folder, or takes the archive past
// the limits (an entry's size, the total, the number of entries; checked
// before the entry is written). What was extracted before a refusal stays
// in the folder; callers extract into scratch folders. The error text says
// why.
bool ExtractPackArchive(const std::string& archive, const std::string& folder,
                        std::string* error = nullptr, const UnzipLimits& limits = {});

enum class PackResult {
    kCurrent,    // nothing to do: the record is of this version (or UnZip2 is set)
    kInstalled,  // installed and recorded
    kMissing,    // no archive (the second pack is optional)
    kFailed,     // refused or failed; the previous tree is unchanged
};

// Installs home.zip for a client version when the record is not of it.
PackResult InstallFirstPack(const std::string& caches, const std::string& archive,
                            const std::string& version, std::string* error = nullptr);
// Installs home2.zip once per version: when the record exists and holds no
// "UnZip2".
PackResult InstallSecondPack(const std::string& caches, const std::string& archive,
                             std::string* error = nullptr);

}  // namespace shell
