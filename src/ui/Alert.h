#pragma once
// Alerts stacked above the UI. Each alert is a clone of its template
// ("AlertOkN", "AlertErrorN", "AlertYesNoN", "AlertLoading") made a child of
// the scene object "AlertRoot" (made by the first alert, survives scene
// loads); every alert after the first takes the canvas order of the last
// child that still exists plus 1. Texts come in translated. Main thread only.
#include <string>
#include <vector>

#include "ui/AlertErrorN.h"
#include "ui/AlertLoading.h"
#include "ui/AlertOkN.h"
#include "ui/AlertYesNoN.h"
#include "ui/ZOrder.h"

namespace bx {

class Alert {
public:
    static constexpr size_t MaxTextLength = 1000;       // UTF-16 units
    static constexpr size_t MaxErrorTextLength = 10000;

    // Each throws InvalidOperationException when its template cannot be
    // loaded (nothing is stacked), and gives null when the template lacks
    // its component (the clone is stacked all the same).
    static AlertOkN* OkN(const std::string& msg);
    // The format filled with the arguments by position; a placeholder without its argument stays.
    static AlertOkN* OkN(const std::string& format, const std::vector<std::string>& args);
    static AlertErrorN* ErrorN(const std::string& msg);
    static AlertYesNoN* YesNoN(const std::string& msg);
    static AlertYesNoN* YesNoN(const std::string& format, const std::vector<std::string>& args);
    static AlertLoading* Loading(const std::string& msg);

    // Destroys "AlertRoot" with every alert on it and forgets it.
    static void Destroy();
    // Destroys every alert under the root (end of frame); the root stays.
    static void DestroyAllAlerts();
    // Dismisses the last alert as its own button would; false when there is
    // none or it is not a dismissable alert (a loading alert).
    static bool DestoryTopAlert();

    // The root while it exists, else null.
    static engine::GameObject* Root();

};

}  // namespace bx
