#pragma once
// Receives the native SDK's answers on the application object ("BXApplication")
// as engine messages and raises them through static callback slots that the
// gameplay code fills. Each handler with a payload reads its whole JSON
// record first; a payload that is not such a record throws FormatException
// and no slot is called. Main thread only.
#include <cstdint>
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "platform/PlatformRecords.h"

namespace bx {

class SDKCallback : public engine::Component {
public:
    struct P_ReceiveCodeData {
        int32_t code = 0;
        std::string msg;
        template <class V>
        void VisitFields(V&& v) {
            v("code", code);
            v("msg", msg);
        }
    };

    static engine::Delegate<void(const P_LoginData&)> OnLoginCallback;
    static engine::Delegate<void(const std::string&)> OnLoginError;
    static engine::Action OnSdkAccountReload;
    static engine::Delegate<void(const P_LoginData&)> OnSdkAccountChange;
    // One-shot: emptied by each OnChannelAccountChangeInGame answer.
    static engine::Delegate<void(const P_LoginData&)> OnChannelAccountChange;
    static engine::Delegate<void(int32_t, const std::string&)> OnCharge;
    static engine::Action OnExitGame;
    static engine::Action OnRequestExitGame;
    static engine::Action OnShareScreenshots;

    // Empties OnExitGame, OnSdkAccountChange and OnSdkAccountReload; the
    // other slots keep their callbacks.
    static void Clear();

    // The handlers; each takes the answer's JSON text.
    void OnLogin(const std::string& json);
    void OnRelogin(const std::string& json);
    void OnAccountChangeInGame(const std::string& json);
    void OnChannelAccountChangeInGame(const std::string& json);
    void OnPay(const std::string& json);
    void DoClearLoginInfo(const std::string& ignored);
    void DoExitGame(const std::string& ignored);
    void RequestExitGame(const std::string& ignored);
    void PlatformShareScreenshots(const std::string& ignored);

protected:
    void Awake() override;
};

}  // namespace bx
