// The UI toolkit's generic lookups and constants beside their bound members.
using System;
using Engine;

public static partial class ScreenAdapt {
    // The widest and the narrowest design aspect (1624 / 750, 1334 / 750).
    public const float MaxAspect = 2.1653333f;
    public const float MinAspect = 1.7786666f;
}

public static partial class UguiExtension {
    // Component T of the child at `path` under `transform`: null when the
    // child or its component is missing, or with `mustHave` an exception
    // naming what is missing. T is one of the lookup's component types.
    public static T Find<T>(Transform transform, string path, bool mustHave = false) where T : class {
        if (typeof(T) == typeof(RectTransform)) return FindRect_Internal(transform, path, mustHave) as T;
        return (T)(object)Find_Internal(transform, path, typeof(T), mustHave);
    }

    // The same for the child at `childIndex`.
    public static T Find<T>(Transform transform, int childIndex, bool mustHave = false) where T : class {
        if (typeof(T) == typeof(RectTransform)) return FindRectAt_Internal(transform, childIndex, mustHave) as T;
        return (T)(object)FindAt_Internal(transform, childIndex, typeof(T), mustHave);
    }
}
