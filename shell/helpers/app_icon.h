// The application's icon as the shares and the social logins send it.
#pragma once

#include "value/value.h"

namespace shell {

// The bundle's "icon.png" as PNG bytes (empty when the bundle has none).
platform::Data AppIconPng();

}  // namespace shell
