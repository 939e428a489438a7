/*
 * Holds a block of bytes with a read position and a written length, and keeps 0 <= position <=
 * length <= capacity. Appending writes go to the end of the written part, reads start at the
 * position, and integers are stored most significant byte first. Writes do not enlarge the
 * storage: a caller makes room beforehand with AutoExpand, or with Shrink, which drops the bytes
 * already read. A range that does not fit throws before anything is copied.
 */
#include "net/ByteArray.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/Exceptions.h"

namespace bx {

namespace {
[[noreturn]] void OutOfRange(const char* what) {
    throw engine::ArgumentOutOfRangeException(std::string("ByteArray: ") + what);
}
void PutInt(uint8_t* p, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u >> 24);
    p[1] = static_cast<uint8_t>(u >> 16);
    p[2] = static_cast<uint8_t>(u >> 8);
    p[3] = static_cast<uint8_t>(u);
}
}  // namespace

ByteArray::ByteArray(int capacity) {
    if (capacity < 0) OutOfRange("negative capacity");
    _buf.resize(static_cast<size_t>(capacity));
    _capacity = capacity;
}

// Writes are bounded by the capacity, not the written length. The sum is taken in 64 bits, so an
// offset near the int limit cannot wrap round and pass.
void ByteArray::CheckWrite(int offset, int count) const {
    if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > _capacity) OutOfRange("write past the storage");
}

// Bounded by the written length, so storage that was reserved but not filled cannot be read.
void ByteArray::CheckRead(int offset, int count) const {
    if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > _len) OutOfRange("read past the written length");
}

// A target of 0 doubles the capacity, from 8 to 16, or from 0 to 1; a target no larger than the
// capacity changes nothing. Position and length stay as they are even when the old data is not
// copied.
void ByteArray::AutoExpand(bool needCopyOldData, int targetSize) {
    if (targetSize < 0) OutOfRange("negative size");
    int64_t target = targetSize == 0 ? static_cast<int64_t>(_capacity) * 2 : targetSize;
    if (target == 0) target = 1;
    if (_capacity >= target) return;
    if (target > INT32_MAX) OutOfRange("size above 2 GiB");
    std::vector<uint8_t> fresh(static_cast<size_t>(target));
    // The full capacity is copied, not just the written length, because writes at an offset may
    // have put bytes beyond it.
    if (needCopyOldData && _capacity > 0) std::memcpy(fresh.data(), _buf.data(), static_cast<size_t>(_capacity));
    _buf.swap(fresh);
    _capacity = static_cast<int32_t>(target);
}

// With length 10 and position 4, the 6 unread bytes move to the front, the length becomes 6 and
// the position 0. The regions may overlap, hence memmove. Offsets noted earlier no longer fit.
void ByteArray::Shrink() {
    if (_pos <= 0) return;
    int remain = _len - _pos;
    if (remain > 0) std::memmove(_buf.data(), _buf.data() + _pos, static_cast<size_t>(remain));
    _len = remain;
    _pos = 0;
}

void ByteArray::SetPos(int p) {
    if (p < 0 || p > _len) OutOfRange("position outside the written length");
    _pos = p;
}

// Raising the length makes bytes already in the storage readable without writing them; lowering it
// below the read position is refused.
void ByteArray::SetLen(int len) {
    if (len < 0 || len > _capacity || len < _pos) OutOfRange("length outside the storage");
    _len = len;
}

// Returns a copy; the offset counts from the start of the storage, and the read position does not
// move.
std::vector<uint8_t> ByteArray::GetBuf(int offset, int len) const {
    CheckRead(offset, len);
    return {_buf.begin() + offset, _buf.begin() + offset + len};
}

void ByteArray::Offset(int offset) {
    int64_t p = static_cast<int64_t>(_pos) + offset;
    if (p < 0 || p > _len) OutOfRange("position outside the written length");
    _pos = static_cast<int32_t>(p);
}

int32_t ByteArray::ReadInt() {
    CheckRead(_pos, 4);
    const uint8_t* p = _buf.data() + _pos;
    uint32_t u = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    _pos += 4;
    return static_cast<int32_t>(u);
}

std::string ByteArray::ReadStringUInt() {
    CheckRead(_pos, 4);
    int saved = _pos;
    int32_t n = ReadInt();
    // Compared with what is left after the prefix. With 10 bytes written and the read starting at
    // 0, a prefix of 7 exceeds the remaining 6, so the position returns to 0 before the throw.
    if (n < 0 || n > _len - _pos) {
        _pos = saved;
        OutOfRange(n < 0 ? "negative string length" : "string past the written length");
    }
    std::string s(reinterpret_cast<const char*>(_buf.data() + _pos), static_cast<size_t>(n));
    _pos += n;
    return s;
}

void ByteArray::WriteUShort(uint16_t i) {
    CheckWrite(_len, 2);
    _buf[_len] = static_cast<uint8_t>(i >> 8);
    _buf[_len + 1] = static_cast<uint8_t>(i);
    _len += 2;
}

void ByteArray::WriteInt(int32_t i) {
    CheckWrite(_len, 4);
    PutInt(_buf.data() + _len, i);
    _len += 4;
}

void ByteArray::SetInt(int offset, int32_t value) {
    CheckWrite(offset, 4);
    PutInt(_buf.data() + offset, value);
}

// Here the value comes first and the offset second. Like SetInt it overwrites in place and leaves
// the written length alone.
void ByteArray::WriteInt(int32_t val, int offset) {
    uint8_t native[4];
    std::memcpy(native, &val, 4);
    Write(offset, std::vector<uint8_t>(native, native + 4));
}

void ByteArray::Write(int offset, const std::vector<uint8_t>& bytes) {
    int n = static_cast<int>(bytes.size());
    CheckWrite(offset, n);
    // Most significant byte first whatever the machine's order.
    for (int i = 0; i < n; ++i) {
        // A little-endian machine holds 1 as 1, 0, 0, 0; reading from the back stores 0, 0, 0, 1.
        int from = (std::endian::native == std::endian::little) ? n - 1 - i : i;
        _buf[offset + i] = bytes[from];
    }
}

// Overwrites the first four bytes, so a caller must have kept them free for the length.
void ByteArray::WriteLen(int len) { SetInt(0, len); }

void ByteArray::WriteBytes(const uint8_t* bytes, int count) {
    CheckWrite(_len, count);
    if (count > 0) std::memcpy(_buf.data() + _len, bytes, static_cast<size_t>(count));
    _len += count;
}

void ByteArray::WriteStringUInt(const std::vector<uint8_t>& stringBytes) {
    // Prefix and content are checked together, so a string that does not fit leaves no lone prefix
    // behind.
    CheckWrite(_len, static_cast<int>(stringBytes.size()) + 4);
    WriteInt(static_cast<int32_t>(stringBytes.size()));
    WriteBytes(stringBytes);
}

void ByteArray::WriteStringUShort(const std::vector<uint8_t>& stringBytes) {
    // The prefix has two bytes, so 65535 is the largest size it can hold; 65536 would be stored as
    // 0.
    if (stringBytes.size() >= 65536)
        throw engine::ArgumentException("the length of string must be less than 65535 bytes, now is : " +
                                        std::to_string(stringBytes.size()));
    CheckWrite(_len, static_cast<int>(stringBytes.size()) + 2);
    WriteUShort(static_cast<uint16_t>(stringBytes.size()));
    WriteBytes(stringBytes);
}

// Counts from the start of the storage, including bytes that have already been read.
std::vector<uint8_t> ByteArray::GetBytesByLength(int length) const { return GetBuf(0, length); }

}  // namespace bx
