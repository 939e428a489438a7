#pragma once
// The gameplay surface as gameplay code reaches it: a running application
// (quiet version check, no gameplay entry) and one C# test assembly of a
// layer in a child domain. Each C# test is a static method of
// SurfaceTests.<Class> that throws on a failed check; Run calls it and
// fails the test with the check's text.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/SceneManager.h"
#include "hotfix/ILRAdaptor.h"
#include "net/BaseRpc.h"
#include "net/MessageHandler.h"
#include "script/Domain.h"
#include "script/NativeObjects.h"
#include "script/ScriptException.h"
#include "support/QuietCheck.h"
#include "support/ScriptTestSupport.h"
#include "support/TestEngine.h"
#include "util/DeploymentSettings.h"

namespace surfacetest {

class SurfaceFixture : public bxtest::EngineFixture {
protected:
    explicit SurfaceFixture(std::string assembly) : _assembly(std::move(assembly)) {}

    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        bx::BXApplication::ResetProcessState();
        bx::FirstSceneOptions o;
        o.gameplayEntry = false;
        BeforeFirstScene(o);
        bx::PrepareRun(o);
        bxtest::QuietVersionCheck(o);
        engine::SceneManager::LoadSceneImmediate(o.sceneName);
        Frames(2);
        domain = script::Domain::CreateChild("surface");
        domain->LoadAssemblyByName("Framework");
        domain->LoadAssembly(_assembly, scripttest::ReadFile(scripttest::CSharpDir() / (_assembly + ".dll")));
        bx::ILRAdaptor::Init(*domain);
        log->Clear();
    }
    void TearDown() override {
        bx::MessageHandler::Clear();
        bx::BaseRpc::Clear();
        if (domain->IsAlive()) domain->Unload();
        EXPECT_EQ(script::NativeObjects::Count(), 0u) << "slots left after the domain unloaded";
        bx::DeploymentSettings::Reset();
        EngineFixture::TearDown();
    }
    // Files the read-only folder needs before the first scene opens.
    virtual void BeforeFirstScene(bx::FirstSceneOptions&) {}

    script::Value Call(const std::string& type, const std::string& method, std::vector<script::Value> args = {}) {
        script::Type t = domain->FindType("SurfaceTests." + type);
        if (!t) throw std::runtime_error("no type " + type);
        script::Method m = t.FindMethod(method, static_cast<int>(args.size()));
        if (!m) throw std::runtime_error("no method " + type + "." + method);
        return m.Invoke({}, args);
    }
    // Runs a C# test step; a failed check fails the test with its text.
    void Run(const std::string& type, const std::string& method, std::vector<script::Value> args = {}) {
        try {
            Call(type, method, std::move(args));
        } catch (const script::ScriptException& e) {
            ADD_FAILURE() << type << "." << method << ": " << e.ClassName() << ": " << e.what() << "\n"
                          << e.ScriptStackTrace();
        }
    }
    std::string Text(const std::string& type, const std::string& method, std::vector<script::Value> args = {}) {
        return std::get<std::string>(Call(type, method, std::move(args)));
    }
    bool Flag(const std::string& type, const std::string& method, std::vector<script::Value> args = {}) {
        return std::get<bool>(Call(type, method, std::move(args)));
    }
    // Steps short frames until `done` holds (real time bounded), for work
    // on socket and web threads.
    template <class F>
    bool FramesUntil(F done, int timeoutMs = 10000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1, 0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool Logged(const std::string& text) const { return log->Contains(text); }
    std::string AllLogged() const {
        std::string out;
        for (auto& e : log->Entries()) out += e.message + "\n";
        return out;
    }
    int CountLogged(const std::string& text) const {
        int n = 0;
        for (auto& e : log->Entries()) n += e.message.find(text) != std::string::npos;
        return n;
    }

    std::shared_ptr<script::Domain> domain;

private:
    std::string _assembly;
};

}  // namespace surfacetest
