#pragma once

#include <string>

namespace tavilo {

// Why KWin refused this program `interface`, which a desktop file grants
// under `key`: the file that must grant it, what it must say and where it
// must be.
std::string KdePermissionMissing(const char* interface, const char* key);

}  // namespace tavilo
