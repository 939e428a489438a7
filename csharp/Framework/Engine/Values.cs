using System.Runtime.InteropServices;

namespace Engine {
    [StructLayout(LayoutKind.Sequential)]
    public struct Color {
        public float r, g, b, a;
        public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Color32 {
        public byte r, g, b, a;
        public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    }

    // Fields are private: scripts go through the properties.
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect {
        float m_XMin, m_YMin, m_Width, m_Height;
        public Rect(float x, float y, float width, float height) { m_XMin = x; m_YMin = y; m_Width = width; m_Height = height; }
        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask {
        int m_Mask;
        public int value { get { return m_Mask; } set { m_Mask = value; } }
        public static implicit operator int(LayerMask m) { return m.m_Mask; }
        public static implicit operator LayerMask(int v) { LayerMask m; m.m_Mask = v; return m; }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe {
        float m_Time, m_Value, m_InTangent, m_OutTangent, m_InWeight, m_OutWeight;
        int m_WeightedMode;
        public Keyframe(float time, float value) {
            m_Time = time; m_Value = value; m_InTangent = 0; m_OutTangent = 0;
            m_InWeight = 0; m_OutWeight = 0; m_WeightedMode = 0;
        }
        public float time { get { return m_Time; } set { m_Time = value; } }
        public float value { get { return m_Value; } set { m_Value = value; } }
        public float inTangent { get { return m_InTangent; } set { m_InTangent = value; } }
        public float outTangent { get { return m_OutTangent; } set { m_OutTangent = value; } }
        public float inWeight { get { return m_InWeight; } set { m_InWeight = value; } }
        public float outWeight { get { return m_OutWeight; } set { m_OutWeight = value; } }
        public int weightedMode { get { return m_WeightedMode; } set { m_WeightedMode = value; } }
    }

    // Waits a script routine yields; the engine runs them as its own waits.
    // A routine that yields null waits one frame.
    public class WaitForSeconds {
        readonly float _seconds;
        public WaitForSeconds(float s) { _seconds = s; }
        public float seconds { get { return _seconds; } }
    }
    public class WaitForSecondsRealtime {
        readonly float _seconds;
        public WaitForSecondsRealtime(float s) { _seconds = s; }
        public float seconds { get { return _seconds; } }
    }
    public class WaitForEndOfFrame {}
}
