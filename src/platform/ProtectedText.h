#pragma once
// Texts kept at rest in protected form: AES-256-GCM under a random 256-bit
// key in "login-key.bin" of the writable folder (made on first use, mode
// 0600, its mode narrowed when wider). A protected value reads
// "bxp1:" + Base64(nonce | cipher text | tag). Values never reach the log.
#include <string>

namespace bx::ProtectedText {

std::string Protect(const std::string& plain);
// The plain text of a protected value; a value without the prefix (stored
// before protection) is the plain text itself. A value that does not
// authenticate (damaged, or its key gone) gives "" and a log line.
std::string Unprotect(const std::string& stored);
bool IsProtected(const std::string& stored);
// The key file of the running engine.
std::string KeyPath();

}  // namespace bx::ProtectedText
