#pragma once
// The hidden test panel (the root component of "pfb_DebugSmallTools") for
// testers and developers: one field for an access code and a row of
// commands. Nothing in the framework opens it; the gameplay code does
// (Open). Every command hands the typed code to the switch it works, which
// compares it with its own access code:
//
//   local / online test server   BXServerConfig::SwitchServer -> refresh the
//                                server list, close | "密码有误"
//   factory (no code)            ResetServer -> refresh -> overseas: toggle
//                                the server-list switch -> close
//   test mode                    BXAppConfiguration::SwitchTestMode -> label
//                                and message | "密码有误"
//   test package / hot update    VersionManager::Test... -> close | "密码有误"
//   language, policy lists       BXLangLocalConfig::Switch... -> message |
//                                the list back to the value in use, the
//                                switch's error text
//   translation on / off         BXLangLocalConfig::SwitchLangOnOff -> label
//                                and message | "密码有误"
//   server list                  the panel's own code (the framework setting
//                                SettingServerListAccessCode) -> toggle the
//                                server-list switch | "密码有误"
//
// Messages show on the message line (red for a refusal, blue otherwise)
// with a punch of its scale, and hide after one second of game time; a new
// message replaces the one shown and counts its second afresh. The panel's
// texts are fixed and not translated; typed codes are never logged. Main
// thread only.
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "engine/Widgets.h"

namespace bx {

class DebugSmallTools : public engine::Component {
public:
    static constexpr const char* TemplateName = "pfb_DebugSmallTools";
    // The framework setting holding the access code of the server-list switch.
    static constexpr const char* SettingServerListAccessCode = "PsdForServerListSwitch";

    // Opens the panel: a clone of its template at the scene root. Throws
    // NullReferenceException when the template is missing or carries no panel.
    static DebugSmallTools* Open();

    // Set in the template.
    engine::Ref<engine::ui::Button> _btnNo;
    engine::Ref<engine::ui::InputField> _input;
    engine::Ref<engine::ui::Button> _btnForFactory;
    engine::Ref<engine::ui::Button> _btnForLocalSer;
    engine::Ref<engine::ui::Button> _btnForOnlineTestSer;
    engine::Ref<engine::ui::Button> _btnForTestMode;
    engine::Ref<engine::ui::Text> _textTestMode;
    engine::Ref<engine::ui::Button> _btnHotUpdate;
    engine::Ref<engine::ui::Button> _btnPackageUpdate;
    engine::Ref<engine::ui::Dropdown> _dropdownResolvingType;
    engine::Ref<engine::ui::Dropdown> _dropdownLang;
    engine::Ref<engine::ui::Button> _btnLangOnOff;
    engine::Ref<engine::ui::Text> _textLang;
    engine::Ref<engine::ui::Button> _btnServerListOnOff;
    engine::Ref<engine::ui::Text> _textMsg;

    // The language and policy indexes last applied (tests and diagnostics).
    int realLangIndex() const { return _realLangIndex; }
    int realIndex() const { return _realIndex; }
    // Whether a hide of the message line is pending.
    bool hidePending() const { return _hideRoutine.IsRunning(); }

protected:
    void Awake() override;  // the lists, the translation and server-list commands
    void Start() override;  // the close, server, test-mode and update commands

private:
    void OnLangChanged(int index);
    void OnResolvingTypeChanged(int index);
    // A change of a list to `index`: nothing when it is the one `applied`;
    // otherwise the switch applies it (told in blue with the choice's name)
    // or refuses it (the list back to `inUse`, the switch's error in red).
    using ChoiceSwitch = bool (*)(int index, const std::string& password, std::string& error);
    void ChangeChoice(int index, int& applied, engine::ui::Dropdown& list, ChoiceSwitch apply, int (*inUse)(),
                      const char* told);
    void OnLangOnOff();
    void OnServerListOnOff();
    void OnLocalSer();
    void OnOnlineTestSer();
    void SwitchServer(int serverType);
    void OnFactory();
    void OnTestMode();
    void OnPackageUpdate();
    void OnHotUpdate();
    // `accepted`, after showing the refusal when the code was refused.
    bool Accepted(bool accepted);
    void ShowMsg(const std::string& msg, bool isError = true);
    engine::Routine Hide();
    void Close();
    // The typed access code.
    std::string Typed() const;
    void ShowLangLabel();
    void ShowTestModeLabel();

    engine::RoutineHandle _hideRoutine;
    engine::Tween::Ptr _msgPunch;
    int _realLangIndex = 0;
    int _realIndex = 0;
    // How long a message stays: one wait shared by every panel.
    static const engine::Wait _time;
};

}  // namespace bx
