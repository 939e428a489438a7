#pragma once
// Network reachability as the device reports it. The headless player has no
// radio: it reports a local area network unless a test or the player sets
// another state.
namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

namespace Network {
NetworkReachability internetReachability();
// Main thread only; the state stays until set again (it outlives engines).
void set_internetReachability(NetworkReachability state);
}  // namespace Network

}  // namespace engine
