// The application object's constants and the members that take C#
// exceptions, the stored-setting keys of the gameplay code, and the gated
// logger's forms over objects and formats.
using System;

public partial class BXApplication {
    // The keys of RegisterEvent, and the texts their callbacks get.
    public const string EventOnApplicationPause = "OnApplicationPause";          // "pause" or "resume"
    public const string EventOnApplicationQuit = "OnApplicatonQuit";            // "quit"
    public const string EventOnDebugLevelChange = "OnDebugLevelChange";         // "Dev" or "Release"
    public const string EventOnEnterGame = "OnEnterGame";                       // "EnterGame"
    public const string EventOnForceRefreshServerList = "OnForceRefreshServerList";  // "server list"
    public const string EventOnSwitchServerOnOff = "OnSwitchServerListOnOff";   // "switch server"

    // Hands the exception and the message to the crash reporter.
    public static void ReportException(Exception exception, string message) {
        if (exception == null) throw new ArgumentNullException("exception");
        ReportException_Internal(exception.GetType().Name, exception.Message, exception.StackTrace ?? "", message ?? "");
    }
}

public static partial class BXSDKService {
    public static void ReportException(Exception exception, string message) {
        if (exception == null) throw new ArgumentNullException("exception");
        ReportException_Internal(exception.GetType().Name, exception.Message, exception.StackTrace ?? "", message ?? "");
    }
}

// Stored-setting keys the gameplay code uses.
public class LocalSave {
    public const string LoginName = "loginName";
    public const string LoginPasswords = "loginPasswords";
    public const string LastServer = "lastServer";
    public const string Lang = "lang";
    public const int new_id = -1;
    public const string LastConnectedServer = "last connected server";
}

// The gated logger: writes while the debug level is Dev (and while no
// application object exists, after a warning). The formatted forms format
// only when the gate is open.
public static partial class BXDebug {
    static string Text(object message) { return message == null ? "Null" : message.ToString(); }

    public static void Log(object message) { Log_Internal(Text(message), null); }
    public static void Log(object message, Engine.Object context) { Log_Internal(Text(message), context); }
    public static void LogFormat(string format, params object[] args) {
        if (LogEnable()) Log_Internal(string.Format(format, args), null);
    }
    public static void LogFormat(Engine.Object context, string format, params object[] args) {
        if (LogEnable()) Log_Internal(string.Format(format, args), context);
    }
    public static void LogWarning(object message) { LogWarning_Internal(Text(message), null); }
    public static void LogWarning(object message, Engine.Object context) { LogWarning_Internal(Text(message), context); }
    public static void LogWarningFormat(string format, params object[] args) {
        if (LogEnable()) LogWarning_Internal(string.Format(format, args), null);
    }
    public static void LogWarningFormat(Engine.Object context, string format, params object[] args) {
        if (LogEnable()) LogWarning_Internal(string.Format(format, args), context);
    }
    public static void LogError(object message) { LogError_Internal(Text(message), null); }
    public static void LogError(object message, Engine.Object context) { LogError_Internal(Text(message), context); }
    public static void LogErrorFormat(string format, params object[] args) {
        if (LogEnable()) LogError_Internal(string.Format(format, args), null);
    }
    public static void LogErrorFormat(Engine.Object context, string format, params object[] args) {
        if (LogEnable()) LogError_Internal(string.Format(format, args), context);
    }
    public static void LogException(Exception exception) { LogException(exception, null); }
    public static void LogException(Exception exception, Engine.Object context) {
        if (exception == null) throw new ArgumentNullException("exception");
        LogException_Internal(exception.GetType().Name, exception.Message, exception.StackTrace ?? "", context);
    }
}
