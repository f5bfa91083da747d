// roved-cli's file-service steps: a small file made in the engine's work
// folder is uploaded to the server's file folder, downloaded back with the
// resumable download job and compared by digest, then deleted on the server.
#pragma once

#include <string>

#include "cli_steps.h"

namespace rovedcli {

// The sample's name in the server's file folder: unique per run, so that
// runs sharing a server never upload, fetch or delete each other's file.
std::string RemoteSampleName(const std::string& work_folder);

bool FileUpload(StepContext& context, std::string* detail);
bool FileDownload(StepContext& context, std::string* detail);
bool FileDelete(StepContext& context, std::string* detail);

}  // namespace rovedcli
