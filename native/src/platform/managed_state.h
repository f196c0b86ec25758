#pragma once

#include <any>
#include <mutex>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace quillnest::platform {

// One value per type, shared by every thread of the shell. Values are copied out, so they
// should be cheap handles (a pool handle, say).
class ManagedState {
 public:
  // Stores `value` under its type unless a value of that type is already stored; returns
  // whether it was stored.
  template <class T>
  bool manage(T value) {
    std::lock_guard lock(mutex_);
    return slots_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  template <class T>
  std::optional<T> try_get() const {
    std::lock_guard lock(mutex_);
    auto found = slots_.find(std::type_index(typeid(T)));
    if (found == slots_.end()) return std::nullopt;
    return std::any_cast<T>(found->second);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::any> slots_;
};

}  // namespace quillnest::platform
