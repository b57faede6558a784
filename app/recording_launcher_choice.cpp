// The self-update's end-to-end test copies: a launcher that records what it
// is asked to run and runs nothing (see launcher_choice.h).
#include "app/launcher_choice.h"
#include "app/recording_launcher.h"

namespace app {

std::function<std::unique_ptr<update::Launcher>()> chosen_launcher() { return &app::make_recording_launcher; }

}  // namespace app
