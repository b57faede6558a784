// Live view: on a shared server, the changes other workstations make reach
// every open page as the event `tamarel://changements`:
//   {tables: ["pieces", ...]}                   these tables changed
//   {connexion: "perdue", tables: []}           the server went away
//   {connexion: "retablie", tables: []}         back: reload everything
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "bridge/runtime.h"
#include "core/result.h"
#include "store/engine_choice.h"
#include "store/postgres/change_listener.h"

namespace app {

inline constexpr const char* kChangesEvent = "tamarel://changements";

// The page event's payload for `changes`.
Json changes_payload(const store::postgres::Changes& changes);

// Listens on `choice`'s server and emits each change to every window of
// `runtime` (from the listener's thread: the runtime hands it over).
// Fails with a French sentence.
Result<std::unique_ptr<store::postgres::ChangeListener>> start_live_view(bridge::Runtime& runtime,
                                                                         const store::EngineChoice& choice,
                                                                         const std::optional<std::string>& password);

}  // namespace app
