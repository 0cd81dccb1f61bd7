// The publisher's message format and the switch answer decoder.
//   std::string text = EncodeMessage({{"cmd", "2"}, {"exit", "0"}});  // {"cmd":"2","exit":"0"}
//   SwitchAnswer a = DecodeSwitchAnswer(body, Const::Switches());
// Messages are one compact JSON object of strings, keys in insertion order. The switch
// answer is a JSON string whose content is the JSON of the record (encoded twice).
// Does not do: send anything (AdsManagerInfo does).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/const.h"

namespace ads {

using Message = std::vector<std::pair<std::string, std::string>>;

[[nodiscard]] std::string EncodeMessage(const Message& message);

// A decimal integer as the publisher writes it: an optional sign and digits, 32 bits.
[[nodiscard]] std::optional<int> ParseDecimal(std::string_view text);

struct PlatData {
  std::string status;  // "1" when that switch is on
};

// The switching-state record. Text fields; members of another JSON type read as empty.
struct ServerData {
  std::string gameid;
  std::string gamename;
  std::string platid;
  std::string platname;
  std::string status;  // "1" when ads are switched on for this game
  std::map<std::string, PlatData> data;
  std::string Versionnumber;
};

struct SwitchAnswer {
  bool ok = false;     // the answer was read to the end; false: the request stops here
  std::string why;     // what was wrong, when not ok
  ServerData record;   // when ok
};

// Reads `body` and sets the flags it carries into `switches`, in order: `adShow` when the
// top-level "status" is 1, then "1002", "1011", "1014" of "data". A flag already set
// when a later part turns out unreadable keeps its new value.
[[nodiscard]] SwitchAnswer DecodeSwitchAnswer(std::string_view body, RemoteSwitches& switches);

}  // namespace ads
