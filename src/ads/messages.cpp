/*
 * Turns messages for the publisher into JSON text and reads the answer of the switch endpoint.
 * DecodeSwitchAnswer parses the body twice, since the outer JSON is a string that holds the real
 * object, and both passes obey the same size and depth limits. It writes flags straight into the
 * caller's struct while it walks the object, and fills in the record only once nothing was
 * refused.
 */
#include "ads/messages.h"

#include <charconv>
#include <limits>

#include "engine/core/assets.h"

namespace ads {

namespace {
// The answer is at most 64 KiB (the web request's cap); records are two levels deep.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr int kMaxDepth = 16;

std::string TextOf(const engine::Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ServerData RecordOf(const engine::Json& obj) {
  ServerData d;
  d.gameid = TextOf(obj, "gameid");
  d.gamename = TextOf(obj, "gamename");
  d.platid = TextOf(obj, "platid");
  d.platname = TextOf(obj, "platname");
  d.status = TextOf(obj, "status");
  d.Versionnumber = TextOf(obj, "Versionnumber");
  auto data = obj.find("data");
  // When the top status is not 1, nobody has checked `data` before this point, so another type is
  // passed over here instead of failing.
  if (data != obj.end() && data->is_object())
    for (auto& [id, entry] : data->items())
      if (entry.is_object()) d.data[id] = PlatData{TextOf(entry, "status")};
  return d;
}

// "status" of `obj` as an integer; false when it is not a string of digits.
bool StatusOf(const engine::Json& obj, int& out, std::string& why, const std::string& where) {
  auto it = obj.find("status");
  if (it == obj.end()) {
    why = where + " has no status";
    return false;
  }
  if (!it->is_string()) {
    why = where + " status is not a string";
    return false;
  }
  auto v = ParseDecimal(it->get<std::string>());
  if (!v) {
    why = where + " status is not a decimal integer";
    return false;
  }
  out = *v;
  return true;
}
}  // namespace

std::string EncodeMessage(const Message& message) {
  // The ordered type keeps insertion order. A repeated key keeps its first place and takes the
  // last value.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : message) j[k] = v;
  // Invalid UTF-8 becomes the replacement character; the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<int> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // One above the int maximum must pass here so that "-2147483648" gets through; "2147483648" is
    // refused after the loop. Stopping this early also keeps `v` from overflowing on long input.
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

SwitchAnswer DecodeSwitchAnswer(std::string_view body, RemoteSwitches& switches) {
  SwitchAnswer a;
  engine::Json outer;
  if (!engine::ParseJsonSafely(body, outer, kMaxAnswerBytes, kMaxDepth) || !outer.is_string()) {
    a.why = "the answer is not a JSON string";
    return a;
  }
  engine::Json obj;
  if (!engine::ParseJsonSafely(outer.get<std::string>(), obj, kMaxAnswerBytes, kMaxDepth) || !obj.is_object()) {
    a.why = "the string does not hold a JSON object";
    return a;
  }
  // An answer without a status changes no flag and still counts as read.
  if (obj.contains("status")) {
    int status = 0;
    if (!StatusOf(obj, status, a.why, "the record")) return a;
    if (status == 1) {
      switches.adShow = true;
      auto data = obj.find("data");
      if (data != obj.end()) {
        if (!data->is_object()) {
          a.why = "data is not an object";
          return a;
        }
        struct Switch {
          const char* id;
          bool RemoteSwitches::*flag;
        };
        static constexpr Switch kSwitches[] = {{"1002", &RemoteSwitches::permanent_banner},
                                               {"1011", &RemoteSwitches::forceToExit},
                                               {"1014", &RemoteSwitches::autoVedio}};
        // The table order decides what remains after a failure: a malformed "1011" leaves "1002"
        // written and "1014" untouched.
        for (const Switch& s : kSwitches) {
          auto entry = data->find(s.id);
          // An absent switch keeps its current flag, while a present one with status "0" is
          // written as false below.
          if (entry == data->end()) continue;
          if (!entry->is_object()) {
            a.why = std::string("switch ") + s.id + " is not an object";
            return a;
          }
          int v = 0;
          if (!StatusOf(*entry, v, a.why, std::string("switch ") + s.id)) return a;
          switches.*s.flag = v == 1;
        }
      }
    }
  }
  a.ok = true;
  a.record = RecordOf(obj);
  return a;
}

}  // namespace ads
