// Shared constants of the advertising subsystem: the publisher's command numbers and
// message keys, the game's identifiers at the switching-state endpoint, the endpoint
// address, and the remote-switch flags.
//   bridge->sendToNative({{"cmd", std::to_string(Const::CMD_SHOW_INTERSTITIAL)}});
//   if (Const::Switches().forceToExit) ...
// The endpoint host is a setting (AdsSettings); only scheme, path and form fields are fixed.
// The flags live in the runtime (every start begins with all of them false).
// Does not do: persist the flags.
#pragma once

#include <filesystem>
#include <string>

namespace ads {

// Remote-switch flags, set only by a successful switch request, never reset.
struct RemoteSwitches {
  bool adShow = false;            // the switch as a whole is on
  bool permanent_banner = false;  // switch "1002"
  bool forceToExit = false;       // switch "1011"; the only one the game reads
  bool autoVedio = false;         // switch "1014"
};

class Const {
 public:
  static constexpr int NATIVE_CMD_INIT = 1;
  static constexpr int NATIVE_CMD_INIT_AD = 2;
  static constexpr int NATIVE_CMD_HIDE_COVER = 3;
  static constexpr int NATIVE_CMD_VIBRATE = 4;
  static constexpr int NATIVE_CMD_SHOW_MORE = 5;
  static constexpr int CMD_SHOW_VIEDO = 6;
  static constexpr int CMD_SHOW_INTERSTITIAL = 7;
  static constexpr int CMD_CLOSE_VIEDO = 8;
  static constexpr int CMD_CLOSE_INTERSTITIAL = 9;
  static constexpr int CMD_SHOW_BANNER = 10;
  static constexpr int CMD_HIDE_BANNER = 11;
  static constexpr int CMD_CLICK_YINSI = 30;

  static constexpr const char* FLAG = "flag";
  static constexpr const char* FLAG_TRUE = "1";
  static constexpr const char* FLAG_FALSE = "0";

  static constexpr int GAME_ID = 1028;
  static constexpr int PLAT_ID = 1117;
  static constexpr int VERSION_CODE = 1100;

  static constexpr const char* SERVER_PATH = "/s/SwitchingState.aspx";
  // "https://<host>/s/SwitchingState.aspx" with the host of AdsSettings; empty when no
  // host is set or the host is not a plain host name (with an optional port).
  [[nodiscard]] static std::string SERVER_URL();

  [[nodiscard]] static RemoteSwitches& Switches();
};

// Settings of the switch request (the app sets them at start; tests point them at a
// loopback server).
class AdsSettings {
 public:
  // "switch.example.com" or "127.0.0.1:8443"; empty (the default): no request is made.
  static void SetServerHost(std::string host);
  [[nodiscard]] static const std::string& ServerHost();
  // Certificate authorities trusted for the endpoint; empty: the system's store.
  static void SetCaFile(std::filesystem::path file);
  [[nodiscard]] static const std::filesystem::path& CaFile();
};

}  // namespace ads
