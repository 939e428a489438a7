#include "net/Request.h"

namespace bx {

std::shared_ptr<Request> Request::Create(UserMessage::user_message reqData, CallbackFn callback) {
    static const CallbackFn nothing([](BXSocket*, const UserMessage::user_message&, Request&) {});
    auto r = std::make_shared<Request>();
    r->Data = std::move(reqData);
    r->Callback = callback ? std::move(callback) : nothing;
    return r;
}

}  // namespace bx
