/*
 * Turns the kernel's text route tables into a single reachability answer. SystemReachability reads
 * both tables and hands their text to ReachabilityFromRouteTables, which splits each line into
 * fields, picks out the default routes and folds what they say into one best value. Only the
 * reading step touches the system, and no state is kept between calls. An unreadable table becomes
 * empty text, which adds no routes.
 */
#include "engine/web/reachability.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/web/web.h"

namespace engine {

namespace {

constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;

// The returned views point into the line's own storage, so they are valid only while the table
// text lives. Runs of blanks give no empty fields.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool ParseHex(std::string_view s, std::uint32_t& out) {
  // Eight digits fill 32 bits exactly, so the shifts below cannot lose any. On failure `out` keeps
  // its old value.
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

bool AllZero(std::string_view s) { return !s.empty() && s.find_first_not_of('0') == std::string_view::npos; }

bool IsCarrierInterface(std::string_view name) {
  for (std::string_view p : {"wwan", "ppp", "rmnet", "ccmni"})
    if (name.substr(0, p.size()) == p) return true;
  return false;
}

// What a default route on `iface` with `flags` says; NotReachable when it says nothing.
NetworkReachability FromDefaultRoute(std::string_view iface, std::uint32_t flags) {
  if ((flags & kRouteUp) == 0 || (flags & kRouteReject) != 0 || iface == "lo") return NetworkReachability::NotReachable;
  return IsCarrierInterface(iface) ? NetworkReachability::ReachableViaCarrierDataNetwork
                                   : NetworkReachability::ReachableViaLocalAreaNetwork;
}

// A local network wins over a modem when both have a default route.
void Keep(NetworkReachability& best, NetworkReachability seen) {
  // The result does not depend on route order: a modem only replaces NotReachable, so wlan0
  // followed by wwan0 still gives the local network.
  if (seen == NetworkReachability::ReachableViaLocalAreaNetwork ||
      (seen == NetworkReachability::ReachableViaCarrierDataNetwork && best == NetworkReachability::NotReachable))
    best = seen;
}

template <class F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    f(text.substr(pos, end - pos));
    pos = end + 1;
  }
}

std::string ReadCapped(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(kMaxRouteTableBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Files under /proc do not report a useful size, so the buffer starts at the cap and shrinks to
  // what was read.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

NetworkReachability ReachabilityFromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes) {
  NetworkReachability best = NetworkReachability::NotReachable;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
  ForEachLine(ipv4Routes, [&](std::string_view line) {
    auto t = Split(line);
    std::uint32_t dest = 1, flags = 0, mask = 1;
    // The heading line drops out here, as "Destination" is not hexadecimal.
    if (t.size() < 8 || !ParseHex(t[1], dest) || !ParseHex(t[3], flags) || !ParseHex(t[7], mask)) return;
    // A zero destination with a zero mask matches any address. With flags 0003 on eth0 the up bit
    // is set and the reject bit is not, giving the local network.
    if (dest == 0 && mask == 0) Keep(best, FromDefaultRoute(t[0], flags));
  });
  // destination prefix-length source source-prefix next-hop metric refcount use flags iface
  ForEachLine(ipv6Routes, [&](std::string_view line) {
    auto t = Split(line);
    std::uint32_t flags = 0;
    if (t.size() < 10 || t[0].size() != 32 || !ParseHex(t[8], flags)) return;
    // Flags of 00200200 contain the reject bit, so such a default route counts for nothing.
    if (AllZero(t[0]) && AllZero(t[1])) Keep(best, FromDefaultRoute(t[9], flags));
  });
  return best;
}

NetworkReachability SystemReachability() {
  return ReachabilityFromRouteTables(ReadCapped("/proc/net/route"), ReadCapped("/proc/net/ipv6_route"));
}

}  // namespace engine
