#pragma once
// The busy indicator on the template "pfb_NetworkLoading": visible while at
// least one request has waited its time (3 s of scaled time) and is still
// unanswered. Main thread.
#include <memory>
#include <vector>

#include "engine/GameObject.h"

namespace bx {

class NetworkLoading : public engine::Component {
public:
    struct TimeListItem {
        int Index = 0;
        float Time = 0;
        bool IsOver = false;
    };

    explicit NetworkLoading(engine::GameObject* content = nullptr);

    // The indicator while it lives, else null.
    static NetworkLoading* Instance();
    // Arms an entry for request `index`, shown after `time` seconds.
    void Show(int index, float time);
    // Removes the last entry of `index`; hides the content when no entry
    // has run out.
    void Hide(int index);
    bool IsShowing() const;
    int refCount() const { return _refCount; }
    size_t entryCount() const { return _list.size(); }

    // Set in the template: the object shown while busy.
    engine::Ref<engine::GameObject> _content;


protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<TimeListItem> _list;
    int _refCount = 0;
};

}  // namespace bx
