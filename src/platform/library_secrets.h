// Secret values of the in-house library (service keys and tokens): never shipped in an
// asset and never logged. Read from the environment ("PINATA_" + the key in upper snake
// case: authToken -> PINATA_AUTH_TOKEN) or else from "secrets.json" in the data folder
// (a JSON object of texts, at most 16 KiB); both absent: empty, the settings' default.
//   std::string token = LibrarySecrets::Get("authToken");
// The first read of each key logs whether it is set, never its value. A bad secrets file
// is one log line and counts as absent. Does not do: writing or encrypting secrets.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class LibrarySecrets {
 public:
  [[nodiscard]] static std::string Get(std::string_view key);
  // "PINATA_AUTH_TOKEN" for "authToken".
  [[nodiscard]] static std::string EnvironmentName(std::string_view key);
};

}  // namespace platform
