// The start-up hook of the self-update: the prompt flow and the page-driven
// flow, their checks, and the question box.
#pragma once

#include <string>

#include "update/host.h"
#include "update/update_check.h"
#include "update/updater_settings.h"

namespace update {

// Called once when the application starts running, after the window exists.
// With update checks off it does nothing. Prompt flow: starts a prompting
// check on a worker at once and starts another for every `core://update`.
// Page-driven flow: starts a reporting check for every `core://update`, and
// installs the update the last check offered on `core://update-install`.
// Either flow runs one installation at a time: a request while one runs
// starts no second download.
// `host` and `launcher` must live until the process ends; the settings are
// copied.
void start_update_machinery(const UpdaterSettings& settings, Host& host, Launcher& launcher);

// The question box of the prompt flow. The title ends with a space.
std::string prompt_title(const std::string& product_name);
std::string prompt_message(const std::string& product_name, const Update& update);

}  // namespace update
