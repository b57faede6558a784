// The launcher of the self-update's end-to-end test copies (never of the
// shipped program, see app/CMakeLists.txt): it runs nothing and records what
// it was asked to run, so a test can check the exact command an update
// would run, and the bytes of the package handed to it.
//
// Every call appends one JSON line to <temporary folder>/launcher-calls.jsonl
// (the temporary folder is TMPDIR, which each test sets per launch):
// {"program", "arguments", "waited", "files"}, where "files" maps every
// argument that names a regular file to the SHA-256 of its bytes (hex), read
// at the moment of the call. run_and_wait answers the integer written in
// <temporary folder>/launcher-exit-code, or 0 without that file.
#pragma once

#include <memory>

#include "update/host.h"

namespace app {

std::unique_ptr<update::Launcher> make_recording_launcher();

}  // namespace app
