// The application object as gameplay code sees it.
public partial class BXApplication {
    private BXApplication() {}
    public static bool DebugEnable { get { return DebugEnable_Internal(); } }
    public static string Version { get { return Version_Internal(); } }
}

public partial class VersionManager {
    private VersionManager() {}
}
