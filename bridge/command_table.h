// The command table: command names mapped to handlers with declared arguments.
//
// A command is a plain function plus the list of what it takes, in order:
// State<T> (shared state, supplied from the registry by type) or Arg<T>{"key"}
// (read from the call's argument object under that key through FromJson<T>).
// The dispatcher resolves the arguments in declared order and stops at the
// first that cannot be had, with the argument error
//   "invalid args `K` for command `C`: " + reason
// whose reason is "command C missing required key K" when the key is absent,
// and the reader's description otherwise.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/reply.h"
#include "bridge/state_registry.h"
#include "core/json.h"
#include "core/json_writer.h"
#include "core/result.h"

namespace bridge {

// One call as the dispatcher sees it.
struct CommandCall {
  const std::string& name;
  const Json& args;  // the message's keys other than the envelope's
  const StateRegistry& state;
  // How the call may answer later (see Later); null where nobody can wait
  // for a later answer.
  Deferral* deferral = nullptr;
};

// A handler answers with a JSON value or an error text.
using CommandHandler = std::function<Result<Json>(const CommandCall& call)>;

// A handler that answers with JSON text it wrote itself: the long lists,
// written straight from their rows without a document in between.
using WrittenHandler = std::function<Result<core::WrittenJson>(const CommandCall& call)>;

template <class T>
struct State {};

template <class T>
struct Arg {
  std::string key;
};

// Declares that the command answers later: the function receives the call's
// Reply, and what it returns only counts when it is an error.
struct Later {};

// The call's whole argument object, for commands that read their own keys
// (and word their own refusals).
struct AllArgs {};

// Reading a named argument of type T: specialise with
//   static Result<T> read(const Json& value);
template <class T>
struct FromJson;

// "invalid args `K` for command `C`: " + reason.
Error argument_error(const std::string& key, const std::string& command, const std::string& reason);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A command's success value as JSON: JSON values, texts and numbers as they
// are, vectors element by element, records through their to_json (found by
// argument-dependent lookup next to the record type).
template <class T>
Json answer_value(const T& value) {
  if constexpr (std::is_same_v<T, Json> || std::is_convertible_v<T, std::string> || std::is_arithmetic_v<T>) {
    return Json(value);
  } else if constexpr (IsVector<T>::value) {
    Json array = Json::array();
    for (const auto& element : value) array.push_back(answer_value(element));
    return array;
  } else {
    return to_json(value);
  }
}

template <class R>
Result<Json> to_outcome(Result<R> result) {
  if (!result) return make_error(result.error());
  if constexpr (std::is_void_v<R>) {
    return Json(nullptr);
  } else {
    return answer_value(result.value());
  }
}

template <class T>
Result<std::reference_wrapper<T>> resolve(const State<T>&, const CommandCall& call) {
  T* value = call.state.template find<T>();
  if (value == nullptr) return make_error("command `" + call.name + "` needs shared state that was never registered");
  return std::ref(*value);
}

inline Result<std::reference_wrapper<const Json>> resolve(const AllArgs&, const CommandCall& call) {
  return std::cref(call.args);
}

template <class T>
Result<T> resolve(const Arg<T>& arg, const CommandCall& call) {
  const auto it = call.args.find(arg.key);
  if (it == call.args.end()) {
    return argument_error(arg.key, call.name, "command " + call.name + " missing required key " + arg.key);
  }
  Result<T> value = FromJson<T>::read(*it);
  if (!value) return argument_error(arg.key, call.name, value.error());
  return value;
}

inline Result<Reply> resolve(const Later&, const CommandCall& call) {
  if (call.deferral == nullptr) return make_error("command `" + call.name + "` cannot answer later here");
  return call.deferral->take();
}

// Turns a function's Result into the handler's outcome.
struct ToOutcome {
  template <class R>
  Result<Json> operator()(Result<R> result) const {
    return to_outcome(std::move(result));
  }
};
struct AsWritten {
  Result<core::WrittenJson> operator()(Result<core::WrittenJson> result) const { return result; }
};

template <class Out, class Finish, class F, class... Done>
Out call_resolved(const Finish& finish, F& function, const CommandCall&, std::tuple<Done...>& done) {
  return finish(std::apply(function, std::move(done)));
}

template <class Out, class Finish, class F, class... Done, class Declared, class... Rest>
Out call_resolved(const Finish& finish, F& function, const CommandCall& call, std::tuple<Done...>& done,
                  const Declared& declared, const Rest&... rest) {
  auto value = resolve(declared, call);
  if (!value) return make_error(value.error());
  auto more = std::tuple_cat(std::move(done), std::make_tuple(std::move(value).value()));
  return call_resolved<Out>(finish, function, call, more, rest...);
}

}  // namespace detail

class CommandTable {
 public:
  // Registers `handler` under `name`, replacing any handler of that name.
  void add(std::string name, CommandHandler handler) {
    written_.erase(name);
    handlers_[std::move(name)] = std::move(handler);
  }

  // Registers `function` with its declared arguments `declared`; `function`
  // takes the resolved arguments in the same order and returns a Result.
  template <class F, class... Declared>
  void add_function(std::string name, F function, Declared... declared) {
    written_.erase(name);
    add(std::move(name), [function = std::move(function), declared...](const CommandCall& call) mutable {
      std::tuple<> none;
      return detail::call_resolved<Result<Json>>(detail::ToOutcome{}, function, call, none, declared...);
    });
  }

  // Registers `function`, which answers Result<core::WrittenJson>, with its
  // declared arguments, replacing any handler of that name.
  template <class F, class... Declared>
  void add_written_function(std::string name, F function, Declared... declared) {
    handlers_.erase(name);
    written_[std::move(name)] = [function = std::move(function), declared...](const CommandCall& call) mutable {
      std::tuple<> none;
      return detail::call_resolved<Result<core::WrittenJson>>(detail::AsWritten{}, function, call, none,
                                                              declared...);
    };
  }

  // Every command of `other`, replacing those of the same name.
  void include(const CommandTable& other) {
    for (const auto& [name, handler] : other.handlers_) {
      written_.erase(name);
      handlers_[name] = handler;
    }
    for (const auto& [name, handler] : other.written_) {
      handlers_.erase(name);
      written_[name] = handler;
    }
  }

  // Every command of `other`, none of which may be known here already: the
  // catalog's way to assemble the domains' tables. Fails naming the first
  // name declared twice, and then adds nothing.
  Result<void> merge(const CommandTable& other) {
    for (const std::string& name : other.names()) {
      if (contains(name)) return make_error("la commande « " + name + " » est déclarée deux fois");
    }
    include(other);
    return {};
  }

  bool contains(const std::string& name) const { return handlers_.contains(name) || written_.contains(name); }

  // Every name, in alphabetical order.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : handlers_) all.push_back(entry.first);
    for (const auto& entry : written_) all.push_back(entry.first);
    std::sort(all.begin(), all.end());
    return all;
  }

  // The handler of `name` (exact, case-sensitive), or nullptr.
  const CommandHandler* find(const std::string& name) const {
    const auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }

  // The written-text handler of `name`, or nullptr.
  const WrittenHandler* find_written(const std::string& name) const {
    const auto it = written_.find(name);
    return it == written_.end() ? nullptr : &it->second;
  }

  std::size_t size() const { return handlers_.size() + written_.size(); }

 private:
  std::map<std::string, CommandHandler> handlers_;
  std::map<std::string, WrittenHandler> written_;
};

}  // namespace bridge
