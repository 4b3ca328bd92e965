/*
 * Works out what kind of network the machine has. current() returns the forced answer if one is
 * set; otherwise interfaces() gathers the system's devices and classify() reduces them to one
 * value. The forced answer is shared by the whole process and guarded by a mutex, so it can be
 * changed from one thread while another asks.
 */
#include "vrinko/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <fstream>
#include <map>
#include <mutex>

#include "vrinko/core/log.h"
#include "vrinko/settings/settings.h"

namespace vrinko {

namespace {
std::mutex g_overrideMutex;
std::optional<NetworkReachability> g_override;

// Some device names settle the matter by prefix, such as wwan0 or ppp0. For the rest the kernel's
// uevent file is searched for its device type; a file that cannot be opened yields no lines and so
// counts as not mobile.
bool isMobileDevice(const std::string& sysClassNet, const std::string& name) {
  if (name.rfind("ww", 0) == 0 || name.rfind("rmnet", 0) == 0 || name.rfind("ppp", 0) == 0) return true;
  std::ifstream uevent(sysClassNet + "/" + name + "/uevent");
  for (std::string line; std::getline(uevent, line);)
    if (line == "DEVTYPE=wwan") return true;
  return false;
}
}  // namespace

const char* reachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::None: return "none";
    case NetworkReachability::Carrier: return "carrier";
    case NetworkReachability::LocalNetwork: return "local";
  }
  return "none";
}

std::optional<NetworkReachability> reachabilityFromName(const std::string& name) {
  if (name == "none") return NetworkReachability::None;
  if (name == "carrier") return NetworkReachability::Carrier;
  if (name == "local") return NetworkReachability::LocalNetwork;
  return std::nullopt;
}

void Reachability::setOverride(std::optional<NetworkReachability> r) {
  std::lock_guard lock(g_overrideMutex);
  g_override = r;
}

std::optional<NetworkReachability> Reachability::forced() {
  std::lock_guard lock(g_overrideMutex);
  return g_override;
}

void Reachability::configure(const Settings& settings) {
  const std::string v = settings.getString("net.reachability", "auto");
  // "auto" clears an earlier override, while an unknown value leaves the present one in place.
  if (v == "auto") setOverride(std::nullopt);
  else if (auto r = reachabilityFromName(v)) setOverride(r);
  else Log::error("settings: \"net.reachability\" should be auto, none, carrier or local, not \"" + v + "\"; ignored");
}

NetworkReachability Reachability::current() {
  if (auto o = forced()) return *o;
  return classify(interfaces());
}

std::vector<NetInterface> Reachability::interfaces(const std::string& sysClassNet) {
  // getifaddrs() lists an interface once per address, so entries are merged by name: an interface
  // with one IPv4 and one IPv6 address becomes a single record.
  std::map<std::string, NetInterface> byName;
  ifaddrs* list = nullptr;
  // A failed call gives an empty list, which classify() reports as None.
  if (::getifaddrs(&list) != 0) return {};
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetInterface& n = byName[a->ifa_name];
    n.name = a->ifa_name;
    const unsigned flags = a->ifa_flags;
    n.up = n.up || ((flags & IFF_UP) && (flags & IFF_RUNNING));
    n.loopback = n.loopback || (flags & IFF_LOOPBACK);
    // ifa_addr can be null, and packet-level entries have another family; neither counts as an
    // address.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) n.hasAddress = true;
    if (flags & IFF_POINTOPOINT) n.mobile = true;
  }
  ::freeifaddrs(list);
  std::vector<NetInterface> out;
  for (auto& [name, n] : byName) {
    n.mobile = n.mobile || isMobileDevice(sysClassNet, name);
    out.push_back(n);
  }
  return out;
}

NetworkReachability Reachability::classify(const std::vector<NetInterface>& interfaces) {
  bool carrier = false;
  for (const auto& n : interfaces) {
    if (!n.up || n.loopback || !n.hasAddress) continue;
    // One local interface outweighs any number of mobile ones, so the search can stop here. A
    // mobile one is just noted, since a local one may follow.
    if (!n.mobile) return NetworkReachability::LocalNetwork;
    carrier = true;
  }
  return carrier ? NetworkReachability::Carrier : NetworkReachability::None;
}

}  // namespace vrinko
