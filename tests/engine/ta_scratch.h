// Helpers of the engine shell tests: a scratch folder removed with its
// contents at the end of the test, and whole-file reading.
#pragma once

#include <string>

#include "fixture.h"
#include "temp_folder.h"

// The shared scratch folder, with the folder form the engine joins names to.
class TAScratchFolder : public TempFolder {
public:
    // The folder with a final '/', as the engine joins names to folders.
    std::string Folder() const { return Path() + "/"; }
};

inline std::string TAReadFile(const std::string& strPath) { return testsupport::ReadFile(strPath); }
