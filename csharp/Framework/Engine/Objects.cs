// Engine objects as gameplay code sees them. Their members are bound in
// bindings.table; these are the generic forms over System.Type.
using System;

namespace Engine {
    public partial class GameObject {
        // The first component of type T: a bound engine component or a script component.
        public T GetComponent<T>() where T : class { return GetComponent(typeof(T)) as T; }
        public T[] GetComponents<T>() where T : class {
            Component[] all = GetComponents(typeof(T));
            T[] typed = new T[all.Length];
            for (int i = 0; i < all.Length; ++i) typed[i] = all[i] as T;
            return typed;
        }
        public T AddComponent<T>() where T : Component { return (T)AddComponent(typeof(T)); }
    }

    public partial class Component {
        public T GetComponent<T>() where T : class { return GetComponent(typeof(T)) as T; }
    }

    // The base of script components. A class deriving from it is added to a
    // game object with AddComponent<T>() and gets, from the engine's frame
    // loop and in its order, the methods it declares (of any visibility):
    // Awake, OnEnable, Start, Update, LateUpdate, OnApplicationPause(bool),
    // OnApplicationQuit, OnDisable, OnDestroy. An exception is logged and
    // the frame goes on.
    public abstract class MonoBehaviour : Component {
        protected MonoBehaviour() {}
    }
}
