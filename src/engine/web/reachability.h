// Internet reachability as the operating system sees it: reachable when a default route
// is up (IPv4 /proc/net/route or IPv6 /proc/net/ipv6_route) on an interface other than
// loopback; through the carrier's data network when that interface is a mobile modem
// (wwan*, ppp*, rmnet*, ccmni*), else through a local network.
//   NetworkReachability r = SystemReachability();
//   auto r2 = ReachabilityFromRouteTables(ipv4Text, ipv6Text);   // pure: tests feed tables
// Web::InternetReachability() answers this when the host follows the system (the window
// host does); headless runs and tests keep a fixed setting so they stay reproducible.
// Does not do: a request to any server (a route says a network is there, not that a
// given service answers), or watching for changes (callers poll).
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/web/web.h"

namespace engine {

// Route tables larger than this are read up to it (a real table is a few KiB).
inline constexpr std::size_t kMaxRouteTableBytes = 256 * 1024;

// From the text of the two kernel tables; either may be empty (not readable). Lines that
// do not parse are skipped.
[[nodiscard]] NetworkReachability ReachabilityFromRouteTables(std::string_view ipv4Routes,
                                                              std::string_view ipv6Routes);
// Reads the kernel's tables now (a few tens of microseconds); NotReachable when neither
// can be read.
[[nodiscard]] NetworkReachability SystemReachability();

}  // namespace engine
