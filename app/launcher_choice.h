// Which launcher the program hands to the updater, chosen when the program is
// linked: the shipped program links system_launcher_choice.cpp (the system's
// own launcher), the self-update's end-to-end test copies link
// recording_launcher_choice.cpp. main.cpp is then compiled once for all of
// them.
#pragma once

#include <functional>
#include <memory>

#include "update/host.h"

namespace app {

// The launcher factory for app::BuildInputs::make_launcher, or an empty
// function for the system's launcher.
std::function<std::unique_ptr<update::Launcher>()> chosen_launcher();

}  // namespace app
