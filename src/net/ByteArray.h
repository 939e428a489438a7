#pragma once
// A growable byte buffer with a write end (`GetLen`) and a separate read
// position (`GetPos`), in which every frame is built and received. Numbers
// are big-endian. Not synchronized: the owner guards it.
//
// Every read and write is bounded: a read past the written length, a write
// past the storage, a negative length or offset throws an out-of-range
// exception and changes nothing. Callers check GetAvailable() or grow the
// buffer first.
#include <cstdint>
#include <string>
#include <vector>

namespace bx {

class ByteArray {
public:
    explicit ByteArray(int capacity);

    // A targetSize of 0 means twice the capacity. When the capacity is
    // already at least the target nothing happens; otherwise new storage of
    // exactly targetSize bytes replaces the old, which is copied to its start
    // only when needCopyOldData. Length and position stay.
    void AutoExpand(bool needCopyOldData, int targetSize);
    // Drops the bytes before the read position; the capacity stays.
    void Shrink();
    void Clear() { _len = _pos = 0; }

    int GetPos() const { return _pos; }
    void SetPos(int p);
    // The storage itself (capacity bytes); replaced when the buffer grows, so
    // never keep it across a growth.
    uint8_t* GetBuf() { return _buf.data(); }
    const uint8_t* GetBuf() const { return _buf.data(); }
    // A copy of `len` bytes from `offset`, within the written length.
    std::vector<uint8_t> GetBuf(int offset, int len) const;
    int GetLen() const { return _len; }
    void SetLen(int len);
    int GetSize() const { return _capacity; }
    int GetFreeSize() const { return _capacity - _len; }
    // Moves the read position by `offset` (negative steps back).
    void Offset(int offset);
    int GetAvailable() const { return _len - _pos; }
    bool IsFull() const { return _len >= _capacity; }

    int32_t ReadInt();
    // A 32-bit count, then that many bytes as UTF-8.
    std::string ReadStringUInt();

    void WriteUShort(uint16_t i);
    void WriteInt(int32_t i);
    // 32-bit big-endian at `offset` (within the storage); the length stays.
    void SetInt(int offset, int32_t value);
    void WriteInt(int32_t val, int offset);
    // `bytes` read as a number in the machine's byte order and stored
    // big-endian at `offset`; the length stays.
    void Write(int offset, const std::vector<uint8_t>& bytes);
    // 32-bit big-endian at offset 0, the header slot; the length stays.
    void WriteLen(int len);
    void WriteBytes(const uint8_t* bytes, int count);
    void WriteBytes(const std::vector<uint8_t>& bytes) { WriteBytes(bytes.data(), static_cast<int>(bytes.size())); }
    void WriteStringUInt(const std::vector<uint8_t>& stringBytes);
    // Counts of 65536 or more throw "the length of string must be less than
    // 65535 bytes, now is : <count>".
    void WriteStringUShort(const std::vector<uint8_t>& stringBytes);
    // A copy of the first `length` bytes (within the written length).
    std::vector<uint8_t> GetBytesByLength(int length) const;

private:
    void CheckWrite(int offset, int count) const;
    void CheckRead(int offset, int count) const;

    std::vector<uint8_t> _buf;
    int32_t _capacity = 0;
    int32_t _len = 0;
    int32_t _pos = 0;
};

}  // namespace bx
