#pragma once
// The request layer between the gameplay code and the game server.
//
// Send (main thread) wraps a request message in an envelope with the next
// id (1 to 2047, then 1 again), files a Request under it, optionally counts
// up the touch blocker and arms the busy indicator, and writes the frame on
// the default socket. OnGame (receive thread; install it as
// MessageHandler's OnGame hook) delivers replies strictly in id order,
// holding early ones back; ids are compared in wrap-around order, so the
// replies of the next cycle never count as repeats. Per delivered reply the
// timestamp hook and the release of blocker and indicator are queued for the
// main thread, then the request's callback runs on the receive thread.
//
// One lock guards the ids, the request table and the reply cache; it is not
// held while a callback runs, so a callback may send again (its touches of
// the blocker and the indicator then go through the main thread too).
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "net/IRpcMessage.h"
#include "net/Request.h"
#include "user_message.pb.h"

namespace engine {
class ObjectTemplate;
}

namespace bx {

class BXSocket;

class BaseRpc {
public:
    // Scaled seconds before the busy indicator shows for a request.
    static constexpr float RpcTimeout = 3.0f;
    static constexpr int MaxRequestId = 2047;

    // Main thread: remembers socket 0 and makes the busy indicator
    // "pfb_NetworkLoading" and the touch blocker "pfb_TouchBlockLayer" as
    // children of the application object.
    static void Init();
    // Main thread (or a request callback). Fails before an id is taken when
    // there is no socket manager, the type name has no "_", blocking or
    // loading is asked for while its object is missing (main thread), or the
    // message cannot be serialized. A write that fails gives no request
    // (null): its id is dropped for good (the delivery steps over it, and
    // the next request takes the next id), the blocker and indicator are
    // undone, and the socket reports the failure to its OnError.
    static std::shared_ptr<Request> Send(const IRpcMessage& pbObj, Request::CallbackFn callback,
                                         bool isShowLoading = true, bool isTouchBlocking = false,
                                         const std::string* dataInfo = nullptr);
    static std::shared_ptr<Request> SendWithTouchBlocking(const IRpcMessage& pbObj, Request::CallbackFn callback);
    // Receive thread: the reply delivery (the shape of MessageHandler's OnGame).
    static void OnGame(BXSocket& socket, const UserMessage::user_message& message);
    // Main thread: forgets every request and reply, ids back to 1, destroys
    // both objects. Release steps queued before it do nothing.
    static void Clear();

    // A hook that nothing in the framework calls; Clear empties it.
    static engine::Action OnServerClose;

    // The state, for diagnostics and tests.
    static int nextIndex();
    static int expectedIndex();
    static size_t cachedReplyCount();
    static size_t pendingRequestCount();

    // Wrap-around distance from `expected` to `id` (both 1 to 2047): 0 the
    // same, 1 to 1023 ahead, more is behind (a repeat).
    static int Distance(int id, int expected);
};

}  // namespace bx
