/*
 * Checks how reachability is worked out from the text of the Linux IPv4 and IPv6 route tables, and
 * how a fixed setting and the system's answer replace each other. V4 and V6 build table text
 * around one default route, and the parameterised test feeds both texts to
 * ReachabilityFromRouteTables. The last test switches Web between a set value and the system's.
 */
#include "engine/web/reachability.h"

#include <gtest/gtest.h>

#include "testing/runtime_fixture.h"

namespace {

using engine::NetworkReachability;
using engine::ReachabilityFromRouteTables;
using engine::Web;

constexpr const char* kV4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
constexpr const char* kV4LanOnly = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";

// The LAN row comes first, so the reader has to go past a route that is up to find the default
// one.
std::string V4(const char* iface, const char* flags, const char* dest = "00000000", const char* mask = "00000000") {
  return std::string(kV4Header) + kV4LanOnly + iface + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask +
         "\t0\t0\t0\n";
}
std::string V6(const char* iface, const char* flags) {
  return std::string("00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                     "fd000000000000000000000000000001 00000400 00000002 00000000 ") +
         flags + "     " + iface + "\n";
}

struct RouteCase {
  const char* name;
  std::string ipv4;
  std::string ipv6;
  NetworkReachability expected;
};

class RouteTables : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTables, DefaultRouteDecides) {
  EXPECT_EQ(ReachabilityFromRouteTables(GetParam().ipv4, GetParam().ipv6), GetParam().expected);
}

using R = NetworkReachability;
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteTables,
    ::testing::Values(
        RouteCase{"NoTables", "", "", R::NotReachable},
        RouteCase{"OnlyTheLocalSubnet", std::string(kV4Header) + kV4LanOnly, "", R::NotReachable},
        RouteCase{"DefaultViaEthernet", V4("eth0", "0003"), "", R::ReachableViaLocalAreaNetwork},
        RouteCase{"DefaultViaWifi", V4("wlp2s0", "0003"), "", R::ReachableViaLocalAreaNetwork},
        RouteCase{"DefaultViaModem", V4("wwan0", "0003"), "", R::ReachableViaCarrierDataNetwork},
        RouteCase{"DefaultRouteDown", V4("eth0", "0002"), "", R::NotReachable},
        RouteCase{"RejectRoute", V4("eth0", "0201"), "", R::NotReachable},
        RouteCase{"MaskedRouteIsNotDefault", V4("eth0", "0003", "00000000", "000000FF"), "", R::NotReachable},
        RouteCase{"LoopbackOnly", V4("lo", "0001"), V6("lo", "00200200"), R::NotReachable},
        RouteCase{"Ipv6Only", "", V6("eth0", "00000003"), R::ReachableViaLocalAreaNetwork},
        RouteCase{"Ipv6RejectOnLoopback", "", V6("lo", "00200201"), R::NotReachable},
        RouteCase{"LanWinsOverModem", V4("ppp0", "0003"), V6("eth0", "00000003"), R::ReachableViaLocalAreaNetwork},
        RouteCase{"GarbageLines", "x\n\n\t\tzz 99\n" + V4("eth0", "zz"), "short line\n", R::NotReachable}),
    [](const auto& info) { return std::string(info.param.name); });

class ReachabilitySettingTest : public pinata_testing::RuntimeTest {};

TEST_F(ReachabilitySettingTest, FixedUntilTheHostFollowsTheSystemAndFixedAgainWhenSet) {
  EXPECT_FALSE(Web::FollowsSystemReachability());
  Web::SetInternetReachability(R::NotReachable);
  EXPECT_EQ(Web::InternetReachability(), R::NotReachable);
  Web::SetFollowSystemReachability(true);
  EXPECT_EQ(Web::InternetReachability(), engine::SystemReachability());
  // Setting a value also ends the following, so no separate call to switch it off is needed.
  Web::SetInternetReachability(R::ReachableViaCarrierDataNetwork);
  EXPECT_FALSE(Web::FollowsSystemReachability());
  EXPECT_EQ(Web::InternetReachability(), R::ReachableViaCarrierDataNetwork);
}

}  // namespace
