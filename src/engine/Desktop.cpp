/*
 * Opens web addresses, holds the clipboard text and supplies the device identifier, each with its
 * state in process-wide variables. OpenURL filters an address, records it and, in desktop mode,
 * spawns an opener whose process id is kept until Reap collects it. The clipboard is a string
 * inside this process, so other programs do not see it. The identifier comes from the override,
 * else from the stored file, else from fresh random bytes.
 */
#include "engine/Desktop.h"
#include "engine/Strings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <openssl/rand.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {

namespace UrlOpener {
namespace {
Mode g_mode = Mode::Record;
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}
// Collects openers that have ended, so none stays a zombie.
void Reap() {
    auto& list = Children();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  // With WNOHANG the result is 0 while the child still runs. The
                                  // child's id (ended) and -1 (nothing to wait for) both drop the
                                  // entry.
                                  return waitpid(pid, &status, WNOHANG) != 0;
                              }),
               list.end());
}
std::vector<std::string>& List() {
    static std::vector<std::string> list;
    return list;
}
bool Acceptable(const std::string& url) {
    std::string lower = strings::Lower(url.substr(0, 8));
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // Taken as unsigned, bytes from 0x80 up stay large; as negative chars they would count as
    // control characters and be refused.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}
}  // namespace

void SetMode(Mode mode) { g_mode = mode; }

// In desktop mode true means that the opener started, not that a page was shown.
bool OpenURL(const std::string& url) {
    if (!Acceptable(url)) {
        Debug::LogError("OpenURL refused: only http and https addresses are opened");
        return false;
    }
    List().push_back(url);
    Debug::Log("OpenURL: " + url);
    if (g_mode == Mode::Desktop) {
        pid_t pid = 0;
        std::string program = "xdg-open";
        // The argument list must end with a null pointer. posix_spawnp takes non-const pointers
        // but does not change the text.
        std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
        int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
        if (rc != 0) {
            Debug::LogError("OpenURL: the desktop opener could not start (" + std::to_string(rc) + ")");
            return false;
        }
        Children().push_back(pid);
        // Nothing waits for the opener, so one that ends later is collected by a later desktop
        // OpenURL.
        Reap();
    }
    return true;
}

const std::vector<std::string>& Opened() { return List(); }
void Clear() { List().clear(); }
}  // namespace UrlOpener

namespace Clipboard {
namespace {
std::string& Text() {
    static std::string text;
    return text;
}
}  // namespace
std::string GetText() { return Text(); }
void SetText(const std::string& text) { Text() = text; }
}  // namespace Clipboard

namespace SystemInfo {
namespace {
std::string& Override() {
    static std::string id;
    return id;
}
}  // namespace

std::string deviceUniqueIdentifier() {
    if (!Override().empty()) return Override();
    std::filesystem::path path = std::filesystem::path(Application::persistentDataPath()) / "device-id";
    {
        std::ifstream in(path);
        std::string id;
        // getline strips the newline written below, so a good file gives exactly 40 characters;
        // any other length leads to a new identifier.
        if (in && std::getline(in, id) && id.size() == 40) return id;
    }
    // Each byte becomes two hexadecimal digits: 20 bytes make the 40 that the length check
    // expects.
    unsigned char bytes[20];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw IOException("device id: no random bytes");
    std::string id = HexText(bytes, sizeof bytes);
    try {
        FileSystem::WriteFileAtomic(path.string(), id + "\n");
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("device id not kept: ") + e.what());
    }
    return id;
}

void OverrideDeviceUniqueIdentifier(const std::string& id) { Override() = id; }
}  // namespace SystemInfo

}  // namespace engine
