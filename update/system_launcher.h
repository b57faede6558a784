// The launcher of the running platform: on Windows the shell's "open" verb
// and a waited-for child process; elsewhere installers cannot run, and every
// start fails with the input/output error, so an update ends as an "ERROR"
// status with nothing installed.
#pragma once

#include <memory>

#include "update/host.h"

namespace update {

std::unique_ptr<Launcher> make_system_launcher();

}  // namespace update
