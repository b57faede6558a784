/*
 * Turns the server's change notifications into the page event: start_live_view builds the
 * connection keywords once, hands the listener a factory that opens connections with them, and
 * emits each batch to every window; changes_payload always carries the tables and adds "connexion"
 * only for a lost or restored connection.
 */
#include "app/live_view.h"

#include "store/postgres/error_sentence.h"

namespace app {

using store::postgres::Changes;

Json changes_payload(const Changes& changes) {
  Json payload{{"tables", changes.tables}};
  if (changes.kind == Changes::Kind::connection_lost) payload["connexion"] = "perdue";
  if (changes.kind == Changes::Kind::reconnected) payload["connexion"] = "retablie";
  return payload;
}

Result<std::unique_ptr<store::postgres::ChangeListener>> start_live_view(bridge::Runtime& runtime,
                                                                         const store::EngineChoice& choice,
                                                                         const std::optional<std::string>& password) {
  auto keywords = store::connection_keywords(choice, password);
  // The emit callback holds `runtime` by reference, so the runtime must outlive the returned
  // listener.
  auto listener = store::postgres::ChangeListener::start(
      [keywords] { return store::postgres::Connection::open(keywords); },
      [&runtime](const Changes& changes) { runtime.emit_all(kChangesEvent, changes_payload(changes)); });
  if (!listener) return make_error(store::postgres::french_sentence(listener.error()));
  return std::move(listener).value();
}

}  // namespace app
