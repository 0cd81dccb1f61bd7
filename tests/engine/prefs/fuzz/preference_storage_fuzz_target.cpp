// Fuzz entry: arbitrary bytes as the stored preferences file. The store opens it (or moves
// it aside, kept byte for byte, and starts empty), shows every entry, takes a write and
// saves; a store opened again afterwards must read that write back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/preference_storage.h"

namespace {

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pinata-fuzz-prefs-" + std::to_string(::getpid()));
  return dir;
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::remove_all(Dir());
  std::filesystem::create_directories(Dir());
  const std::filesystem::path file = Dir() / engine::PreferenceStorage::kFileName;
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary).write(original.data(), static_cast<std::streamsize>(original.size()));

  bool saved = false;
  {
    engine::PreferenceStorage store(file, engine::PreferenceStorage::Durability::ProcessCrash);
    // A file moved aside is the player's data: it must be kept exactly as it was.
    std::filesystem::path aside = file;
    aside += ".corrupt-1";
    if (std::filesystem::exists(aside) && Bytes(aside) != original) __builtin_trap();
    for (const std::string& key : store.Keys()) {
      switch (*store.KindOf(key)) {
        case engine::PreferenceStorage::Kind::Int: (void)*store.TryGetInt(key); break;
        case engine::PreferenceStorage::Kind::Float: (void)*store.TryGetFloat(key); break;
        case engine::PreferenceStorage::Kind::Text: (void)store.TryGetString(key)->size(); break;
      }
      (void)store.TryGetUnreadable(key);
    }
    store.SetString("FuzzWritten", "yes");
    saved = store.Save();
  }
  if (saved) {
    engine::PreferenceStorage again(file, engine::PreferenceStorage::Durability::ProcessCrash);
    const std::string* written = again.TryGetString("FuzzWritten");
    if (!written || *written != "yes") __builtin_trap();
  }
  std::filesystem::remove_all(Dir());
  return 0;
}
