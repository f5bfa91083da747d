// Reads a machine-readable code from one grey camera frame with zbar. The
// scanner on the camera's code output reads QR codes alone and only inside
// its rect of interest; the other scanner reads every kind zbar reads by
// default but Interleaved 2 of 5 (and SQ Code, whose decoder leaks),
// anywhere in the frame. The text is handed on as data: nothing here opens
// or runs it.
#pragma once

#include <optional>
#include <string>

#include "ui/camera_feed.h"

namespace settings {

// A camera frame as the camera seam gives it.
using GreyFrame = ui::GreyPicture;

// A part of the frame in frame pixels.
struct FrameRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class CodeKinds {
    kQrOnly,
    kDefaultButInterleaved25,
};

// The first code's text; none when no code is read, or its bytes are not
// UTF-8 (the scanners then tell the user the code is not valid).
struct CodeReading {
    bool found = false;
    std::optional<std::string> text;
};
CodeReading ReadCode(const GreyFrame& frame, CodeKinds kinds,
                     std::optional<FrameRegion> region = std::nullopt);

}  // namespace settings
