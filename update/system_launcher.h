// The launcher of the running platform: on Windows the shell's "open" verb
// and a waited-for child process; on Linux posix_spawn with the program's
// own argument vector, started in a session of its own, or waited for.
#pragma once

#include <memory>

#include "update/host.h"

namespace update {

std::unique_ptr<Launcher> make_system_launcher();

}  // namespace update
