// Installing a downloaded upgrade package inside the client's folders.
//
// Package names, install folders and archive entry names come from the
// version server: each is checked to stay inside the folder it is meant for
// before any file is written or deleted, and a package is unpacked into a
// scratch folder first, so that a damaged archive leaves the installed files
// as they were.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace zav {
namespace mobile {
namespace upgrade {

// The package's local file name: the title and extension of the file name
// or URL, without its folders ('/' or '\'). Empty when that is no plain file
// name (empty, "." or "..", or holding a wildcard), so that it can neither
// name another folder nor match other files.
std::string LocalFileName(const char* lpszFileName);

// The install folder under the home folder ("<home><path>/"), or empty when
// the path leaves it (absolute, or with a ".." component).
std::string InstallFolder(const std::string& strHome, const char* lpszUnzipPath);

// Lower-case hex MD5 of the whole file; empty when it cannot be read.
std::string FileMD5Hex(const std::string& strPath);

// Unpacks the zip file into a scratch folder in strScratchParent, then moves
// every file into strTarget (created when missing), replacing files of the
// same names. False, with strTarget untouched, when the archive cannot be
// read whole (damaged, an absolute or ".." entry name) or a file cannot take
// its place.
// The paths of the files put in place are added to *pPlaced when given.
bool UnpackInto(const std::string& strZip, const std::string& strTarget,
                const std::string& strScratchParent, std::vector<std::string>* pPlaced = nullptr);

// Replaces strTarget + strName with a copy of the package file (written
// beside it and renamed into place). False when it cannot be written.
bool CopyInto(const std::string& strFile, const std::string& strTarget, const std::string& strName);

// The record of the files upgrades put under the home folder, kept in it as
// syscfg/upgraded-files.txt: one path a line, relative to the folder above
// home ("home/config/..."). The start-up check of the installed
// configuration pack leaves these files as the upgrades made them.
inline constexpr char kUpgradedFilesRecord[] = "syscfg/upgraded-files.txt";
// Adds the files (full paths under strHome, the home folder) to the record.
bool RecordUpgradedFiles(const std::string& strHome, const std::vector<std::string>& files);
// The files of the record (empty without one).
std::set<std::string> UpgradedFiles(const std::string& strHome);

// The same for any record of files kept in the home folder under the
// relative name (upgrades keep kUpgradedFilesRecord): one path a line,
// relative to the folder above home; paths outside the home are left out.
bool RecordFiles(const std::string& strHome, const char* lpszRecord,
                 const std::vector<std::string>& files);
std::set<std::string> RecordedFiles(const std::string& strHome, const char* lpszRecord);

}  // namespace upgrade
}  // namespace mobile
}  // namespace zav
