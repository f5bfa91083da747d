// The one-account user's head photo: fetched with "PUL:get_user_image" when
// no photo is cached yet, stored as home/tmp/<one-account id>.png under the
// caches folder; and the sizes on disk that the settings page shows for
// that folder.
//
// The one-account id names the file only when it is 1 to 64 characters of
// letters, digits, "_" and "-": any other id (one with "/" or "..", an
// empty one) names no path, and nothing is requested or written. The id is
// taken when the photo is requested, so the photo is stored under the user
// it was asked for even when the id changes before the answer. Only PNG
// images are stored: other bytes write nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service_context.h"
#include "session_call_param.h"

namespace shell {

class HeadPhoto : public virtual platform::Object {
public:
    HeadPhoto(ServiceContext context, ServiceUi ui);

    void downloadHeadPhoto();
    // The answer; the option holds the one-account id of the request.
    void OnDownLoadReceive(const platform::Value& answer, const platform::Value& option);

    // The cached photo's path for a one-account id; nothing for an id that
    // cannot name a file.
    static std::optional<std::string> PhotoPath(const std::string& zavID);
    static bool ValidUserId(const std::string& zavID);
    // Sizes on disk: a file's size (0 when nothing is there); the total of
    // every regular file below a folder at any depth (0 for nothing there
    // or for a regular file).
    static int64_t fileSizeAtPath(const std::string& path);
    static float folderSizeAtPath(const std::string& path);

private:
    ServiceContext m_context;
    ServiceUi m_ui;
};

}  // namespace shell
