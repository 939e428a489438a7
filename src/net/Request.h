#pragma once
// One pending request: the envelope as sent and the callback of its reply.
//
// The envelope lives in an arena whose first block is part of the request,
// so that a request and its envelope cost one allocation (texts longer than
// a short string's room add theirs).
#include <google/protobuf/arena.h>

#include <memory>

#include "engine/Delegate.h"
#include "user_message.pb.h"

namespace bx {

class BXSocket;

class Request : public std::enable_shared_from_this<Request> {
    // Declared first: Data lives in it.
    alignas(8) char _block[768];
    google::protobuf::Arena _arena{_block, sizeof _block};

public:
    // Called on the receive thread with the socket (null when none was
    // initialised), the reply and the request.
    using CallbackFn = engine::Delegate<void(BXSocket*, const UserMessage::user_message&, Request&)>;
    using ErrorFn = engine::Delegate<void(const UserMessage::user_message&, Request&)>;

    Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // A request for a copy of `reqData`; a null callback becomes one shared
    // callback that does nothing.
    static std::shared_ptr<Request> Create(const UserMessage::user_message& reqData, CallbackFn callback);
    // A request with an empty envelope, for the caller to fill.
    static std::shared_ptr<Request> Create(CallbackFn callback);

    UserMessage::user_message& Data;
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
