#pragma once
// The error alert (template "AlertErrorN"): a two-button alert for long
// texts; dismissing it from the top runs Yes.
#include "ui/AlertYesNoN.h"

namespace bx {

class AlertErrorN : public AlertYesNoN {
public:
    bool Dismiss() override {
        Yes();
        return true;
    }
};

}  // namespace bx
