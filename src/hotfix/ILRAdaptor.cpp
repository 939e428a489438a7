/*
 * Prepares a script domain for calls between script and native code. Init registers, in this
 * order, the delegate shapes, the value struct binders, the log redirection with the framework
 * bindings, and the adaptors. The steps write to the domain's registries and also append a text
 * entry to registries().order, which thus records the sequence. The delegate shapes come from one
 * static table; the convertors built from it are made once and shared by the domains, while the
 * adaptors are made anew for each domain.
 */
#include "hotfix/ILRAdaptor.h"

#include <array>

#include "engine/Log.h"
#include "hotfix/Adapt_IComparable.h"
#include "hotfix/Adapt_IEnumerator.h"
#include "hotfix/Adapt_IMessage.h"
#include "hotfix/FrameworkBindings.h"
#include "hotfix/ValueBinders.h"
#include "script/Domain.h"
#include "script/Interop.h"

namespace bx {

// ---- [SECTION] the delegate table ----

namespace {

// Script type names of the shapes.
#define F "System.Single"
// These are macros and not constants so that they can be joined with neighbouring literals. They
// are undefined again right after the table, since names as short as these would otherwise replace
// identifiers in the code below.
#define I "System.Int32"
#define S "System.String"
#define B "System.Boolean"
#define U "System.UInt32"
#define L "System.Int64"
#define UL "System.UInt64"
#define CH "System.Char"
#define OBJ "System.Object"
#define MSG "Google.Protobuf.IMessage"
#define V2 "Engine.Vector2"
#define V3 "Engine.Vector3"
#define COL "Engine.Color"
#define GO "Engine.GameObject"
#define TR "Engine.Transform"
#define IMG "Engine.UI.Image"
#define TXT "Engine.UI.Text"
#define RT "Engine.RectTransform"
#define SV "ScrollView"
#define CV "ScrollCellView"
// Has to stay a plain string literal: row 37 places it between "System.Comparison<" and ">" and
// relies on adjacent literals being joined into one type name.
#define TRIPLE "System.ValueTuple<System.UInt32,Engine.Transform,Engine.GameObject>"
#define ACT "System.Action"

// One delegate shape. The kind decides which fields are read: 'A' uses only params, 'F' uses
// params and result, and 'C' uses all of them. Fields that a kind does not use hold "".
struct Row {
    char kind;                // 'A' action adapter, 'F' function adapter, 'C' convertor
    // The parameter types in call order; empty for a delegate without parameters, as in row 17.
    std::vector<const char*> params;
    const char* result;       // functions: the result; convertors: the forwarded result ("" for none)
    const char* target;       // convertors: the target delegate type
};

const std::vector<Row>& Table() {
    // Built on the first call and shared afterwards. An adapter row can serve several convertors:
    // row 15 takes a System.Single and returns nothing, and rows 16 and 107 forward two different
    // delegate types to that shape. A convertor may stand before the adapter of its shape, as row
    // 20 does before row 90. The row numbers are labels that the code never reads, but the order
    // of the 'C' rows matters, because InitDelegate pairs them with Convertors() by position.
    static const std::vector<Row> rows = {
        /*  1 */ {'A', {SV, V2, F}, "", ""},
        /*  2 */ {'C', {SV, V2, F}, "", "ScrollView.CellViewScrolledDelegate"},
        /*  3 */ {'F', {SV}, I, ""},
        /*  4 */ {'C', {SV}, I, "ScrollView.NumberOfCellsDelegate"},
        /*  5 */ {'F', {SV, I}, F, ""},
        /*  6 */ {'C', {SV, I}, F, "ScrollView.CellViewSizeDelegate"},
        /*  7 */ {'C', {SV, CV}, "", "ScrollView.CellViewInstantiatedDelegate"},
        /*  8 */ {'F', {SV, I, I}, CV, ""},
        /*  9 */ {'C', {SV, I, I}, CV, "ScrollView.GetCellViewDelegate"},
        /* 10 */ {'A', {CV}, "", ""},
        /* 11 */ {'C', {CV}, "", "ScrollView.CellViewVisibilityChangedDelegate"},
        /* 12 */ {'C', {CV}, "", "ScrollView.CellViewWillRecycleDelegate"},
        /* 13 */ {'A', {SV, CV}, "", ""},
        /* 14 */ {'C', {SV, CV}, "", "ScrollView.CellViewReusedDelegate"},
        /* 15 */ {'A', {F}, "", ""},
        /* 16 */ {'C', {F}, "", "Tweening.TweenSetter<System.Single>"},
        /* 17 */ {'C', {}, "", "Tweening.TweenCallback"},
        /* 18 */ {'F', {}, V2, ""},
        /* 19 */ {'C', {}, V2, "Tweening.TweenGetter<Engine.Vector2>"},
        /* 20 */ {'C', {V2}, "", "Tweening.TweenSetter<Engine.Vector2>"},
        /* 21 */ {'F', {}, F, ""},
        /* 22 */ {'C', {}, F, "Tweening.TweenGetter<System.Single>"},
        /* 23 */ {'A', {V3}, "", ""},
        /* 24 */ {'C', {V3}, "", "Tweening.TweenSetter<Engine.Vector3>"},
        /* 25 */ {'F', {}, V3, ""},
        /* 26 */ {'C', {}, V3, "Tweening.TweenGetter<Engine.Vector3>"},
        /* 27 */ {'A', {COL}, "", ""},
        /* 28 */ {'C', {COL}, "", "Tweening.TweenSetter<Engine.Color>"},
        /* 29 */ {'F', {}, COL, ""},
        /* 30 */ {'C', {}, COL, "Tweening.TweenGetter<Engine.Color>"},
        /* 31 */ {'F', {F, F, F, F}, F, ""},
        /* 32 */ {'C', {F, F, F, F}, F, "Tweening.EaseFunction"},
        /* 33 */ {'F', {}, I, ""},
        /* 34 */ {'C', {}, I, "Tweening.TweenGetter<System.Int32>"},
        /* 35 */ {'C', {I}, "", "Tweening.TweenSetter<System.Int32>"},
        /* 36 */ {'F', {TRIPLE, TRIPLE}, I, ""},
        /* 37 */ {'C', {TRIPLE, TRIPLE}, I, "System.Comparison<" TRIPLE ">"},
        /* 38 */ {'A', {S, S, "Engine.LogType"}, "", ""},
        /* 39 */ {'A', {MSG, TR}, "", ""},
        /* 40 */ {'A', {IMG, S}, "", ""},
        /* 41 */ {'C', {S, S, "Engine.LogType"}, "", "Engine.Application.LogCallback"},
        /* 42 */ {'F', {}, GO, ""},
        /* 43 */ {'A', {GO}, "", ""},
        /* 44 */ {'F', {"System.Collections.Generic.KeyValuePair<System.UInt32,Google.Protobuf.IMessage>"}, B, ""},
        /* 45 */ {'F', {MSG}, S, ""},
        /* 46 */ {'F', {MSG}, "Google.Protobuf.Collections.RepeatedField<System.String>", ""},
        /* 47 */ {'F', {S}, B, ""},
        /* 48 */ {'F', {}, TXT, ""},
        /* 49 */ {'F', {}, S, ""},
        /* 50 */ {'A', {TXT}, "", ""},
        /* 51 */ {'A', {"P_LoginData"}, "", ""},
        /* 52 */ {'A', {S}, "", ""},
        /* 53 */ {'A', {OBJ}, "", ""},
        /* 54 */ {'A', {"AlertYesNoN"}, "", ""},
        /* 55 */ {'A', {I}, "", ""},
        /* 56 */ {'A', {"Engine.EventSystems.PointerEventData"}, "", ""},
        /* 57 */ {'A', {MSG}, "", ""},
        /* 58 */ {'F', {MSG}, B, ""},
        /* 59 */ {'A', {U}, "", ""},
        /* 60 */ {'A', {S, ACT}, "", ""},
        /* 61 */ {'A', {B, ACT}, "", ""},
        /* 62 */ {'F', {RT}, B, ""},
        /* 63 */ {'C', {RT}, B, "System.Predicate<Engine.RectTransform>"},
        /* 64 */ {'A', {S, B}, "", ""},
        /* 65 */ {'A', {GO, V2}, "", ""},
        /* 66 */ {'A', {S, I}, "", ""},
        /* 67 */ {'A', {"BXSocket", S}, "", ""},
        /* 68 */ {'C', {}, "", "Engine.Events.UIAction"},
        /* 69 */ {'C', {}, "", "System.Threading.ThreadStart"},
        /* 70 */ {'A', {S, S}, "", ""},
        /* 71 */ {'A', {"Engine.SceneManagement.Scene", "Engine.SceneManagement.LoadSceneMode"}, "", ""},
        /* 72 */ {'C', {"Engine.SceneManagement.Scene", "Engine.SceneManagement.LoadSceneMode"}, "",
                  "Engine.Events.UIAction<Engine.SceneManagement.Scene,Engine.SceneManagement.LoadSceneMode>"},
        /* 73 */ {'C', {TR}, B, "System.Predicate<Engine.Transform>"},
        /* 74 */ {'C', {MSG, MSG}, I, "System.Comparison<Google.Protobuf.IMessage>"},
        /* 75 */ {'C', {OBJ, OBJ}, I, "System.Comparison<System.Object>"},
        /* 76 */ {'C', {B}, "", "Engine.Events.UIAction<System.Boolean>"},
        /* 77 */ {'C', {MSG}, B, "System.Predicate<Google.Protobuf.IMessage>"},
        /* 78 */ {'F', {OBJ}, B, ""},
        /* 79 */ {'C', {OBJ}, B, "System.Predicate<System.Object>"},
        /* 80 */ {'C', {V2}, "", "Engine.Events.UIAction<Engine.Vector2>"},
        /* 81 */ {'C', {S}, "", "Engine.Events.UIAction<System.String>"},
        /* 82 */ {'F', {OBJ}, I, ""},
        /* 83 */ {'F', {}, TR, ""},
        /* 84 */ {'A', {TR}, "", ""},
        /* 85 */ {'F', {}, MSG, ""},
        /* 86 */ {'A', {MSG, TR, MSG}, "", ""},
        /* 87 */ {'A', {"BXSocket", "user_message"}, "", ""},
        /* 88 */ {'A', {"user_message", "Request"}, "", ""},
        /* 89 */ {'A', {"user_message"}, "", ""},
        /* 90 */ {'A', {V2}, "", ""},
        /* 91 */ {'A', {B}, "", ""},
        /* 92 */ {'F', {I}, I, ""},
        /* 93 */ {'F', {U}, B, ""},
        /* 94 */ {'A', {"BXSocket", "user_message", "Request"}, "", ""},
        /* 95 */ {'F', {MSG}, U, ""},
        /* 96 */ {'F', {MSG}, MSG, ""},
        /* 97 */ {'F', {MSG}, I, ""},
        /* 98 */ {'F', {}, OBJ, ""},
        /* 99 */ {'F', {MSG, MSG}, I, ""},
        /*100 */ {'F', {MSG, MSG}, U, ""},
        /*101 */ {'F', {MSG, MSG}, L, ""},
        /*102 */ {'F', {MSG, MSG}, UL, ""},
        /*103 */ {'F', {TR}, B, ""},
        /*104 */ {'F', {OBJ, OBJ}, I, ""},
        /*105 */ {'A', {I, S}, "", ""},
        /*106 */ {'A', {UL}, "", ""},
        /*107 */ {'C', {F}, "", "Engine.Events.UIAction<System.Single>"},
        /*108 */ {'C', {U}, B, "System.Predicate<System.UInt32>"},
        /*109 */ {'F', {}, IMG, ""},
        /*110 */ {'A', {"Engine.EventSystems.BaseEventData"}, "", ""},
        /*111 */ {'C', {"Engine.EventSystems.BaseEventData"}, "", "Engine.Events.UIAction<Engine.EventSystems.BaseEventData>"},
        /*112 */ {'A', {IMG}, "", ""},
        /*113 */ {'A', {S, F}, "", ""},
        /*114 */ {'F', {"System.Collections.Generic.KeyValuePair<System.UInt32,System.Single>"}, F, ""},
        /*115 */ {'C', {"System.Collections.Generic.KeyValuePair<System.UInt32,System.Single>"}, I,
                  "System.Func<System.Collections.Generic.KeyValuePair<System.UInt32,System.Single>,System.Int32>"},
        /*116 */ {'F', {S, I, CH}, CH, ""},
        /*117 */ {'C', {S, I, CH}, CH, "Engine.UI.InputField.OnValidateInput"},
        /*118 */ {'F', {}, "Hint", ""},
        /*119 */ {'A', {"Hint"}, "", ""},
        /*120 */ {'C', {I}, "", "Engine.Events.UIAction<System.Int32>"},
    };
    return rows;
}

#undef F
#undef I
#undef S
#undef B
#undef U
#undef L
#undef UL
#undef CH
#undef OBJ
#undef MSG
#undef V2
#undef V3
#undef COL
#undef GO
#undef TR
#undef IMG
#undef TXT
#undef RT
#undef SV
#undef CV
#undef TRIPLE
#undef ACT

// The braces choose the range constructor, because the iterators do not convert to strings. Each
// name is copied into a string of its own, and an empty list stays empty.
std::vector<std::string> Names(const std::vector<const char*>& v) { return {v.begin(), v.end()}; }

}  // namespace

// Holds one object for each 'C' row, in table order and without gaps: element 0 comes from row 2
// and element 1 from row 4, since rows 1 and 3 are adapters.
const std::vector<std::shared_ptr<const script::DelegateConvertor>>& ILRAdaptor::Convertors() {
    // The lambda runs once, on the first call. Later domains get the same shared objects, which
    // are const so that one domain cannot alter them for another.
    static const auto convertors = [] {
        std::vector<std::shared_ptr<const script::DelegateConvertor>> out;
        for (auto& r : Table()) {
            if (r.kind != 'C') continue;
            auto c = std::make_shared<script::DelegateConvertor>();
            c->targetType = r.target;
            c->forwardsTo.params = Names(r.params);
            // An empty result stands for no return value and has to be spelled out as a type name
            // here: row 2 becomes "System.Void", while row 4 keeps "System.Int32". The test reads
            // the first character, so result must be "" and never null.
            c->forwardsTo.result = *r.result ? r.result : "System.Void";
            out.push_back(std::move(c));
        }
        return out;
    }();
    return convertors;
}

// ---- [SECTION] the four steps ----

void ILRAdaptor::Init(script::Domain& domain) {
    // Each step depends only on the domain and on static tables. If one throws, the later ones do
    // not run, and what the earlier ones registered stays in the domain.
    InitDelegate(domain);
    InitValueTypeBindings(domain);
    InitMethodRedirection(domain);
    InitAdaptor(domain);
}

// Registers the whole table in row order. Adapters are registered by their type names alone, while
// convertors are taken ready-made from Convertors().
void ILRAdaptor::InitDelegate(script::Domain& domain) {
    auto& reg = domain.registries();
    const auto& convertors = Convertors();
    // Counts only the convertor rows passed so far, which keeps it in step with Convertors(). At
    // row 7 it is 3, because rows 2, 4 and 6 came before, and element 3 is the one built from row
    // 7.
    size_t next = 0;
    for (auto& r : Table()) {
        switch (r.kind) {
            case 'A': reg.delegates.RegisterAction(Names(r.params)); break;
            case 'F': reg.delegates.RegisterFunction(Names(r.params), r.result); break;
            // Takes every kind that is not 'A' or 'F', whereas Convertors() collects only 'C'. A
            // row must therefore use one of these three letters, or the positions no longer match.
            // at() throws if the index runs past the list.
            default: reg.delegates.RegisterConvertor(convertors.at(next++)); break;
        }
        // One entry for each row whatever its kind, so a new row also makes the order list longer.
        reg.order.push_back("delegate");
    }
}

void ILRAdaptor::InitValueTypeBindings(script::Domain& domain) {
    auto& reg = domain.registries();
    for (auto& binder : MakeValueBinders()) {
        reg.valueStructs.Register(domain, binder);
        // Added after the registration, so a binder whose Register throws leaves no entry.
        reg.order.push_back(std::string("binder ") + binder->Name());
    }
}

void ILRAdaptor::InitMethodRedirection(script::Domain& domain) {
    // Works before RegisterFrameworkBindings because it looks the body up in the static table, not
    // among the installed calls.
    R_Debug::Register(domain);
    domain.registries().order.push_back("redirection Engine.Debug::Log");
    engine::Debug::Log("is ilrt!");
    // Only the first call in the process installs anything, yet the "bindings" entry below is
    // added for every domain. The entry marks that the step was reached, not that the calls were
    // installed just then.
    RegisterFrameworkBindings();
    domain.registries().order.push_back("bindings");
}

void ILRAdaptor::InitAdaptor(script::Domain& domain) {
    auto& reg = domain.registries();
    // A new adaptor object for each domain, unlike the shared convertors. Script enumerators
    // started through icall::StartCoroutine are wrapped in this class's Adaptor directly.
    reg.adaptors.Register(std::make_shared<Adapt_IEnumerator>());
    reg.order.push_back("adaptor Adapt_IEnumerator");
    reg.adaptors.Register(std::make_shared<Adapt_IComparable>());
    reg.order.push_back("adaptor Adapt_IComparable");
    reg.adaptors.Register(std::make_shared<Adapt_IMessage>());
    reg.order.push_back("adaptor Adapt_IMessage");
}

// ---- [SECTION] log redirection ----

void R_Debug::Register(script::Domain& domain) {
    // Receives the full name of the row found. The search uses a prefix because the name in the
    // table carries a suffix, as in "Engine.Debug::Log_Internal__3", and the internal call has to
    // be added under that complete name.
    std::string name;
    const void* body = FindFrameworkBinding("Engine.Debug::Log_Internal__", &name);
    // Without a body there is nothing to redirect to. The throw also ends Init, so neither the
    // framework bindings nor the adaptors get registered.
    if (!body) throw engine::InvalidOperationException("The bindings have no Engine.Debug::Log_Internal");
    script::AddInternalCall(name, body);
    // The same native body now serves two routes: the internal call under its full name, and this
    // domain's redirection of the public Engine.Debug::Log.
    domain.registries().redirections.Register("Engine.Debug::Log", body);
}

// Puts a blank line between message and stack: "hit" and "at A" give "hit\n\nat A". With an empty
// stack the two line breaks still follow the message.
void R_Debug::Debug_Log(const std::string& message, const std::string& stackTrace) {
    engine::Debug::Log(message + "\n\n" + stackTrace);
}

}  // namespace bx
