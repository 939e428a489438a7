// Framework, engine and library types that gameplay code names. Each is
// declared here so the binding assembly's signatures and generic tables can
// refer to it; their bound members are added beside them as the framework
// grows.
namespace Engine {
    public partial class GameObject {}
    public partial class Transform {}
    public partial class RectTransform : Transform {}
    public partial class AudioClip {}
    public partial class AudioSource {}
    public partial class MeshRenderer {}
    public partial class SpriteRenderer {}
    public partial class Coroutine {}
    public partial class AnimationEvent {}
}
namespace Engine.UI {
    public partial class Image {}
    public partial class Text {}
    public partial class Button {}
}
namespace Engine.Events {
    // The UI system's callbacks; script lambdas of these types reach native
    // code through the registered convertors.
    public delegate void UIAction();
    public delegate void UIAction<T0>(T0 arg0);
    public delegate void UIAction<T0, T1>(T0 arg0, T1 arg1);
    public partial class UIEvent<T> {}
}
namespace Tweening {
    public partial class Tween {}
    public partial class Sequence : Tween {}
}
namespace Google.Protobuf {
    public partial class MessageParser {}
}
namespace Google.Protobuf.Collections {
    public partial class RepeatedField<T> {}
}

public partial class Hint {}
public partial class BXButton {}
public partial class user_message {}
public partial class Request {}
public partial class BXSocket {}
public partial class P_LoginData {}
public partial class AlertYesNoN {}
public partial class MapPointDataInMainProj {}
public partial class MapPointInMainProj {}
public partial class MapArmyInMainProj {}
public partial class ScrollCellView {}
public partial class ObjectTemplatePool {}
public partial class Pool<T> {}
public partial class _MapTouchMovePer {
    public partial class MapEvent<T> {}
}
public partial class BXResources {
    public partial class MultiBundleLoader {}
}
