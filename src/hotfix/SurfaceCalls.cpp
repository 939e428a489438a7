// The native bodies of the gameplay surface (see SurfaceCalls.h).
//   [SECTION] pools
//   [SECTION] native routines
//   [SECTION] roads
//   [SECTION] application and log
//   [SECTION] network
//   [SECTION] resources
//   [SECTION] hints and hex grid
//   [SECTION] script faces of records
#include "hotfix/SurfaceCalls.h"

#include <sstream>

#include "app/BXApplication.h"
#include "app/BXDebug.h"
#include "engine/Asset.h"
#include "engine/Exceptions.h"
#include "engine/JsonRecord.h"
#include "engine/UI.h"
#include "hotfix/Adapt_IMessage.h"
#include "hotfix/BindingSupport.h"
#include "hotfix/FrameworkBindings.h"
#include "hotfix/ScriptRpcMessage.h"
#include "net/BaseRpc.h"
#include "platform/BXSDKService.h"
#include "res/BXResources.h"
#include "res/BXZip.h"
#include "res/SQLiteConnection.h"
#include "script/Domain.h"
#include "script/ScriptBehaviour.h"
#include "script/ScriptException.h"
#include "ui/Hint.h"
#include "world/GLobalHexGrid.h"

namespace bx {

// ---- [SECTION] pools ----------------------------------------------------------

ScriptObjectPool::ScriptObjectPool(Create creatFunc, Callback onGet, Callback onPut, int initSize) {
    // Checked before the pool is built, since the factory below would otherwise call an empty
    // function.
    if (!creatFunc) throw engine::ArgumentNullException("createFunc must not be null!");
    // Each pool entry pairs the object with its identity hash. Put computes the hash in the same
    // way, so an object comes back with the hash it left with.
    auto make = [creatFunc] {
        script::ObjectHandle o = creatFunc();
        return PooledScriptObject{o, script::IdentityHash(script::Peek(o))};
    };
    // An empty callback becomes a null one, not a wrapper round nothing, so the pool can tell that
    // there is none to call.
    auto wrap = [](Callback c) -> Pool<PooledScriptObject>::Callback {
        if (!c) return nullptr;
        return [c](const PooledScriptObject& p) { c(p.obj); };
    };
    _pool = std::make_unique<Pool<PooledScriptObject>>(make, wrap(onGet), wrap(onPut), initSize);
    _pool->set_ExpandRule(PoolExpandRule::InitSize);
}

script::ObjectHandle ScriptObjectPool::Get() { return _pool->Get().obj; }

void ScriptObjectPool::Put(const script::ObjectHandle& obj) {
    // The caller hands back only the object, so the entry is built anew with the hash taken from
    // the object's identity, not from its contents.
    _pool->Put(PooledScriptObject{obj, script::IdentityHash(script::Peek(obj))});
}

// ---- [SECTION] native routines ------------------------------------------------

bool NativeRoutine::MoveNext() {
    // The body is dropped when it ends, so further calls keep returning false instead of stepping
    // a finished routine.
    if (!_body) return false;
    bool more = _body->MoveNext();
    // Current is read only after a successful step. At the end the wait is reset, so WaitKind,
    // WaitSeconds and Nested do not report the last wait again.
    _current = more ? _body->Current() : engine::Wait{};
    if (!more) _body.reset();
    return more;
}

// The enum crosses as its number, so script code that reads it depends on the order of
// engine::Wait::Kind.
int32_t NativeRoutine::WaitKind() const { return static_cast<int32_t>(_current.kind); }
double NativeRoutine::WaitSeconds() const { return _current.seconds; }

namespace {
// A wait-until condition stepped as a routine: one frame per false answer.
class UntilBody final : public engine::IRoutineBody {
public:
    explicit UntilBody(std::function<bool()> until) : _until(std::move(until)) {}
    // Returns true while the condition is false. Answers of false, false, true give two waits for
    // the next frame and then the end. An empty condition ends at once.
    bool MoveNext() override { return _until && !_until(); }
    engine::Wait Current() const override { return engine::NextFrame(); }

private:
    std::function<bool()> _until;
};
}  // namespace

// Gives the caller something to step for the two waits that hang on other work: a nested routine,
// or a condition wrapped as one. Other kinds return null, and the caller goes by WaitKind and
// WaitSeconds. Each call makes a new wrapper, but wrappers of the same nested wait step the same
// underlying routine.
std::shared_ptr<NativeRoutine> NativeRoutine::Nested() const {
    if (_current.kind == engine::Wait::Kind::Nested && _current.nested)
        return std::make_shared<NativeRoutine>(_current.nested);
    if (_current.kind == engine::Wait::Kind::Until) return std::make_shared<NativeRoutine>(std::make_shared<UntilBody>(_current.until));
    return nullptr;
}

// ---- [SECTION] roads ------------------------------------------------------------

namespace {
// Records arrive as parallel columns, where row i of each column belongs to the same record. This
// check comes before the loops that index all columns by the length of the first, which would
// otherwise read past a shorter one.
template <class A, class B>
void SameLength(const A& a, const B& b, const char* what) {
    if (a.size() != b.size()) throw engine::ArgumentException(std::string("The columns of ") + what + " differ in length");
}
}  // namespace

ScriptRoadSearch::ScriptRoadSearch(const std::vector<std::string>& cells, const std::vector<std::string>& bindTo,
                                   const std::vector<uint32_t>& cityType) {
    SameLength(cells, bindTo, "the cell records");
    GetMinRoad::PointDataMap data;
    data.reserve(cells.size());
    // A repeated cell keeps its last row: cells a, b, a with bindTo x, y, z give a→z and b→y.
    for (size_t i = 0; i < cells.size(); ++i) data[cells[i]].BindTo = bindTo[i];
    _searcher = std::make_unique<GetMinRoad>(data, std::unordered_set<uint32_t>(cityType.begin(), cityType.end()));
}

void ScriptRoadSearch::SetPoints(const std::vector<std::string>& ids, const std::vector<uint32_t>& protect,
                                 const std::vector<uint32_t>& type, const std::vector<uint32_t>& owner,
                                 const std::vector<uint32_t>& id,
                                 const std::vector<int32_t>& edge) {
    SameLength(ids, protect, "the point records");
    SameLength(ids, type, "the point records");
    SameLength(ids, owner, "the point records");
    SameLength(ids, id, "the point records");
    SameLength(ids, edge, "the point records");
    // Cleared only after all five columns have passed, so a mismatch throws and leaves the earlier
    // points in place. The new set replaces the old one and is not merged with it.
    _points.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        // A repeated id lands on the same entry, and the later row overwrites all five fields.
        auto& p = _points[ids[i]];
        p.Protect = protect[i];
        p.Type = type[i];
        p.Owner = owner[i];
        p.Id = id[i];
        p.Edge = edge[i];
    }
}

// Stores pointers to the roads inside the searcher's result, not copies. They hold only as long as
// that result is unchanged, which is why both searches clear _roads before they run. A null result
// leaves the list empty.
void ScriptRoadSearch::Collect(const GetMinRoad::RoadResult* result) {
    _roads.clear();
    if (result)
        for (auto& road : *result) _roads.push_back(&road);
}

void ScriptRoadSearch::Search(const std::string& startcid, uint32_t startPointId, const std::vector<uint32_t>& lastPoint,
                              const std::vector<uint32_t>& nextPoint, uint32_t selfId, uint32_t allianceId,
                              int64_t currentTime) {
    // A mismatch throws before the counter and the roads are touched, so the previous search's
    // roads stay readable.
    SameLength(lastPoint, nextPoint, "the army records");
    std::vector<MapArmyInMainProj> armies(lastPoint.size());
    for (size_t i = 0; i < armies.size(); ++i) armies[i] = {lastPoint[i], nextPoint[i]};
    // Counted before the search runs, so one that fails counts as well.
    ++_searches;
    // The search may rewrite the result that these pointers lead into, so they are dropped first.
    _roads.clear();
    const GetMinRoad::RoadResult* result = nullptr;
    try {
        _searcher->Search(startcid, startPointId, result, armies, _points, selfId, allianceId, currentTime);
    } catch (...) {
        // The local `result` may still be null after a throw, so the roads are taken from the
        // searcher itself.
        Collect(&_searcher->result());  // the roads found before the failure stay readable
        throw;
    }
    Collect(result);
}

void ScriptRoadSearch::SearchRoadFromSelfPoint(const std::string& startcid, uint32_t startPointId,
                                               const std::vector<uint32_t>& pointType, uint32_t selfId,
                                               uint32_t allianceId, int64_t currentTime) {
    // Follows the same steps as Search: count, drop the old pointers, run, collect, also on
    // failure. It uses the points of the last SetPoints call and replaces the roads of an earlier
    // Search, as both fill the one list.
    ++_searches;
    _roads.clear();
    const GetMinRoad::RoadResult* result = nullptr;
    try {
        _searcher->SearchRoadFromSelfPoint(startcid, startPointId, result,
                                           std::unordered_set<uint32_t>(pointType.begin(), pointType.end()), _points,
                                           selfId, allianceId, currentTime);
    } catch (...) {
        Collect(&_searcher->result());
        throw;
    }
    Collect(result);
}

// The three Result columns and PathOf walk the same list in the same order, so index i means the
// same road in each of them until the next search.
std::vector<std::string> ScriptRoadSearch::ResultIds() const {
    std::vector<std::string> out;
    out.reserve(_roads.size());
    for (auto* r : _roads) out.push_back(r->Pid());
    return out;
}

std::vector<int64_t> ScriptRoadSearch::ResultEdges() const {
    std::vector<int64_t> out;
    out.reserve(_roads.size());
    for (auto* r : _roads) out.push_back(r->Edge());
    return out;
}

std::vector<int32_t> ScriptRoadSearch::ResultLengths() const {
    std::vector<int32_t> out;
    out.reserve(_roads.size());
    for (auto* r : _roads) out.push_back(r->length());
    return out;
}

std::string ScriptRoadSearch::PathOf(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _roads.size())
        throw engine::ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.");
    // Paths are fetched one at a time by the row number from the Result columns. The check above
    // also covers the case of no roads, where even index 0 throws.
    return _roads[static_cast<size_t>(index)]->path();
}

}  // namespace bx

namespace bx::icall {

// ---- [SECTION] application and log -------------------------------------------

void BXApplication_ReportException(const std::string& type, const std::string& message, const std::string& stackTrace,
                                   const std::string& text) {
    // The script exception arrives as plain strings and is rebuilt as a native ScriptException, so
    // that it takes the same reporting route as native errors.
    BXApplication::ReportException(script::ScriptException(type, message, stackTrace), text);
}

void BXSDKService_ReportException(const std::string& type, const std::string& message, const std::string& stackTrace,
                                  const std::string& text) {
    BXSDKService::ReportException(script::ScriptException(type, message, stackTrace), text);
}

void BXDebug_LogException(const std::string& type, const std::string& message, const std::string& stackTrace,
                          const engine::Object* context) {
    BXDebug::LogException(script::ScriptException(type, message, stackTrace), context);
}

// ---- [SECTION] network --------------------------------------------------------

std::shared_ptr<Request> BaseRpc_SendRequest(const script::ObjectHandle& message, const Request::CallbackFn& callback,
                                             bool isShowLoading, bool isTouchBlocking,
                                             const std::optional<std::string>& dataInfo) {
    // Checked first, so a null message fails with a clear argument error before a face is asked
    // for.
    if (message.IsNull()) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: message");
    ScriptRpcMessage pbObj(Adapt_IMessage::Face(message));
    // A missing dataInfo becomes a null pointer, while an empty string stays a pointer to an empty
    // string, so the two remain distinct. The pointer leads into the caller's optional and is good
    // only for as long as that lives.
    return BaseRpc::Send(pbObj, callback, isShowLoading, isTouchBlocking, dataInfo ? &*dataInfo : nullptr);
}

std::vector<uint8_t> Request_Envelope(const Request& request) {
    std::string bytes;
    // Serialized anew on each call, so the bytes show the request's Data as it is now.
    request.Data.SerializeToString(&bytes);
    return {bytes.begin(), bytes.end()};
}

// ---- [SECTION] resources ------------------------------------------------------

namespace {
// The engine's asset kind of a bound asset class ("Engine.TextAsset" -> "TextAsset").
const engine::AssetType* AssetTypeOf(const std::string& scriptClass) {
    static const std::string prefix = "Engine.";
    // The base class is answered before the lookup by name, so a request for it accepts the
    // general object kind.
    if (scriptClass == "Engine.Object") return &engine::ObjectType();
    // The search is pinned to position 0, so the prefix counts only at the start of the name.
    // Other classes give null, and the caller then treats them as component classes.
    if (scriptClass.rfind(prefix, 0) != 0) return nullptr;
    return engine::AssetType::Find(scriptClass.substr(prefix.size()));
}
}  // namespace

// The requested class chooses the route: a GameObject loads the template itself, a known asset
// kind loads through the loader, and anything else is taken as a component class to be found on
// the template of that name. The result is a bare pointer and passes no ownership to the caller.
engine::Object* BXResources_Load(const std::string& name, const script::ObjectHandle& type) {
    script::RawObject* t = script::Peek(type);
    if (!t) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: type");
    std::string cls = script::TypeNameOf(t);
    if (cls == "Engine.GameObject") return BXResources::Load<engine::GameObject>(name).Get();
    // An expired reference locks to null, so the caller gets null and not a dangling pointer.
    if (auto* kind = AssetTypeOf(cls)) return BXResources::Loader().LoadObject(name, *kind).lock().get();
    // A component class: the template's first component of that class.
    engine::GameObject* go = BXResources::Load<engine::GameObject>(name).Get();
    if (!go) return nullptr;
    for (auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        // A component with a script instance is judged by that instance alone; if it does not
        // match, the loop moves on. Only those without one are compared by their bound native
        // class, and those with no bound class are skipped.
        if (script::RawObject* instance = script::ScriptComponents::Instance(*c)) {
            if (script::IsInstanceOf(instance, t)) return c.get();
        } else if (std::string bound = binding::ComponentClassOf(*c); !bound.empty() && script::IsAssignable(t, bound)) {
            return c.get();
        }
    }
    return nullptr;
}

engine::GameObject* BXResources_Instantiate(const std::string& name, engine::GameObject* parent) {
    return BXResources::Instantiate(name, parent).Get();
}

std::shared_ptr<MultiBundleLoader> BXResources_LoadScene(const std::string& sceneName, engine::Action onSceneLoaded) {
    // The action is optional, so the wrapper tests it when the scene has loaded. The loader can
    // thus call its callback without a check of its own.
    return BXResources::LoadSceneAssetBundleAsyn(sceneName, [onSceneLoaded] {
        if (onSceneLoaded) onSceneLoaded();
    });
}

namespace {
script::RawObject* Boxed(const SQLiteValue& v) {
    // Turns the column's value into one script object: an SQL null becomes a null reference, text
    // and blobs become a script string and byte array, and the rest is boxed by its element type.
    // The branches are chosen at compile time, so ElementOf is needed only for the types that
    // reach the last one.
    return std::visit(
        [](const auto& x) -> script::RawObject* {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return reinterpret_cast<script::RawObject*>(script::NewString(x));
            } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
                return reinterpret_cast<script::RawObject*>(script::NewBytes(x));
            } else {
                return script::Box(script::ElementOf<T>(), &x);
            }
        },
        v);
}
}  // namespace

script::RawObject* SQLiteConnection_ReadCol(SQLiteConnection& db, int index, SQLite3::ColType type, int32_t clrType) {
    // The number comes from script code, so its range is checked before the cast to the enum.
    // UInt64 is the highest value let through; a member added after it would be refused until this
    // bound is moved.
    if (clrType < 0 || clrType > static_cast<int32_t>(ClrType::UInt64))
        throw engine::NotSupportedException("Don't know how to read this type");
    return Boxed(db.ReadCol(index, type, static_cast<ClrType>(clrType)));
}

std::function<void(float)> Progress(engine::Delegate<void(float)> onProgress) {
    // No delegate gives an empty function, so the unzip code can see that no progress is wanted.
    if (!onProgress) return nullptr;
    return [onProgress](float p) { onProgress(p); };
}

std::shared_ptr<NativeRoutine> BXZip_UnZipAsync(const std::string& zipedFile, const std::string& strDirectory,
                                                const std::string& password, bool overWrite,
                                                engine::Delegate<void(float)> onProgress) {
    // The unzip routine is wrapped twice, first as an engine routine and then as the NativeRoutine
    // that script code steps through MoveNext. This call returns before the routine has been
    // stepped to its end.
    return std::make_shared<NativeRoutine>(std::make_shared<engine::Routine>(
        BXZip::UnZipAsync(zipedFile, strDirectory, password, overWrite, Progress(onProgress))));
}

std::shared_ptr<NativeRoutine> BXZip_UnZipAsyncBytes(const std::vector<uint8_t>& bytes, const std::string& strDirectory,
                                                     const std::string& password, bool overWrite,
                                                     engine::Delegate<void(float)> onProgress) {
    // The archive is copied into a stream of its own, because the routine goes on after this call,
    // when the caller's bytes may be gone. Shared ownership lets the routine keep the stream.
    // Building the string from a range preserves zero bytes.
    auto stream = std::make_shared<std::istringstream>(std::string(bytes.begin(), bytes.end()));
    return std::make_shared<NativeRoutine>(
        std::make_shared<engine::Routine>(BXZip::UnZipAsync(stream, strDirectory, password, overWrite, Progress(onProgress))));
}

// ---- [SECTION] hints and hex grid ---------------------------------------------

std::vector<std::string> GLobal_SearchAroud(const std::string& pid, int distance) {
    return GLobal::SearchAroud(pid, distance);
}
// The native search is overloaded on a pid or on x and y; here each form has a name of its own.
std::vector<std::string> GLobal_SearchAroudXY(int32_t x, int32_t y, int distance) {
    return GLobal::SearchAroud(x, y, distance);
}
std::vector<std::string> GLobal_SearchAroudArea(const std::string& pid, int distance) {
    return GLobal::SearchAroudArea(pid, distance);
}

}  // namespace bx::icall

// ---- [SECTION] script faces of records ------------------------------------------

namespace bx {

namespace {
// Builds a script record through its class's Make, called without an instance. The number of
// values picks the overload, so a field added on one side only ends in "Can't find method". A Make
// that returns anything but an object makes std::get throw.
script::ObjectHandle MakeRecord(script::Domain& domain, const char* type, std::vector<script::Value> args) {
    script::Type t = domain.FindType(type, "Framework");
    if (!t) throw engine::InvalidOperationException(std::string("Can't find the type: ") + type);
    script::Method make = t.FindMethod("Make", static_cast<int>(args.size()));
    if (!make) throw engine::InvalidOperationException(std::string("Can't find method: ") + type + ".Make");
    return std::get<script::ObjectHandle>(make.Invoke(script::ObjectHandle(), args));
}

// Calls a method without arguments of a script record.
script::Value CallRecord(script::RawObject* o, const char* method) {
    if (!o) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    // Type lookup and call both work on a handle, so the raw pointer is turned into one first.
    script::ObjectHandle h = script::Hold(o);
    script::Method m = script::TypeOf(h).FindMethod(method, 0);
    if (!m) throw engine::InvalidOperationException(std::string("Can't find method: ") + script::ClassNameOf(o) + "." + method);
    return m.Invoke(h);
}
}  // namespace

script::Value ToScriptValue(script::Domain& domain, const P_LoginData& r) {
    // Five values need a Make with five parameters, in this order: code, login_id, login_session,
    // login_channel, msg.
    return MakeRecord(domain, "P_LoginData", {r.code, r.login_id, r.login_session, r.login_channel, r.msg});
}

// The unnamed pointer is never read. It only selects the overload by record type, as C++ cannot
// overload on the return type alone. The fields travel as the JSON text that the record's ToJson
// returns.
P_LoginData FromScriptObject(script::RawObject* o, P_LoginData*) {
    return engine::Json::FromJson<P_LoginData>(std::get<std::string>(CallRecord(o, "ToJson")));
}

}  // namespace bx

namespace UserMessage {

user_message FromScriptObject(script::RawObject* o, user_message*) {
    // The reverse of ToScriptValue for this type: the script object gives its serialized bytes,
    // and a new native message is read from them. The result is therefore a copy, and later
    // changes on either side do not reach the other.
    std::vector<uint8_t> bytes = script::ByteArrayOf(std::get<script::ObjectHandle>(bx::CallRecord(o, "ToByteArray")));
    user_message m;
    if (!m.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw engine::ArgumentException("The envelope cannot be parsed");
    return m;
}

}  // namespace UserMessage
