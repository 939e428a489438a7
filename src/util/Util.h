#pragma once
// MD5 digests (the published MD5, through OpenSSL) as bytes and as lower-case
// hex, and clearing a scene object's children. Main thread (the digest object
// is shared).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace bx {

class Util {
public:
    // The 16-byte digest of the file's bytes from `offset` to the end. Any
    // failure throws "GetMD5() fail, error:" followed by the cause.
    static std::vector<uint8_t> GetMD5(const std::string& file, int offset = 0);
    // The digest of `len` bytes from `offset`; `len` below 1 means "to the
    // end". A range outside `data` throws "GetMD5() fail, error:" + the cause.
    static std::vector<uint8_t> GetMD5(const std::vector<uint8_t>& data, int offset = 0, int len = -1);
    static std::string GetMD5Str(const std::string& file, int offset = 0);
    static std::string GetMD5Str(const std::vector<uint8_t>& data, int offset = 0);
    // Two lower-case hex digits per byte.
    static std::string MD5ToString(const std::vector<uint8_t>& md5);
    // Lower-case hex MD5 of the text's UTF-8 bytes.
    static std::string EncryptWithMD5(const std::string& source);
    // Destroys every child object at the end of the frame, last child first;
    // null does nothing.
    static void ClearChild(engine::Transform* transform);
};

}  // namespace bx
