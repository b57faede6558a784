// The shipped program: the system's launcher (see launcher_choice.h).
#include "app/launcher_choice.h"

namespace app {

std::function<std::unique_ptr<update::Launcher>()> chosen_launcher() { return {}; }

}  // namespace app
