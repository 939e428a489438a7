/*
 * Creates shared requests, each with its envelope in the request's own arena, which frees it along
 * with the request.
 */
#include "net/Request.h"

namespace bx {

Request::Request() : Data(*google::protobuf::Arena::CreateMessage<UserMessage::user_message>(&_arena)) {}

std::shared_ptr<Request> Request::Create(CallbackFn callback) {
    // Replacing a null callback lets the code that delivers replies invoke Callback without a
    // test.
    static const CallbackFn nothing([](BXSocket*, const UserMessage::user_message&, Request&) {});
    auto r = std::make_shared<Request>();
    r->Callback = callback ? std::move(callback) : nothing;
    return r;
}

std::shared_ptr<Request> Request::Create(const UserMessage::user_message& reqData, CallbackFn callback) {
    auto r = Create(std::move(callback));
    r->Data = reqData;
    return r;
}

}  // namespace bx
