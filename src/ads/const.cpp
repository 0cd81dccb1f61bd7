#include "ads/const.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace ads {

namespace {
struct AdsSettingsModule {
  std::string serverHost;
  std::filesystem::path caFile;
};
AdsSettingsModule& Settings() { return engine::Runtime::Current().Module<AdsSettingsModule>(); }

// Letters, digits, dots, dashes, an optional ":port", or a bracketed IPv6 address: nothing
// that could change the path, the user part or the scheme of the address.
bool PlainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return false;
  return true;
}
}  // namespace

std::string Const::SERVER_URL() {
  const std::string& host = Settings().serverHost;
  if (host.empty()) return {};
  if (!PlainHost(host)) {
    engine::Log::Error("AdsManagerInfo: the switching-state host setting is not a plain host name");
    return {};
  }
  return "https://" + host + SERVER_PATH;
}

RemoteSwitches& Const::Switches() { return engine::Runtime::Current().Module<RemoteSwitches>(); }

void AdsSettings::SetServerHost(std::string host) { Settings().serverHost = std::move(host); }
const std::string& AdsSettings::ServerHost() { return Settings().serverHost; }
void AdsSettings::SetCaFile(std::filesystem::path file) { Settings().caFile = std::move(file); }
const std::filesystem::path& AdsSettings::CaFile() { return Settings().caFile; }

}  // namespace ads
