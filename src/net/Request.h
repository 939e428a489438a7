#pragma once
// One pending request: the envelope as sent and the callback of its reply.
#include <memory>

#include "engine/Delegate.h"
#include "user_message.pb.h"

namespace bx {

class BXSocket;

class Request : public std::enable_shared_from_this<Request> {
public:
    // Called on the receive thread with the socket (null when none was
    // initialised), the reply and the request.
    using CallbackFn = engine::Delegate<void(BXSocket*, const UserMessage::user_message&, Request&)>;
    using ErrorFn = engine::Delegate<void(const UserMessage::user_message&, Request&)>;

    // A request for `reqData`; a null callback becomes one shared callback
    // that does nothing.
    static std::shared_ptr<Request> Create(UserMessage::user_message reqData, CallbackFn callback);

    UserMessage::user_message Data;
    CallbackFn Callback;
    // Set and called by the gameplay code; the framework never calls it.
    ErrorFn OnError;

    bool IsBlockTouch() const { return _isBlockTouch; }
    bool IsLoading() const { return _isLoading; }
    void set_IsBlockTouch(bool v) { _isBlockTouch = v; }
    void set_IsLoading(bool v) { _isLoading = v; }

private:
    bool _isBlockTouch = false;
    bool _isLoading = false;
};

}  // namespace bx
