#pragma once
// The hand-written native bodies of the gameplay surface: the members of the
// framework's services that the bindings table reaches through bx::icall
// because they need more than one native call, a conversion of their own
// (records, envelopes, boxed column values) or a native face made for script
// code (the pool of script objects, a native routine stepped from C#).
//
// Sections: pools; native routines; roads; application and log; network;
// resources; hints; hex grid; script faces of records.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/Routine.h"
#include "net/Request.h"
#include "platform/PlatformRecords.h"
#include "res/MultiBundleLoader.h"
#include "res/SQLite3.h"
#include "script/Interop.h"
#include "script/ObjectHandle.h"
#include "script/Value.h"
#include "util/Pool.h"
#include "world/GetMinRoad.h"

namespace script {
class Domain;
// A byte array result that may be none (null in C#).
inline RawArray* NewBytes(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? NewBytes(*bytes) : nullptr;
}
}  // namespace script

namespace bx {

class BXSocket;
class SQLiteConnection;

// ---- [SECTION] pools ----

// A script object in a pool, with the runtime's identity hash it is filed
// under (pools count membership by hash code).
struct PooledScriptObject {
    script::ObjectHandle obj;
    int32_t hash = 0;
};
inline const void* PoolIdentity(const PooledScriptObject& p) {
    if (p.obj.IsNull()) return nullptr;
    // Never null: the hash is moved clear of the null address.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<uint32_t>(p.hash)) + 1);
}

// The pool behind the binding assembly's Pool<T>: script objects made by a
// script creation callback, handed out and taken back by the native pool.
class ScriptObjectPool {
public:
    using Create = engine::Delegate<script::ObjectHandle()>;
    using Callback = engine::Delegate<void(const script::ObjectHandle&)>;
    // A null creation callback throws "createFunc must not be null!".
    ScriptObjectPool(Create creatFunc, Callback onGet, Callback onPut, int initSize);
    script::ObjectHandle Get();
    // A null object throws a null-reference exception.
    void Put(const script::ObjectHandle& obj);
    void Clear() { _pool->Clear(); }
    int FreeCount() const { return _pool->FreeCount(); }
    int UsingCount() const { return _pool->UsingCount(); }
    PoolExpandRule ExpandRule() const { return _pool->ExpandRule(); }
    void set_ExpandRule(PoolExpandRule rule) { _pool->set_ExpandRule(rule); }

private:
    std::unique_ptr<Pool<PooledScriptObject>> _pool;
};

// ---- [SECTION] native routines stepped from C# ----

// A native routine as a script enumerator sees it (the binding assembly's
// NativeRoutine): MoveNext runs to the next wait, Current tells the wait.
class NativeRoutine {
public:
    explicit NativeRoutine(std::shared_ptr<engine::IRoutineBody> body) : _body(std::move(body)) {}
    bool MoveNext();
    // The kind of the wait it stopped at (engine::Wait::Kind as a number).
    int32_t WaitKind() const;
    double WaitSeconds() const;
    // A nested routine's wait, as a routine of its own (none for other waits).
    std::shared_ptr<NativeRoutine> Nested() const;

private:
    std::shared_ptr<engine::IRoutineBody> _body;
    engine::Wait _current;
};

// ---- [SECTION] roads ----

// A road searcher as script code holds it: the records come in as flat
// columns that the binding assembly cuts from its dictionaries and lists.
class ScriptRoadSearch {
public:
    ScriptRoadSearch(const std::vector<std::string>& cells, const std::vector<std::string>& bindTo,
                     const std::vector<uint32_t>& cityType);
    // The point records of a search, column by column.
    void SetPoints(const std::vector<std::string>& ids, const std::vector<uint32_t>& protect,
                   const std::vector<uint32_t>& type, const std::vector<uint32_t>& owner,
                   const std::vector<uint32_t>& id,
                   const std::vector<int32_t>& edge);
    void Search(const std::string& startcid, uint32_t startPointId, const std::vector<uint32_t>& lastPoint,
                const std::vector<uint32_t>& nextPoint, uint32_t selfId, uint32_t allianceId, int64_t currentTime);
    void SearchRoadFromSelfPoint(const std::string& startcid, uint32_t startPointId,
                                 const std::vector<uint32_t>& pointType, uint32_t selfId, uint32_t allianceId,
                                 int64_t currentTime);
    // The roads of the last search in the order found: cell ids, costs and
    // step counts; a road's path by its index.
    std::vector<std::string> ResultIds() const;
    std::vector<int64_t> ResultEdges() const;
    std::vector<int32_t> ResultLengths() const;
    std::string PathOf(int index) const;
    // Counts the searches, so a road of an earlier search is known as such.
    int32_t SearchCount() const { return _searches; }

private:
    std::unique_ptr<GetMinRoad> _searcher;
    GetMinRoad::PointInfoMap _points;
    std::vector<const GetMinRoad::TheRoad*> _roads;
    int32_t _searches = 0;
    void Collect(const GetMinRoad::RoadResult* result);
};

}  // namespace bx

namespace bx::icall {

// ---- [SECTION] application and log ----

void BXApplication_ReportException(const std::string& type, const std::string& message, const std::string& stackTrace,
                                   const std::string& text);
void BXDebug_LogException(const std::string& type, const std::string& message, const std::string& stackTrace,
                          const engine::Object* context);
void BXSDKService_ReportException(const std::string& type, const std::string& message, const std::string& stackTrace,
                                  const std::string& text);

// ---- [SECTION] network ----

// The request layer's send from script code: the request's script face.
std::shared_ptr<Request> BaseRpc_SendRequest(const script::ObjectHandle& message, const Request::CallbackFn& callback,
                                             bool isShowLoading, bool isTouchBlocking,
                                             const std::optional<std::string>& dataInfo);
// The envelope of a request, serialized.
std::vector<uint8_t> Request_Envelope(const Request& request);

// ---- [SECTION] resources ----

// The asset `name` of the script type `type` (a bound asset class, the
// scene-object class or a bound component class).
engine::Object* BXResources_Load(const std::string& name, const script::ObjectHandle& type);
std::shared_ptr<MultiBundleLoader> BXResources_LoadScene(const std::string& sceneName, engine::Action onSceneLoaded);
engine::GameObject* BXResources_Instantiate(const std::string& name, engine::GameObject* parent);
// A column of the current row, boxed as the type asked for (ClrType as a number).
script::RawObject* SQLiteConnection_ReadCol(SQLiteConnection& db, int index, SQLite3::ColType type, int32_t clrType);
// A progress callback as the zip operations take it (none for null).
std::function<void(float)> Progress(engine::Delegate<void(float)> onProgress);
// The zip operations' routines, for script code to run.
std::shared_ptr<NativeRoutine> BXZip_UnZipAsync(const std::string& zipedFile, const std::string& strDirectory,
                                                const std::string& password, bool overWrite,
                                                engine::Delegate<void(float)> onProgress);
std::shared_ptr<NativeRoutine> BXZip_UnZipAsyncBytes(const std::vector<uint8_t>& bytes, const std::string& strDirectory,
                                                     const std::string& password, bool overWrite,
                                                     engine::Delegate<void(float)> onProgress);

// ---- [SECTION] hints ----

void Hint_SetText(engine::Component& hint, const std::string& text);

// ---- [SECTION] hex grid ----

std::vector<std::string> GLobal_SearchAroud(const std::string& pid, int distance);
std::vector<std::string> GLobal_SearchAroudXY(int32_t x, int32_t y, int distance);
std::vector<std::string> GLobal_SearchAroudArea(const std::string& pid, int distance);

}  // namespace bx::icall

// ---- [SECTION] script faces of records ----

// The platform's records cross into script callbacks as the binding
// assembly's record classes, and back by their fields.
namespace bx {
script::Value ToScriptValue(script::Domain& domain, const P_LoginData& record);
P_LoginData FromScriptObject(script::RawObject* o, P_LoginData*);
}  // namespace bx
namespace UserMessage {
class user_message;
user_message FromScriptObject(script::RawObject* o, user_message*);
}  // namespace UserMessage
