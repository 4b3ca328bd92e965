#pragma once
// Network reachability: whether the machine has a network, and of which kind, read from its
// interfaces (getifaddrs, and /sys/class/net for the kind of device). Tests and the setting
// "net.reachability" ("none", "carrier", "local"; "auto" reads the system) can force an answer.
#include <optional>
#include <string>
#include <vector>

namespace vrinko {

class Settings;

enum class NetworkReachability { None, Carrier, LocalNetwork };

const char* reachabilityName(NetworkReachability r);
std::optional<NetworkReachability> reachabilityFromName(const std::string& name);

struct NetInterface {
  std::string name;
  bool up = false;          // IFF_UP and IFF_RUNNING
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
  bool mobile = false;      // a cellular modem (wwan) or point-to-point link
};

class Reachability {
 public:
  using Status = NetworkReachability;
  // The forced answer if there is one, else what the interfaces say.
  static NetworkReachability current();
  static void setOverride(std::optional<NetworkReachability> r);
  static std::optional<NetworkReachability> forced();
  // Applies the setting "net.reachability": "auto" (the system), "none", "carrier" or "local".
  static void configure(const Settings& settings);

  // The system's interfaces now.
  static std::vector<NetInterface> interfaces(const std::string& sysClassNet = "/sys/class/net");
  // A usable non-loopback interface that is not mobile means a local network; only mobile
  // ones, a carrier; none, no network.
  static NetworkReachability classify(const std::vector<NetInterface>& interfaces);
};

}  // namespace vrinko
