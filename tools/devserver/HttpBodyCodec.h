#pragma once
// The server's side of the encrypted HTTP body: reading what the client's
// BXHttp::Encrypt made (payload enciphered from key-stream byte 17) and making
// what the client's BXHttp::Decrypt reads (payload from key-stream byte 0).
// The keys are the client's own settings, so both sides agree in tests and
// in the demo.
#include <cstdint>
#include <string>
#include <vector>

namespace devserver::HttpBodyCodec {

// The text of a client body; throws on an empty, short or unknown body.
std::string DecodeClientBody(const std::vector<uint8_t>& body);
// A Rc4_Crc32 body with key `keyIndex` (0 to 7) and `salt` (16 bytes;
// random when empty).
std::vector<uint8_t> EncodeServerBody(const std::string& text, int keyIndex, std::vector<uint8_t> salt = {});

}  // namespace devserver::HttpBodyCodec
