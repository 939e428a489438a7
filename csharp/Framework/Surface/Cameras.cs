// The map camera's events as the gameplay code holds them: one multicast
// callback each, kept by the native controller, that listeners are added to.
// Adding a null listener adds nothing, as adding null to a C# delegate does.
using System;
using Engine;

public partial class _MapTouchMovePer {
    // An event without an argument (MoveEvent: after every camera move).
    public class MapEvent {
        readonly Action<Action> _add;
        internal MapEvent(Action<Action> add) { _add = add; }
        public void AddListener(Action listener) {
            if (listener != null) _add(listener);
        }
    }

    // An event with one argument (MapClickEvent: the ground point of a tap;
    // MapScaleEvent: the new zoom class).
    public partial class MapEvent<T> {
        readonly Action<Action<T>> _add;
        internal MapEvent(Action<Action<T>> add) { _add = add; }
        public void AddListener(Action<T> listener) {
            if (listener != null) _add(listener);
        }
    }

    public MapEvent MoveEvent { get { return new MapEvent(AddMoveListener_Internal); } }
    public MapEvent<Vector3> MapClickEvent { get { return new MapEvent<Vector3>(AddClickListener_Internal); } }
    public MapEvent<int> MapScaleEvent { get { return new MapEvent<int>(AddScaleListener_Internal); } }
}
