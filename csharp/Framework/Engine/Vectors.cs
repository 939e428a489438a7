using System.Runtime.InteropServices;

namespace Engine {
    // The engine's vectors and rotation, laid out as the native ones; their
    // arithmetic runs in the engine's native maths.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Vector2 {
        public float x, y;
        public Vector2(float x, float y) { this.x = x; this.y = y; }
        public static Vector2 zero { get { return new Vector2(0, 0); } }
        public static Vector2 one { get { return new Vector2(1, 1); } }
        public static Vector2 operator +(Vector2 a, Vector2 b) { Vector2 r; Add(ref a, ref b, out r); return r; }
        public static Vector2 operator -(Vector2 a, Vector2 b) { Vector2 r; Sub(ref a, ref b, out r); return r; }
        public static Vector2 operator *(Vector2 a, float s) { Vector2 r; Mul(ref a, s, out r); return r; }
        public static Vector2 operator *(float s, Vector2 a) { Vector2 r; Mul(ref a, s, out r); return r; }
        public static Vector2 operator /(Vector2 a, float s) { Vector2 r; Div(ref a, s, out r); return r; }
        public static Vector2 operator -(Vector2 a) { Vector2 r; Neg(ref a, out r); return r; }
        public static bool operator ==(Vector2 a, Vector2 b) { return Eq(ref a, ref b); }
        public static bool operator !=(Vector2 a, Vector2 b) { return !Eq(ref a, ref b); }
        public static implicit operator Vector3(Vector2 v) { Vector3 r; ToVector3(ref v, out r); return r; }
        public static implicit operator Vector2(Vector3 v) { Vector2 r; FromVector3(ref v, out r); return r; }
        public static float Dot(Vector2 a, Vector2 b) { return DotOf(ref a, ref b); }
        public static float Distance(Vector2 a, Vector2 b) { return DistanceOf(ref a, ref b); }
        public float magnitude { get { return MagnitudeOf(ref this); } }
        public float sqrMagnitude { get { return SqrMagnitudeOf(ref this); } }
        public Vector2 normalized { get { Vector2 r; NormalizedOf(ref this, out r); return r; } }
        public override bool Equals(object o) { return o is Vector2 && this == (Vector2)o; }
        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2); }
        public override string ToString() { return "(" + x.ToString("F1") + ", " + y.ToString("F1") + ")"; }
    }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Vector3 {
        public float x, y, z;
        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
        public Vector3(float x, float y) { this.x = x; this.y = y; this.z = 0; }
        public static Vector3 zero { get { return new Vector3(0, 0, 0); } }
        public static Vector3 one { get { return new Vector3(1, 1, 1); } }
        public static Vector3 operator +(Vector3 a, Vector3 b) { Vector3 r; Add(ref a, ref b, out r); return r; }
        public static Vector3 operator -(Vector3 a, Vector3 b) { Vector3 r; Sub(ref a, ref b, out r); return r; }
        public static Vector3 operator *(Vector3 a, float s) { Vector3 r; Mul(ref a, s, out r); return r; }
        public static Vector3 operator *(float s, Vector3 a) { Vector3 r; Mul(ref a, s, out r); return r; }
        public static Vector3 operator /(Vector3 a, float s) { Vector3 r; Div(ref a, s, out r); return r; }
        public static Vector3 operator -(Vector3 a) { Vector3 r; Neg(ref a, out r); return r; }
        public static bool operator ==(Vector3 a, Vector3 b) { return Eq(ref a, ref b); }
        public static bool operator !=(Vector3 a, Vector3 b) { return !Eq(ref a, ref b); }
        public static float Dot(Vector3 a, Vector3 b) { return DotOf(ref a, ref b); }
        public static Vector3 Cross(Vector3 a, Vector3 b) { Vector3 r; CrossOf(ref a, ref b, out r); return r; }
        public static float Distance(Vector3 a, Vector3 b) { return DistanceOf(ref a, ref b); }
        public float magnitude { get { return MagnitudeOf(ref this); } }
        public float sqrMagnitude { get { return SqrMagnitudeOf(ref this); } }
        public Vector3 normalized { get { Vector3 r; NormalizedOf(ref this, out r); return r; } }
        public override bool Equals(object o) { return o is Vector3 && this == (Vector3)o; }
        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2); }
        public override string ToString() {
            return "(" + x.ToString("F1") + ", " + y.ToString("F1") + ", " + z.ToString("F1") + ")";
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Quaternion {
        public float x, y, z, w;
        public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
        public static Quaternion identity { get { return new Quaternion(0, 0, 0, 1); } }
        public static Quaternion operator *(Quaternion a, Quaternion b) { Quaternion r; Mul(ref a, ref b, out r); return r; }
        public static Vector3 operator *(Quaternion a, Vector3 v) { Vector3 r; Rotate(ref a, ref v, out r); return r; }
        public static bool operator ==(Quaternion a, Quaternion b) { return Eq(ref a, ref b); }
        public static bool operator !=(Quaternion a, Quaternion b) { return !Eq(ref a, ref b); }
        public static float Dot(Quaternion a, Quaternion b) { return DotOf(ref a, ref b); }
        public static float Angle(Quaternion a, Quaternion b) { return AngleOf(ref a, ref b); }
        public static Quaternion Euler(float x, float y, float z) { Quaternion r; EulerOf(x, y, z, out r); return r; }
        public static Quaternion Euler(Vector3 e) { Quaternion r; EulerOf(e.x, e.y, e.z, out r); return r; }
        public Vector3 eulerAngles { get { Vector3 r; EulerAnglesOf(ref this, out r); return r; } }
        public override bool Equals(object o) { return o is Quaternion && this == (Quaternion)o; }
        public override int GetHashCode() { return x.GetHashCode() ^ y.GetHashCode() ^ z.GetHashCode() ^ w.GetHashCode(); }
    }
}
