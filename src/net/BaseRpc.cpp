// BaseRpc: ids, the request table, the reply cache and ordered delivery.
//   [SECTION] state     the guarded static state
//   [SECTION] send      Init, Send, Clear
//   [SECTION] replies   OnGame and its main-thread steps
#include "net/BaseRpc.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "app/BXApplication.h"
#include "app/BXDebug.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/NetworkLoading.h"
#include "res/BXResources.h"
#include "ui/Alert.h"
#include "ui/TouchBlockLayer.h"

namespace bx {

// Carries a request from Send to its callback through one shared state: a table indexed by message
// id, the next id to hand out and the id whose reply is due. Send files the request before it
// writes the frame. OnGame settles the order under the lock, takes due requests out of the table
// and calls them after the lock is released; early replies wait in the cache. The generation
// number ties queued blocker steps and failing sends to the time between two Clear calls. Init
// comes before a main-thread Send that blocks touches or shows loading.
engine::Action BaseRpc::OnServerClose;

// ---- [SECTION] state --------------------------------------------------------

namespace {
// The lock covers the ids, both arrays, the cache and the socket. The two object references are
// used outside it, by Init and Clear on the main thread. The arrays have one slot more than there
// are ids, so an id is its own index and slot 0 stays unused.
struct RpcState {
    std::mutex lock;
    int index = 1;
    int expected = 1;
    std::array<std::shared_ptr<Request>, BaseRpc::MaxRequestId + 1> reqList;
    std::array<bool, BaseRpc::MaxRequestId + 1> released{};  // ids taken whose frame never went out
    std::vector<UserMessage::user_message> cache;
    std::shared_ptr<BXSocket> socket;
    engine::Ref<engine::GameObject> networkLoading, touchBlockLayer;
    // Changed under the lock but atomic, because the queued touch steps compare it without taking
    // the lock.
    std::atomic<uint64_t> generation{0};  // bumped by Clear
    RpcState() { cache.reserve(32); }
};
// Built on first use, which the language makes safe when two threads arrive together.
RpcState& S() {
    static RpcState s;
    return s;
}

// Id 0 is skipped on the wrap: 2046 gives 2047, and 2047 gives 1.
int NextId(int id) { return id + 1 > BaseRpc::MaxRequestId ? 1 : id + 1; }

// Under the lock: steps the expected id over released ids.
void SkipReleased(RpcState& s) {
    // Each flag is cleared as it is passed, so the id can be used normally in the next cycle and
    // the loop must end. With 5 and 6 released and 5 expected, the expected id becomes 7.
    while (s.released[static_cast<size_t>(s.expected)]) {
        s.released[static_cast<size_t>(s.expected)] = false;
        s.expected = NextId(s.expected);
    }
}

// Moving the pointer out empties the slot, so a request is handed over at most once; a null result
// means that nothing was waiting under the id.
std::shared_ptr<Request> TakeRequest(RpcState& s, int id) {
    if (id < 1 || id > BaseRpc::MaxRequestId) return nullptr;
    return std::move(s.reqList[static_cast<size_t>(id)]);
}

// Runs now on the main thread, else through the socket's action list.
template <class F>
void OnMainThread(BXSocket* socket, F step) {
    // Inline execution makes the blocker take effect before a main-thread Send goes on. On another
    // thread with no socket the step is dropped.
    if (BXSocketManager::IsMainThread())
        step();
    else if (socket)
        socket->RunInMainThread(std::move(step));
}

// A step small enough to be queued without allocating.
auto TouchStep(uint64_t generation, int id, bool block, bool load, bool on) {
    // Only plain values are captured, and the two objects are looked up when the step runs, since
    // they may be gone by then. Showing and hiding must carry the same id and flags to cancel out.
    return [generation, id, block, load, on] {
        if (S().generation.load() != generation) return;  // a Clear came between
        if (block)
            if (auto* layer = TouchBlockLayer::Instance()) layer->SetBlock(on);
        if (load)
            if (auto* loading = NetworkLoading::Instance()) on ? loading->Show(id, BaseRpc::RpcTimeout) : loading->Hide(id);
    };
}
}  // namespace

// The remainder of a negative difference is negative in C++, hence the added MaxRequestId and the
// second remainder. For id 2 and expected 2046 the difference is -2044, which becomes 3: the steps
// 2047, 1, 2.
int BaseRpc::Distance(int id, int expected) { return ((id - expected) % MaxRequestId + MaxRequestId) % MaxRequestId; }

int BaseRpc::nextIndex() {
    std::lock_guard<std::mutex> lock(S().lock);
    return S().index;
}
int BaseRpc::expectedIndex() {
    std::lock_guard<std::mutex> lock(S().lock);
    return S().expected;
}
size_t BaseRpc::cachedReplyCount() {
    std::lock_guard<std::mutex> lock(S().lock);
    return S().cache.size();
}
// Walks the whole table under the lock, so it costs the same however few requests are waiting.
size_t BaseRpc::pendingRequestCount() {
    std::lock_guard<std::mutex> lock(S().lock);
    size_t n = 0;
    for (auto& r : S().reqList) n += r != nullptr;
    return n;
}

// ---- [SECTION] send ---------------------------------------------------------

void BaseRpc::Init() {
    auto& s = S();
    // Fetched before the lock is taken and before any object is made, so a missing manager or
    // socket throws with the state untouched.
    auto socket = BXSocketManager::Instance().GetSocket(0);
    {
        std::lock_guard<std::mutex> lock(s.lock);
        // This socket is what OnGame passes to the callbacks; Send asks the manager for its socket
        // each time instead.
        s.socket = socket;
    }
    auto* app = BXApplication::TryInstance();
    auto make = [app](const char* name) {
        auto* object = BXResources::LoadInstance(name);
        if (object && app) object->transform().SetParent(&app->gameObject()->transform(), false);
        return engine::Ref<engine::GameObject>(object);
    };
    s.networkLoading = make("pfb_NetworkLoading");
    s.touchBlockLayer = make("pfb_TouchBlockLayer");
}

std::shared_ptr<Request> BaseRpc::SendWithTouchBlocking(const IRpcMessage& pbObj, Request::CallbackFn callback) {
    return Send(pbObj, std::move(callback), true, true, nullptr);
}

std::shared_ptr<Request> BaseRpc::Send(const IRpcMessage& pbObj, Request::CallbackFn callback, bool isShowLoading,
                                       bool isTouchBlocking, const std::string* dataInfo) {
    auto& s = S();
    // Everything that can fail is checked before an id is taken.
    std::shared_ptr<BXSocket> socket = BXSocketManager::Instance().DefaultSocket();
    std::string ns = pbObj.TypeNamespace(), name = pbObj.TypeName();
    auto first = name.find('_');
    if (first == std::string::npos)
        throw engine::ArgumentException("The request type name has no '_': " + name);
    // The function name is the part between the first and second underscore, or all that follows
    // the first if there is no second. "A_Login_B" and "A_Login" both give "Login".
    auto second = name.find('_', first + 1);
    std::string funcName = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Off the main thread the two object checks are left out: the touch steps are queued there and
    // pass over an object that is absent when they run.
    bool onMain = BXSocketManager::IsMainThread();
    if (onMain && isTouchBlocking && !TouchBlockLayer::Instance())
        throw engine::NullReferenceException("TouchBlockLayer is not created: call BaseRpc.Init first");
    if (onMain && isShowLoading && !NetworkLoading::Instance())
        throw engine::NullReferenceException("NetworkLoading is not created: call BaseRpc.Init first");

    // The envelope is built in the request that keeps it.
    std::shared_ptr<Request> request = Request::Create(std::move(callback));
    UserMessage::user_message& envelope = request->Data;
    envelope.set_opcode(UserMessage::ReqNeedCallback);
    auto* call = envelope.mutable_call();
    call->set_handlename(ns);
    call->set_funcname(funcName);
    // Serialized straight into the envelope's data field, which saves a copy. It comes before the
    // id is taken, so a failure leaves no gap in the sequence.
    if (!pbObj.SerializeTo(*call->mutable_data()))
        throw engine::InvalidOperationException("Failed to serialize request " + name);

    int id;
    uint64_t generation;
    {
        // Taking the id and filing the request form one step under the lock, so two senders cannot
        // get the same id. Filing must precede the write, because the reply can reach the receive
        // thread before SendEnvelope returns.
        std::lock_guard<std::mutex> lock(s.lock);
        id = s.index;
        s.index = NextId(s.index);
        envelope.set_messageid(static_cast<uint32_t>(id));
        request->set_IsBlockTouch(isTouchBlocking);
        request->set_IsLoading(isShowLoading);
        s.reqList[static_cast<size_t>(id)] = request;
        generation = s.generation.load();
    }
    // Switched on before the write, so that the matching release, queued when the reply is
    // delivered, cannot overtake it.
    if (isTouchBlocking || isShowLoading)
        OnMainThread(socket.get(), TouchStep(generation, id, isTouchBlocking, isShowLoading, true));

    if (onMain) {
        auto* app = BXApplication::TryInstance();
        if (app && app->DebugEnable())
            engine::Debug::LogFormat("send [{0}] - {1}@{2}: {3}", std::to_string(id), ns, funcName,
                                     dataInfo ? *dataInfo : BXDebug::DumpAsString(pbObj.Dump(), ""));
    }

    bool sent = false;
    // An exception is held back rather than passed on at once, so that a throwing write and one
    // returning false go through the same clean-up below.
    std::exception_ptr failure;
    try {
        sent = socket->SendEnvelope(envelope);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sent) {
        // The id is never handed out again: the frame may have reached the
        // server in part, and a reply under a reused id would reach the wrong
        // request. The delivery steps over it, so later replies are not held
        // behind a reply that can never come.
        {
            std::lock_guard<std::mutex> lock(s.lock);
            // The slot is compared first: after a Clear the ids restart, and it may already belong
            // to a newer request.
            if (s.reqList[static_cast<size_t>(id)] == request) s.reqList[static_cast<size_t>(id)] = nullptr;
            // After a Clear this id belongs to the old numbering. Marking it as released would
            // make the delivery step over a new request with the same number.
            if (s.generation.load() == generation) {
                s.released[static_cast<size_t>(id)] = true;
                SkipReleased(s);
            }
        }
        // Undoes the step queued or run before the write, with the same generation, so it has no
        // effect once a Clear has come between.
        if (isTouchBlocking || isShowLoading)
            OnMainThread(socket.get(), TouchStep(generation, id, isTouchBlocking, isShowLoading, false));
        if (failure) std::rethrow_exception(failure);
        engine::Debug::LogWarningFormat("send [{0}] - {1}@{2} failed: the request is dropped", std::to_string(id), ns,
                                        funcName);
        return nullptr;
    }
    return request;
}

// Replies that arrive afterwards are measured against expected id 1. Requests still waiting are
// dropped without their callbacks being called.
void BaseRpc::Clear() {
    auto& s = S();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.index = 1;
        s.expected = 1;
        s.cache.clear();
        for (auto& r : s.reqList) r = nullptr;
        s.released.fill(false);
        s.socket = nullptr;
        // Bumped in the same locked section as the reset, so a thread holding the lock sees either
        // the old ids with the old generation or the new ids with the new one.
        ++s.generation;
    }
    OnServerClose = nullptr;
    if (auto* o = s.networkLoading.Get()) engine::Object::DestroyImmediate(o);
    if (auto* o = s.touchBlockLayer.Get()) engine::Object::DestroyImmediate(o);
    s.networkLoading.Reset();
    s.touchBlockLayer.Reset();
}

// ---- [SECTION] replies ------------------------------------------------------

namespace {
// The reply is a borrowed pointer, either to OnGame's argument or into the taken list, and is good
// only until that OnGame call returns.
struct Delivery {
    int id;
    std::shared_ptr<Request> request;
    const UserMessage::user_message* reply;
};
// OnGame's working lists, per receive thread, kept so that a reply in order
// is delivered without allocating: the deliveries of one call and the
// replies it takes out of the cache.
struct DeliveryLists {
    std::vector<Delivery> deliveries;
    std::vector<UserMessage::user_message> taken;
};
thread_local DeliveryLists t_lists;
// Nesting depth of OnGame on this thread; above zero, the shared lists are being walked by an
// outer call.
thread_local int t_depth = 0;

// Logs at once on the calling thread and queues the exception report, with its own copy of the
// text, for the main thread.
void ReportRepeat(BXSocket& socket, int id, int expected) {
    std::string text = engine::FormatText(
        "The msgId[{0}] less then expectedId[{1}], maybe the msg was received repeatedly", std::to_string(id),
        std::to_string(expected));
    engine::Debug::LogError(text);
    socket.RunInMainThread([text] { BXApplication::ReportException(engine::ArgumentException(text), ""); });
}
}  // namespace

void BaseRpc::OnGame(BXSocket& socket, const UserMessage::user_message& message) {
    auto& s = S();
    uint32_t raw = message.messageid();
    // Tested while still unsigned, so a huge id cannot turn negative in the cast and index outside
    // the arrays.
    if (raw < 1 || raw > static_cast<uint32_t>(MaxRequestId)) {
        engine::Debug::LogError("reply id out of range, dropped: " + std::to_string(raw));
        return;
    }
    int id = static_cast<int>(raw);
    bool hasTs = message.has_callback();
    uint64_t ts = hasTs ? message.callback().ts() : 0;
    // A callback that delivers replies itself gets lists of its own.
    DeliveryLists own;
    DeliveryLists& lists = t_depth == 0 ? t_lists : own;
    // The destructor empties the lists on every way out, including the early returns. Clearing
    // keeps their capacity for the next reply and lets go of the requests they held.
    struct Depth {
        DeliveryLists& lists;
        Depth(DeliveryLists& l) : lists(l) { ++t_depth; }
        ~Depth() {
            lists.deliveries.clear();
            lists.taken.clear();
            --t_depth;
        }
    } depth(lists);
    auto& deliveries = lists.deliveries;
    std::shared_ptr<BXSocket> initSocket;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        SkipReleased(s);
        generation = s.generation.load();
        initSocket = s.socket;
        int d = Distance(id, s.expected);
        // Ahead of the expected id by at most 1023: the reply is copied, since the caller's
        // message need not outlive this call. With 5 expected, reply 7 has distance 2 and waits
        // here.
        if (d > 0 && d <= MaxRequestId / 2) {
            engine::Debug::LogFormat("msgId = {0}, expectedId = {1}", std::to_string(id),
                                     std::to_string(s.expected));
            engine::Debug::Log("cache unordered message: " + std::to_string(id));
            s.cache.push_back(message);
            return;
        }
        if (d != 0) {
            ReportRepeat(socket, id, s.expected);
            return;
        }
        if (s.cache.empty()) {
            // In order with nothing held back: delivered as it came.
            s.expected = NextId(s.expected);
            SkipReleased(s);
            // Points at the caller's message without a copy, which is sound because the callback
            // runs before this call returns.
            deliveries.push_back({id, TakeRequest(s, id), &message});
        } else {
            // The arriving reply joins the cache so that one loop handles all. With 5 expected and
            // 7 and 6 cached, the arrival of 5 delivers 5, 6 and 7 and leaves 8 expected.
            s.cache.push_back(message);
            // Deliveries hold pointers into this list, so it must not reallocate while it grows.
            // The loop takes out no more replies than the cache holds now.
            lists.taken.reserve(s.cache.size());  // the replies taken keep their places
            for (;;) {
                // The cached reply nearest the expected id, repeats first.
                size_t best = s.cache.size();
                int bestDistance = 0;
                for (size_t i = 0; i < s.cache.size(); ++i) {
                    int di = Distance(static_cast<int>(s.cache[i].messageid()), s.expected);
                    // Distances above 1023 become negative ranks. If 6 was cached twice, the
                    // second copy meets expected id 7: distance 2046, rank -1, so it is picked
                    // next and reported instead of staying in the cache.
                    int rank = di == 0 ? 0 : (di <= MaxRequestId / 2 ? di : di - MaxRequestId);  // repeats negative
                    if (best == s.cache.size() || rank < bestDistance) {
                        best = i;
                        bestDistance = rank;
                    }
                }
                // A positive best rank means that the expected reply has not arrived; what remains
                // stays cached for a later call.
                if (best == s.cache.size() || bestDistance > 0) break;
                lists.taken.push_back(std::move(s.cache[best]));
                s.cache.erase(s.cache.begin() + static_cast<std::ptrdiff_t>(best));
                const UserMessage::user_message& reply = lists.taken.back();
                int rid = static_cast<int>(reply.messageid());
                if (bestDistance < 0) {
                    ReportRepeat(socket, rid, s.expected);
                    continue;
                }
                s.expected = NextId(s.expected);
                SkipReleased(s);
                deliveries.push_back({rid, TakeRequest(s, rid), &reply});
            }
        }
    }
    // From here on the lock is free. The expected id has already moved past these replies, so a
    // callback that sends or fails cannot disturb the order.
    for (auto& d : deliveries) {
        if (hasTs)
            socket.RunInMainThread([ts] {
                if (auto* hooks = BXApplication::SynchronizeTimeStamp())
                    for (auto hook : *hooks) hook(ts);
            });
        // The sequence has already advanced, so a reply without a request is reported but does not
        // hold up those after it.
        if (!d.request) {
            int rid = d.id;
            socket.RunInMainThread([rid] {
                std::string text = "can't find req: " + std::to_string(rid);
                engine::Debug::LogError(text);
                Alert::OkN(text);
            });
            continue;
        }
        // Queued before the callback runs, so that a callback that throws cannot leave touches
        // blocked or the indicator armed.
        if (d.request->IsBlockTouch() || d.request->IsLoading())
            socket.RunInMainThread(TouchStep(generation, d.id, d.request->IsBlockTouch(), d.request->IsLoading(), false));
        try {
            d.request->Callback(initSocket.get(), *d.reply, *d.request);
        } catch (...) {
            // The failure is logged on the main thread; the replies behind it
            // are still delivered.
            auto failure = std::current_exception();
            socket.RunInMainThread([failure] { engine::Debug::LogException(failure); });
        }
    }
}

}  // namespace bx
