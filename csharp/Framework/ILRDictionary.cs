using System;
using System.Collections;
using System.Collections.Generic;

// A dictionary that gameplay scripts walk without allocating: its pair, key
// and value enumerators are made once and reused by every later walk, and
// the pair enumerator fills one reused pair object. Only one walk per view
// can be live at a time: starting a walk restarts that view's enumerator.
public class ILRDictionary<TKey, TValue> : Dictionary<TKey, TValue> {
    EnumeratorKeyValue _ekv;
    EnumeratorKey _ek;
    EnumeratorValue _ev;

    public ILRDictionary() {}
    public ILRDictionary(int capacity) : base(capacity) {}

    public new EnumeratorKeyValue GetEnumerator() {
        if (_ekv == null) _ekv = new EnumeratorKeyValue(this);
        return _ekv.GetEnumerator();
    }

    public EnumeratorKey ForKey { get { if (_ek == null) _ek = new EnumeratorKey(this); return _ek; } }
    public EnumeratorValue ForValue { get { if (_ev == null) _ev = new EnumeratorValue(this); return _ev; } }

    public class KeyValueRef {
        public TKey Key;
        public TValue Value;
    }

    public class EnumeratorKeyValue : IEnumerator<KeyValueRef>, IEnumerator, IDisposable {
        readonly Dictionary<TKey, TValue> _dict;
        readonly KeyValueRef _kv = new KeyValueRef();
        Dictionary<TKey, TValue>.Enumerator _e;
        public EnumeratorKeyValue(Dictionary<TKey, TValue> dict) { _dict = dict; _e = dict.GetEnumerator(); }
        public EnumeratorKeyValue GetEnumerator() { _e = _dict.GetEnumerator(); return this; }
        public bool MoveNext() {
            bool more = _e.MoveNext();
            _kv.Key = _e.Current.Key;
            _kv.Value = _e.Current.Value;
            return more;
        }
        public KeyValueRef Current { get { return _kv; } }
        object IEnumerator.Current { get { return null; } }
        public void Reset() { throw new NotImplementedException(); }
        public void Dispose() { _e.Dispose(); }
    }

    public class EnumeratorKey : IEnumerator<TKey>, IEnumerator, IDisposable {
        readonly Dictionary<TKey, TValue> _dict;
        Dictionary<TKey, TValue>.KeyCollection.Enumerator _e;
        public EnumeratorKey(Dictionary<TKey, TValue> dict) { _dict = dict; _e = dict.Keys.GetEnumerator(); }
        public EnumeratorKey GetEnumerator() { _e = _dict.Keys.GetEnumerator(); return this; }
        public bool MoveNext() { return _e.MoveNext(); }
        public TKey Current { get { return _e.Current; } }
        object IEnumerator.Current { get { return null; } }
        public void Reset() { throw new NotImplementedException(); }
        public void Dispose() { _e.Dispose(); }
    }

    public class EnumeratorValue : IEnumerator<TValue>, IEnumerator, IDisposable {
        readonly Dictionary<TKey, TValue> _dict;
        Dictionary<TKey, TValue>.ValueCollection.Enumerator _e;
        public EnumeratorValue(Dictionary<TKey, TValue> dict) { _dict = dict; _e = dict.Values.GetEnumerator(); }
        public EnumeratorValue GetEnumerator() { _e = _dict.Values.GetEnumerator(); return this; }
        public bool MoveNext() { return _e.MoveNext(); }
        public TValue Current { get { return _e.Current; } }
        object IEnumerator.Current { get { return null; } }
        public void Reset() { throw new NotImplementedException(); }
        public void Dispose() { _e.Dispose(); }
    }
}
