/*
 * Looks a key up in the environment first and in a JSON file of the data folder second, and
 * answers empty text when neither has it. The file is read at the first lookup that the
 * environment does not satisfy. Its entries then stay in a module of the runtime, which also
 * remembers the keys already logged.
 */
#include "platform/library_secrets.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace platform {

namespace {

constexpr std::size_t kMaxSecretsFileBytes = 16 * 1024;
constexpr const char* kSecretsFile = "secrets.json";

struct SecretsState {
  std::optional<std::map<std::string, std::string>> file;  // read once per run
  std::set<std::string> announced;
};

const std::map<std::string, std::string>& FileSecrets() {
  auto& s = engine::Runtime::Current().Module<SecretsState>();
  if (s.file) return *s.file;
  // The empty map is stored before any step that can fail, so a missing or bad file is neither
  // read nor warned about again in this run.
  s.file.emplace();
  const auto& dir = engine::Runtime::Current().DataDir();
  if (dir.empty()) return *s.file;
  std::ifstream in(dir / kSecretsFile, std::ios::binary);
  if (!in) return *s.file;
  // One byte over the limit is enough to tell a file that is too long from one of exactly 16384
  // bytes, without reading the rest.
  std::string text(kMaxSecretsFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  engine::Json j;
  if (text.size() > kMaxSecretsFileBytes || !engine::ParseJsonSafely(text, j, kMaxSecretsFileBytes, 4) ||
      !j.is_object()) {
    engine::Log::Warning(std::string("GkCore: ") + kSecretsFile + " in the data folder is not a small JSON object; ignored");
    return *s.file;
  }
  // Entries that are not text are passed over without a log line, so a number under a key leaves
  // that key unset.
  for (auto& [k, v] : j.items())
    if (v.is_string()) (*s.file)[k] = v.get<std::string>();
  return *s.file;
}

}  // namespace

// Each capital after the first character gets its own underscore, so runs of capitals are split:
// "unitID" gives PINATA_UNIT_I_D.
std::string LibrarySecrets::EnvironmentName(std::string_view key) {
  std::string out = "PINATA_";
  for (std::size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (std::isupper(c) && i > 0) out.push_back('_');
    out.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

std::string LibrarySecrets::Get(std::string_view key) {
  std::string value;
  std::string where = "unset";
  // A variable that is set but empty counts as unset, and the file is asked next.
  if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env) {
    value = env;
    where = "set (environment)";
  } else {
    const auto& file = FileSecrets();
    if (auto it = file.find(std::string(key)); it != file.end() && !it->second.empty()) {
      value = it->second;
      where = std::string("set (") + kSecretsFile + ")";
    }
  }
  auto& s = engine::Runtime::Current().Module<SecretsState>();
  // insert reports true only for a key not seen before in this runtime. Only `where` goes into the
  // line; `value` must stay out of it.
  if (s.announced.insert(std::string(key)).second) engine::Log::Info("GkCore: " + std::string(key) + " " + where);
  return value;
}

}  // namespace platform
