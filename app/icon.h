// The application's icon, drawn in code: a teal rounded square with a white
// "T" over a gold bar. One drawing serves every size, so the window icon and
// the executable's icon images always match.
#pragma once

#include "shell/platform.h"

namespace app {

// Draws the icon `size` pixels square as RGBA (rows top to bottom, straight
// alpha). `size` must be positive; the window uses 32 (4096 bytes).
shell::Icon draw_app_icon(int size);

}  // namespace app
