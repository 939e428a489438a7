/*
 * Builds alerts by cloning a named template, filling in its message and hanging the clone under
 * one shared root object. The factories other than Loading go through Make, and both paths end in
 * SetRootForParent, which creates the root on demand and sets the stacking order. The dismiss and
 * destroy calls work from that same root, where the last child counts as the top alert.
 */
#include "ui/Alert.h"

#include "engine/Format.h"
#include "res/BXResources.h"
#include "ui/UiPrivate.h"

namespace bx {

namespace {
engine::Ref<engine::GameObject>& RootRef() {
    static engine::Ref<engine::GameObject> root;
    return root;
}

void SetRootForParent(engine::GameObject* clone) {
    auto& root = RootRef();
    if (!root) {
        auto* made = engine::GameObject::Create("AlertRoot");
        engine::DontDestroyOnLoad(made);
        root = made;
    }
    auto& t = root->transform();
    if (t.childCount() > 0) {
        // Read before the clone is parented, because afterwards the last child would be the clone
        // itself. With a last child at order 7 the new alert gets 8; without a canvas on either
        // side the clone keeps its own order.
        auto* last = t.GetChild(t.childCount() - 1)->gameObject()->GetComponent<engine::ui::Canvas>();
        auto* mine = clone->GetComponent<engine::ui::Canvas>();
        if (last && mine) mine->sortingOrder = last->sortingOrder + 1;
    }
    clone->transform().SetParent(&t, false);
    clone->transform().SetAsLastSibling();
}

template <class T>
T* Make(const char* name, const std::string& msg, size_t maxLength, bool fontSize34) {
    auto* clone = BXResources::LoadInstance(name);
    auto* alert = clone->GetComponent<T>();
    if (alert) {
        alert->SetText(uidetail::CutUtf16(msg, maxLength));
        // Only YesNoN asks for this size; ErrorN, a two-button alert as well, keeps the one from
        // its template.
        if (fontSize34 && alert->AlertText()) alert->AlertText()->fontSize = 34;
    }
    SetRootForParent(clone);
    return alert;
}
}  // namespace

AlertOkN* Alert::OkN(const std::string& msg) { return Make<AlertOkN>("AlertOkN", msg, MaxTextLength, false); }
AlertOkN* Alert::OkN(const std::string& format, const std::vector<std::string>& args) {
    // The arguments are filled in first, so the length limit applies to the finished text.
    return OkN(engine::FormatLenient(format, args));
}
AlertErrorN* Alert::ErrorN(const std::string& msg) {
    return Make<AlertErrorN>("AlertErrorN", msg, MaxErrorTextLength, false);
}
AlertYesNoN* Alert::YesNoN(const std::string& msg) { return Make<AlertYesNoN>("AlertYesNoN", msg, MaxTextLength, true); }
AlertYesNoN* Alert::YesNoN(const std::string& format, const std::vector<std::string>& args) {
    return YesNoN(engine::FormatLenient(format, args));
}

// Loading bypasses Make because AlertLoading does not derive from AlertBase and has no AlertText;
// its message is therefore not cut.
AlertLoading* Alert::Loading(const std::string& msg) {
    auto* clone = BXResources::LoadInstance("AlertLoading");
    SetRootForParent(clone);
    auto* alert = clone->GetComponent<AlertLoading>();
    if (alert) alert->SetText(msg);
    return alert;
}

void Alert::Destroy() {
    auto& root = RootRef();
    if (auto* r = root.Get()) engine::Object::DestroyImmediate(r);
    // With the handle empty, the next alert builds a new root.
    root.Reset();
}

void Alert::DestroyAllAlerts() {
    auto* root = RootRef().Get();
    if (!root) return;
    auto children = root->children();
    for (auto& child : children) engine::Object::Destroy(child.get());
}

bool Alert::DestoryTopAlert() {
    auto* root = RootRef().Get();
    if (!root || root->transform().childCount() == 0) return false;
    auto* top = root->transform().GetChild(root->transform().childCount() - 1)->gameObject();
    // Only the last child is tried: a loading alert on top gives null here, and alerts beneath it
    // stay untouched. True means the alert's answer ran, not that it is gone, since an error alert
    // answers with Yes, which leaves it open.
    auto* alert = top->GetComponent<AlertBase>();
    return alert && alert->Dismiss();
}

engine::GameObject* Alert::Root() { return RootRef().Get(); }

}  // namespace bx
