// One-shot callbacks by text key: callers waiting for the same thing (a texture being
// downloaded) register under its key, and the first answer calls them all once.
//   cache.AddCallback(url, Action<Texture*>(this, &Card::OnTexture));
//   if (!cache.Call(url, texture)) ...;  // nobody was waiting
// An equal callback is added once per key. If a callback throws, the exception goes to the
// caller and the key stays. A callback added to a key while that key is being called waits
// for the next Call. Main thread only; no lock.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/utils/action.h"

namespace foundation {

template <class T>
class CallbackCache {
 public:
  using Callback = Action<T>;

  void AddCallback(const std::string& key, Callback callback) {
    auto& list = callbacks[key];
    if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(std::move(callback));
  }

  // False when nobody waits on `key`; otherwise calls each callback in order, drops the key.
  bool Call(const std::string& key, T arg) {
    auto it = callbacks.find(key);
    if (it == callbacks.end()) return false;
    // A callback may add to this key or others: work on the list as it was, and keep a
    // callback added meanwhile for the next answer instead of dropping it with the key.
    std::vector<Callback> list = it->second;
    for (auto& cb : list) cb(arg);
    it = callbacks.find(key);
    if (it == callbacks.end()) return true;
    auto& now = it->second;
    now.erase(std::remove_if(now.begin(), now.end(),
                             [&](const Callback& c) { return std::find(list.begin(), list.end(), c) != list.end(); }),
              now.end());
    if (now.empty()) callbacks.erase(it);
    return true;
  }

  [[nodiscard]] bool DoesCallersExist(const std::string& key) const { return callbacks.count(key) > 0; }
  void RemoveAll(const std::string& key) { callbacks.erase(key); }

 private:
  std::map<std::string, std::vector<Callback>> callbacks;
};

}  // namespace foundation
