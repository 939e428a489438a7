using System;
using System.Collections.Generic;
using System.Text;

namespace Google.Protobuf {
    // The protocol-buffer message interface a gameplay message implements.
    public interface IMessage {
        void MergeFrom(CodedInputStream input);
        void WriteTo(CodedOutputStream output);
        int CalculateSize();
    }

    // Writes the protocol-buffer wire format into a growing buffer.
    public sealed class CodedOutputStream {
        readonly List<byte> _bytes = new List<byte>();
        public void WriteRawTag(byte b) { _bytes.Add(b); }
        public void WriteRawVarint32(uint v) {
            while (v >= 0x80) { _bytes.Add((byte)(v | 0x80)); v >>= 7; }
            _bytes.Add((byte)v);
        }
        public void WriteRawVarint64(ulong v) {
            while (v >= 0x80) { _bytes.Add((byte)(v | 0x80)); v >>= 7; }
            _bytes.Add((byte)v);
        }
        public void WriteInt32(int v) { if (v >= 0) WriteRawVarint32((uint)v); else WriteRawVarint64((ulong)(long)v); }
        public void WriteUInt32(uint v) { WriteRawVarint32(v); }
        public void WriteInt64(long v) { WriteRawVarint64((ulong)v); }
        public void WriteUInt64(ulong v) { WriteRawVarint64(v); }
        public void WriteBool(bool v) { _bytes.Add((byte)(v ? 1 : 0)); }
        public void WriteString(string s) {
            byte[] b = Encoding.UTF8.GetBytes(s ?? "");
            WriteRawVarint32((uint)b.Length);
            _bytes.AddRange(b);
        }
        public void WriteBytes(byte[] b) { WriteRawVarint32((uint)b.Length); _bytes.AddRange(b); }
        // A sub-message: its size, then its fields.
        public void WriteMessage(IMessage m) { WriteRawVarint32((uint)m.CalculateSize()); m.WriteTo(this); }
        public byte[] ToArray() { return _bytes.ToArray(); }
        public static int ComputeRawVarint32Size(uint v) {
            int n = 1; while (v >= 0x80) { v >>= 7; ++n; } return n;
        }
        public static int ComputeStringSize(string s) {
            int n = Encoding.UTF8.GetByteCount(s ?? ""); return ComputeRawVarint32Size((uint)n) + n;
        }
        public static int ComputeInt32Size(int v) { return v >= 0 ? ComputeRawVarint32Size((uint)v) : 10; }
        public static int ComputeRawVarint64Size(ulong v) {
            int n = 1; while (v >= 0x80) { v >>= 7; ++n; } return n;
        }
        public static int ComputeBytesSize(byte[] b) { return ComputeRawVarint32Size((uint)b.Length) + b.Length; }
        public static int ComputeMessageSize(IMessage m) { int n = m.CalculateSize(); return ComputeRawVarint32Size((uint)n) + n; }
    }

    // Reads the protocol-buffer wire format from a byte array.
    public sealed class CodedInputStream {
        readonly byte[] _b;
        int _pos;
        public CodedInputStream(byte[] b) { _b = b ?? new byte[0]; }
        public bool IsAtEnd { get { return _pos >= _b.Length; } }
        byte Next() {
            if (_pos >= _b.Length) throw new InvalidOperationException("Truncated message");
            return _b[_pos++];
        }
        public ulong ReadRawVarint64() {
            ulong r = 0;
            for (int shift = 0; shift < 64; shift += 7) {
                byte b = Next();
                r |= (ulong)(b & 0x7F) << shift;
                if ((b & 0x80) == 0) return r;
            }
            throw new InvalidOperationException("Malformed varint");
        }
        public uint ReadTag() { return IsAtEnd ? 0 : (uint)ReadRawVarint64(); }
        public int ReadInt32() { return (int)ReadRawVarint64(); }
        public uint ReadUInt32() { return (uint)ReadRawVarint64(); }
        public long ReadInt64() { return (long)ReadRawVarint64(); }
        public ulong ReadUInt64() { return ReadRawVarint64(); }
        public bool ReadBool() { return ReadRawVarint64() != 0; }
        public string ReadString() {
            int n = (int)ReadRawVarint64();
            if (n < 0 || n > _b.Length - _pos) throw new InvalidOperationException("Truncated message");
            string s = Encoding.UTF8.GetString(_b, _pos, n); _pos += n; return s;
        }
        public byte[] ReadBytes() {
            int n = (int)ReadRawVarint64();
            if (n < 0 || n > _b.Length - _pos) throw new InvalidOperationException("Truncated message");
            byte[] r = new byte[n];
            Array.Copy(_b, _pos, r, 0, n);
            _pos += n;
            return r;
        }
        // A sub-message: its size, then its fields merged into `m`.
        public void ReadMessage(IMessage m) { m.MergeFrom(new CodedInputStream(ReadBytes())); }
        public void SkipLastField(uint tag) {
            switch (tag & 7) {
                case 0: ReadRawVarint64(); break;
                case 2: { int n = (int)ReadRawVarint64(); if (n < 0 || n > _b.Length - _pos) throw new InvalidOperationException("Truncated message"); _pos += n; break; }
                case 5: _pos += 4; break;
                case 1: _pos += 8; break;
                default: throw new InvalidOperationException("Bad wire type");
            }
        }
    }

    // Makes messages of one type from their bytes.
    public sealed class MessageParser<T> : MessageParser where T : IMessage {
        readonly Func<T> _factory;
        public MessageParser(Func<T> factory) { _factory = factory; }
        public T ParseFrom(byte[] data) {
            T m = _factory();
            m.MergeFrom(new CodedInputStream(data));
            return m;
        }
    }
}
