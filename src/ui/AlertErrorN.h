#pragma once
// The error alert (template "AlertErrorN"): a two-button alert for long
// texts; dismissing it from the top runs Yes.
#include "ui/AlertYesNoN.h"

namespace bx {

class AlertErrorN : public AlertYesNoN {
public:
    static std::shared_ptr<engine::ObjectTemplate> CreateTemplate();
    bool Dismiss() override {
        Yes();
        return true;
    }
};

}  // namespace bx
