#pragma once
// The HTTP component on "Managers": GET (Send) and multipart form POST
// (Post) as step-wise routines on the main thread, and the static codec of
// the encrypted HTTP body.
//
// One request:
//   Send/Post -> "http send url: " logged -> routine: loading alert opened
//   when a loading text is given -> request sent, routine waits frames ->
//   alert closed -> callback(body, none) on status 200, else
//   callback(none, error text), the error text also logged as an error.
// The callback runs exactly once, unless the component is destroyed first:
// the request is then abandoned, its alert closed and no callback runs.
//
// The encrypted body (n payload bytes):
//   byte 0        bits 0-3 the CipherType, bits 4-7 the pre-shared key index
//   bytes 1-16    the salt (absent for None)
//   the rest      the UTF-8 payload, enciphered for Rc4_Crc32
// Encrypt enciphers the payload with key-stream bytes 17 onward (the whole
// body is run through the key stream before the header is written);
// Decrypt deciphers the payload from key-stream byte 0. The two are not
// inverse to each other: Encrypt makes bodies for the server, Decrypt reads
// bodies from it.
//
// Response texts and decoded bodies are logged only through BXDebug (the Dev
// level); keys, salts and the form token never are.
#include <optional>
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/WebRequest.h"
#include "net/CipherType.h"
#include "net/ICipher.h"

namespace bx {

class BXHttp : public engine::Component {
public:
    // (result text, error text): exactly one of them is set.
    using Callback =
        engine::Delegate<void(const std::optional<std::string>& result, const std::optional<std::string>& error)>;

    // The framework setting of the form token sent as the field "k1" (8
    // characters shared with the server) and its development placeholder.
    static constexpr const char* SettingFormToken = "HttpFormToken";
    static constexpr const char* DefaultFormToken = "bxdev-k1";

    // The component, set when it is created; null when there is none.
    static BXHttp* Instance();

    // A GET of `url`. A loading text (none: no alert) is shown as given, so
    // callers pass it translated.
    void Send(const std::optional<std::string>& loadingText, const std::string& url, Callback callBack);
    // The same with the limits of this one request (a reply longer than
    // options.maxResponseBytes fails).
    void Send(const std::optional<std::string>& loadingText, const std::string& url, Callback callBack,
              const engine::WebRequestOptions& options);
    // A multipart form POST of `url`: the file part "data" ("data.dat",
    // application/octet-stream) with the UTF-8 bytes of `data`, then the text
    // field "k1" with the form token.
    void Post(const std::optional<std::string>& loadingText, const std::string& url, const std::string& data,
              Callback callback);

    // What logs and alerts show of a reply body: the body when it is at most
    // ExcerptBytes long, else its first ExcerptBytes (cut at a character
    // boundary) and its length.
    static constexpr size_t ExcerptBytes = 2048;
    static std::string Excerpt(const std::string& body);

    // Time-outs and limits of the requests this component makes.
    const engine::WebRequestOptions& requestOptions() const { return _requestOptions; }
    void set_requestOptions(const engine::WebRequestOptions& options) { _requestOptions = options; }

    // The encrypted body of `msg` with NetworkConfig::HttpEncryptType, or with `kind`.
    static Bytes Encrypt(const std::string& msg);
    static Bytes Encrypt(const std::string& msg, CipherType kind);
    // The text of an encrypted body (ill-formed UTF-8 becomes U+FFFD).
    // Throws an argument exception for an empty body and for a Rc4_Crc32 body
    // shorter than 17 bytes, and an index-out-of-range exception for a key
    // index above 7.
    static std::string Decrypt(const Bytes& data);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct RequestState;
    void Launch(std::shared_ptr<RequestState> state);
    static engine::Routine RequestRoutine(std::shared_ptr<RequestState> state);

    engine::WebRequestOptions _requestOptions;
};

}  // namespace bx
