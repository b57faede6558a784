// The launcher of the running platform: on Windows the shell's "open" verb
// and a waited-for child process; on Linux posix_spawn with the program's
// own argument vector, started in a session of its own, or waited for.
//
// On Windows a program named without a folder ("schtasks", "msiexec.exe") is
// taken from the system folder, never found through the search path; the
// arguments of run_and_wait are quoted so the child reads each one back
// unchanged (quote_argument); the parameters of start are joined as they are.
#pragma once

#include <memory>

#include "update/host.h"

namespace update {

std::unique_ptr<Launcher> make_system_launcher();

}  // namespace update
