// Shared state handed to commands by type.
//
// Start-up registers each shared value once (the database connection);
// commands then declare the types they need and receive a reference. The
// registry owns its values for the life of the process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace bridge {

class StateRegistry {
 public:
  // Takes ownership of `value` as the state of type T. Registering a second
  // value of one type is a programming error: it ends the process with a
  // line on standard error, since a command could otherwise be handed either.
  template <class T>
  T& manage(std::unique_ptr<T> value) {
    T& stored = *value;
    const auto [it, inserted] = values_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(value)));
    if (!inserted) {
      std::fprintf(stderr, "state of type %s is already managed\n", typeid(T).name());
      std::abort();
    }
    return stored;
  }

  // Builds the state of type T in place (for types that cannot move, like
  // the database connection); same rule as manage().
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    return manage(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // The state of type T, or nullptr when none was registered.
  template <class T>
  T* find() const {
    const auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace bridge
