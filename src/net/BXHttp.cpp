/*
 * Runs HTTP requests as coroutines and packs or unpacks the encrypted body format. Send and Post
 * both fill a RequestState and hand it to Launch, whose routine sends the request, waits, and
 * reports through the callback. The codec is static and separate from that path: the routine
 * passes reply text on as received, so a caller that needs Encrypt or Decrypt calls it itself.
 * Logs and error texts use a masked copy of the URL, while the request gets the real one.
 */
#include "net/BXHttp.h"

#include "net/BXServerConfig.h"

#include "net/NetworkConfig.h"

#include <openssl/crypto.h>

#include <cstdint>

#include "app/BXDebug.h"
#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "net/BXCipher.h"
#include "net/BXKeyGen.h"
#include "net/NetTextPrivate.h"
#include "ui/Alert.h"

namespace bx {

// ---- [SECTION] component and requests ---------------------------------------------

namespace {

// Set in Awake and cleared in OnDestroy; if a second component awakes, it replaces the first here.
engine::Ref<BXHttp> g_instance;

// One type-and-index byte plus 16 salt bytes, 17 in all.
constexpr int HeaderSize = 1 + BXKeyGen::SaltSize;

// Closes the loading alert when the request routine ends, however it ends.
struct LoadingAlertGuard {
    engine::Ref<AlertLoading> alert;
    void Close() {
        // Close runs once explicitly and again from the destructor. The Reset after it empties the
        // reference, so the second run does nothing.
        if (auto* a = alert.Get()) a->Close();
        alert.Reset();
    }
    ~LoadingAlertGuard() { Close(); }
};

// OPENSSL_cleanse is used because a plain fill of memory that is about to be freed may be
// optimised away. The empty test avoids passing the null pointer an empty vector may return.
void Cleanse(Bytes& b) {
    if (!b.empty()) OPENSSL_cleanse(b.data(), b.size());
}

}  // namespace

// What one request needs after Send or Post has returned. It is held by shared pointer, so it
// lives as long as the routine that uses it.
struct BXHttp::RequestState {
    std::optional<std::string> loadingText;
    std::string url;
    Callback callback;
    bool isPost = false;
    std::shared_ptr<engine::WebRequest> request;
};

BXHttp* BXHttp::Instance() { return g_instance.Get(); }

void BXHttp::Awake() { g_instance = engine::Ref<BXHttp>(this); }

void BXHttp::OnDestroy() {
    // When a newer component has taken the slot, destroying the older one must not clear it.
    if (g_instance.Get() == this || !g_instance) g_instance.Reset();
}

void BXHttp::Send(const std::optional<std::string>& loadingText, const std::string& url, Callback callBack) {
    // Passes the component's options as they are now; a later set_requestOptions affects only
    // later requests.
    Send(loadingText, url, std::move(callBack), _requestOptions);
}

void BXHttp::Send(const std::optional<std::string>& loadingText, const std::string& url, Callback callBack,
                  const engine::WebRequestOptions& options) {
    auto state = std::make_shared<RequestState>();
    state->loadingText = loadingText;
    state->url = BXServerConfig::MaskForLog(url);  // texts never show an access value
    BXDebug::Log("http send url: " + state->url);
    state->callback = std::move(callBack);
    state->request = engine::WebRequest::Get(url, options);
    Launch(std::move(state));
}

void BXHttp::Post(const std::optional<std::string>& loadingText, const std::string& url, const std::string& data,
                  Callback callback) {
    auto state = std::make_shared<RequestState>();
    state->loadingText = loadingText;
    state->url = BXServerConfig::MaskForLog(url);  // texts never show an access value
    BXDebug::Log("http send url: " + state->url);
    state->callback = std::move(callback);
    state->isPost = true;
    engine::WebForm form;
    form.AddBinaryData("data", Bytes(data.begin(), data.end()), "data.dat", "application/octet-stream");
    form.AddField("k1", DeploymentSettings::GetString(SettingFormToken, DefaultFormToken));
    state->request = engine::WebRequest::Post(url, std::move(form), _requestOptions);
    Launch(std::move(state));
}

std::string BXHttp::Excerpt(const std::string& body) {
    if (body.size() <= ExcerptBytes) return body;
    // body[cut] is the first byte to be dropped. If a three-byte character starts at byte 2047,
    // byte 2048 is a continuation byte, so cut steps back to 2047 and the whole character is left
    // out. The length in the suffix is that of the full body.
    size_t cut = ExcerptBytes;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
    return body.substr(0, cut) + engine::FormatText("... ({0} bytes)", std::to_string(body.size()));
}

void BXHttp::Launch(std::shared_ptr<RequestState> state) { StartCoroutine(RequestRoutine(std::move(state))); }

// The state is taken by value so that the coroutine frame owns a share of it across the wait; a
// reference could dangle once Launch returns.
engine::Routine BXHttp::RequestRoutine(std::shared_ptr<RequestState> st) {
    LoadingAlertGuard loading;
    if (st->loadingText) loading.alert = engine::Ref<AlertLoading>(Alert::Loading(*st->loadingText));
    auto request = st->request;
    request->Send();
    co_yield request->WaitDone();
    // Closed here so that the alert is gone before the callback runs; the guard alone would keep
    // it until the routine ends.
    loading.Close();

    // A transport failure is handled first and leaves the routine, which keeps the callback to a
    // single call.
    if (!request->error().empty()) {
        std::string text = engine::FormatText(st->isPost ? "network error: url={0},\n error={1}"
                                                         : "http error: url={0},\n error={1}",
                                              st->url, request->error());
        engine::Debug::LogError(text);
        st->callback(std::nullopt, text);
        co_return;
    }
    const std::string& raw = request->body();
    std::string body = nettext::Utf8Text(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    BXDebug::Log("http response:" + Excerpt(body));
    // Only 200 counts as success. Any other status, 204 included, gives the callback an error text
    // without the reply body.
    if (request->responseCode() == 200) {
        st->callback(body, std::nullopt);
    } else {
        std::string text =
            engine::FormatText("http error: url={0},\n responseCode={1}", st->url, std::to_string(request->responseCode()));
        engine::Debug::LogError(text);
        st->callback(std::nullopt, text);
    }
}

// ---- [SECTION] body codec ---------------------------------------------------------

Bytes BXHttp::Encrypt(const std::string& msg) { return Encrypt(msg, NetworkConfig::HttpEncryptType); }

// For a message of 5 bytes, Rc4_Crc32 gives 22 bytes with the payload at 17 to 21, and any other
// kind gives 6 bytes: a zero type byte, then the message as it is.
Bytes BXHttp::Encrypt(const std::string& msg, CipherType kind) {
    const size_t n = msg.size();
    if (kind != CipherType::Rc4_Crc32) {
        Bytes body(1 + n);
        body[0] = 0;
        std::copy(msg.begin(), msg.end(), body.begin() + 1);
        return body;
    }
    int index = 0;
    Bytes psk = BXKeyGen::GetRandomPsk(index);
    Bytes salt = BXKeyGen::Random(BXKeyGen::SaltSize);
    Bytes key, nonce;
    BXKeyGen::Kdf(psk, salt, key, nonce);
    Bytes body(HeaderSize + n, 0);
    std::copy(msg.begin(), msg.end(), body.begin() + HeaderSize);
    // The key stream runs over the whole buffer, header included, so the
    // payload takes key-stream bytes 17 onward: the server reads it that way.
    BXCipher::Get(CipherType::Rc4_Crc32, key, nonce)->Encrypt(body, body);
    // The header is written after the cipher has run, because the receiver needs the index and
    // salt in the clear to derive the key. Index 5 puts 0x50 in the high bits, beside the type in
    // the low four.
    body[0] = static_cast<uint8_t>(static_cast<int>(CipherType::Rc4_Crc32) | index << 4);
    std::copy(salt.begin(), salt.end(), body.begin() + 1);
    Cleanse(psk);
    Cleanse(key);
    Cleanse(nonce);
    return body;
}

std::string BXHttp::Decrypt(const Bytes& data) {
    if (data.empty()) throw engine::ArgumentException("the encrypted body is empty");
    // Keeps the later conversion of the size to int in range.
    if (data.size() > static_cast<size_t>(INT32_MAX)) throw engine::ArgumentException("the encrypted body is too long");
    auto kind = static_cast<CipherType>(data[0] & 0x0F);
    BXDebug::Log("type: " + CipherTypeName(kind));
    std::string text;
    if (kind == CipherType::Rc4_Crc32) {
        // Four bits can hold 0 to 15, so GetDefaultKey rejects 8 to 15. That happens before the
        // length test, so a short body with a bad index reports the index.
        int index = data[0] >> 4;
        Bytes psk = BXKeyGen::GetDefaultKey(index);
        if (data.size() < static_cast<size_t>(HeaderSize)) {
            Cleanse(psk);
            throw engine::ArgumentException("the encrypted body is shorter than its header of 17 bytes");
        }
        Bytes salt(data.begin() + 1, data.begin() + HeaderSize);
        Bytes key, nonce;
        BXKeyGen::Kdf(psk, salt, key, nonce);
        // Deciphering is done in place, so it needs a writable copy of the caller's data.
        Bytes buffer(data);
        // A body of 22 bytes leaves n = 5; one of exactly 17 bytes leaves 0 and decodes to an
        // empty text.
        int n = static_cast<int>(buffer.size()) - HeaderSize;
        BXCipher::Get(CipherType::Rc4_Crc32, key, nonce)->Decrypt(buffer, HeaderSize, buffer, HeaderSize, n);
        text = nettext::Utf8Text(buffer.data() + HeaderSize, static_cast<size_t>(n));
        Cleanse(psk);
        Cleanse(key);
        Cleanse(nonce);
        // The buffer now holds the deciphered payload, so it is wiped along with the keys.
        Cleanse(buffer);
    } else {
        // Any other type value is read as plain text after the first byte; a body of one byte
        // gives an empty text.
        text = nettext::Utf8Text(data.data() + 1, data.size() - 1);
    }
    BXDebug::Log("msg2:" + text);
    return text;
}

}  // namespace bx
