using System.Diagnostics;

namespace Engine {
    // The engine log as gameplay code sees it. Log writes the text, two line
    // breaks and the script stack trace of the caller, at info level.
    public static partial class Debug {
        public static void Log(object message) {
            Log_Internal(message == null ? "" : message.ToString(), new StackTrace(1, true).ToString());
        }
        public static void LogWarning(object message) { LogWarning_Internal(message == null ? "" : message.ToString()); }
        public static void LogError(object message) { LogError_Internal(message == null ? "" : message.ToString()); }
    }
}
