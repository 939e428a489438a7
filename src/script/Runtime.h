#pragma once
// The runtime process state: started once per process (it cannot start
// again after a stop), thread attachment, and the assembly search folders
// used to resolve references such as "Framework".
#include <string>
#include <vector>

namespace script {

namespace Runtime {

// Starts the runtime once; later calls do nothing. The calling thread
// becomes the main thread. `assemblyRoot` holds the system assemblies
// ("mono/4.5/mscorlib.dll" below it); "" takes Debian's "/usr/lib".
void Start(const std::string& assemblyRoot = "");
bool IsStarted();
// "jit", or "interpreter" in the interpreter-only build.
const char* ExecutionMode();
bool IsMainThread();

// Folders searched for "<name>.dll" when an assembly references one that is
// not loaded in the current domain.
void AddSearchPath(const std::string& folder);

// Attaches the calling thread to the runtime (no-op when already attached).
// Script calls made through this layer attach their thread on their own;
// a socket thread attaches once when it starts and detaches before it ends.
void AttachCurrentThread();
void DetachCurrentThread();
bool IsCurrentThreadAttached();

}  // namespace Runtime

// Attaches the calling thread for the scope's life.
class ThreadAttachment {
public:
    ThreadAttachment();
    ~ThreadAttachment();
    ThreadAttachment(const ThreadAttachment&) = delete;
    ThreadAttachment& operator=(const ThreadAttachment&) = delete;

private:
    bool _attachedHere = false;
};

}  // namespace script
