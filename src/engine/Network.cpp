/*
 * Holds one process-wide reachability value, which starts as local area network and is shared by
 * both functions.
 */
#include "engine/Network.h"

namespace engine::Network {

namespace {
NetworkReachability s_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
}

NetworkReachability internetReachability() { return s_reachability; }
void set_internetReachability(NetworkReachability state) { s_reachability = state; }

}  // namespace engine::Network
