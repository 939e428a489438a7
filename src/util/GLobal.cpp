/*
 * Collects free helpers for network state, touch tests, rounding, number texts, curves, folders,
 * packaged files and colours. The groups hardly depend on each other; the rounding functions all
 * pass through FormatFloat, and the two packaged-file loaders share ReadPackaged, which reads from
 * disk or hands an address to FetchPackaged. CopyDir checks its paths before CopyTree descends.
 * The only state kept here is the raycast list; folder and file functions can throw engine
 * exceptions.
 */
#include "util/GLobal.h"

#include <cmath>
#include <limits>

#include "engine/Application.h"
#include "engine/Directory.h"
#include "engine/EventSystem.h"
#include "engine/Exceptions.h"
#include "engine/FileSystem.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/WebRequest.h"

namespace bx::GLobal {


namespace {
constexpr int64_t Billon = 1000000000;
constexpr int64_t Millon = 1000000;
constexpr int64_t Kilo = 1000;

// One list kept between calls, so its capacity is reused; its content lasts only until the next
// touch test.
std::vector<engine::RaycastResult>& RaycastResults() {
    static std::vector<engine::RaycastResult> results;
    return results;
}
}  // namespace

// ---- [SECTION] network state and bytes ----------------------------------------

bool NetAvailable() {
    return engine::Network::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool IsWifi() {
    return engine::Network::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string BytesToString(const std::vector<uint8_t>& bytes) {
    std::string out;
    // A byte takes at most four characters, as in "255,".
    out.reserve(bytes.size() * 4);
    for (uint8_t b : bytes) {
        out += std::to_string(b);
        // The comma also follows the last byte: {1, 20} becomes "1,20,".
        out.push_back(',');
    }
    return out;
}

std::vector<uint8_t> ConnectByteArray(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    std::vector<uint8_t> out;
    out.reserve(first.size() + second.size());
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

bool BytesEqual(const std::vector<uint8_t>& lhs, const std::vector<uint8_t>& rhs) { return lhs == rhs; }

// ---- [SECTION] screen and UI ------------------------------------------------

float DipToPix(float dip) { return engine::Screen::dpi() / 160.0f * dip; }

bool IsTouchOnUI() {
    if (!engine::EventSystem::HasCurrent()) return false;
    auto& results = RaycastResults();
    results.clear();
    engine::EventSystem::RaycastAll(engine::EventSystem::PointerPosition(), results);
    return !results.empty();
}

// ---- [SECTION] float rounding -----------------------------------------------

int32_t SaturateToInt(double value) {
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are settled before the cast, which cuts toward zero.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float FormatFloat(float num) {
    // Written as a negation so that NaN leaves here too. Below 1000 the scaled value stays under
    // 100 million and fits an int32.
    if (!(num < 1000)) return num;
    float scaled = num * 100000.0f;
    // Below this the fixed-point step has no room; float precision there is
    // far coarser than four decimals anyway.
    if (scaled < -2147483648.0f) return num;
    // Keeps five decimals and rounds on the fifth: 1.28125 gives 128125, the last digit 5 lifts it
    // to 128130, and the result is 1.2813. A negative number has no positive remainder, so it is
    // cut: -1.28125 gives -1.2812.
    int32_t a = static_cast<int32_t>(scaled);
    if (a % 10 >= 5) a += 5;
    return static_cast<float>((a / 10) / 10000.0);
}

// Rounding to four decimals first absorbs small float errors: 2.00001 gives 2, where a plain ceil
// would give 3.
float Ceil(float num) { return std::ceil(FormatFloat(num)); }
// Likewise 2.99999 gives 3, not 2.
float Floor(float num) { return std::floor(FormatFloat(num)); }
// The detour through int32 turns NaN into 0 and limits 3e9 to 2147483648, the float nearest to the
// largest int32.
float CeilToInt(float num) { return static_cast<float>(SaturateToInt(std::ceil(FormatFloat(num)))); }
float FloorToInt(float num) { return static_cast<float>(SaturateToInt(std::floor(FormatFloat(num)))); }

// ---- [SECTION] number texts -------------------------------------------------

std::string NumFormat_K(int32_t num) {
    // 1000 itself and negative numbers stay plain; the K form begins at 1001.
    if (num <= 1000) return std::to_string(num);
    return engine::FormatText("{0:.0}K", static_cast<float>(num) / 1000.0f);
}

std::string NumFormat_3(int64_t num) {
    float f = static_cast<float>(num);
    // The largest unit must be tested first, since a billion also passes the two tests below.
    if (num >= Billon) return engine::FormatText("{0:.00}B", f / static_cast<float>(Billon));
    if (num >= Millon) return engine::FormatText("{0:.00}M", f / static_cast<float>(Millon));
    if (num >= Kilo) return engine::FormatText("{0:.00}K", f / static_cast<float>(Kilo));
    return std::to_string(num);
}

std::string NumFormat_2(int64_t num) {
    // A unit is used from 100 of it upwards and the division drops the rest: 99999 is written in
    // full, 123999 becomes "123K".
    if (num >= 100000000000LL) return engine::FormatText("{0}B", num / Billon);
    if (num >= 100000000LL) return engine::FormatText("{0}M", num / Millon);
    if (num >= 100000LL) return engine::FormatText("{0}K", num / Kilo);
    return std::to_string(num);
}

std::string NumFormat(int64_t num) {
    // Switches at 10 units, earlier than NumFormat_2: 9999 stays in full, 10999 becomes "10K".
    if (num >= 10000000000LL) return engine::FormatText("{0}B", num / Billon);
    if (num >= 10000000LL) return engine::FormatText("{0}M", num / Millon);
    if (num >= 10000LL) return engine::FormatText("{0}K", num / Kilo);
    return std::to_string(num);
}

std::string NumFormatRes(int64_t num) { return NumFormat(num); }

// Stays in billions whatever the size, so 999999999 gives "0B".
std::string NumFormatRes_2(int64_t num) { return engine::FormatText("{0}B", num / Billon); }

// Splits into rows at mark1, then into cells at mark2: "1,2;3" with ';' and ',' gives {"1","2"}
// and {"3"}. Empty pieces are kept, so an empty text gives one row with one empty cell.
std::vector<std::vector<std::string>> ParseWithMarks(const std::string& str, char mark1, char mark2) {
    auto split = [](const std::string& s, char mark) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            size_t at = s.find(mark, start);
            parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        return parts;
    };
    std::vector<std::vector<std::string>> out;
    for (const std::string& part : split(str, mark1)) out.push_back(split(part, mark2));
    return out;
}

// ---- [SECTION] curves -------------------------------------------------------

using engine::Vector3;

// Runs from p2 at t = 0 to p3 at t = 1; p1 and p4 only shape the direction there, which at p2 is
// (p3 - p1) / 2.
Vector3 CatmullRom(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p2 * 2.0f + (p3 - p1) * t + (p1 * 2.0f - p2 * 5.0f + p3 * 4.0f - p4) * t2 +
            (p2 * 3.0f - p1 - p3 * 3.0f + p4) * t3) *
           0.5f;
}

// The weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
Vector3 Bezier2(Vector3 s, Vector3 c, Vector3 e, float t) {
    float u = 1 - t;
    return s * (u * u) + c * (2 * t * u) + e * (t * t);
}

Vector3 Bezier2Tangent(Vector3 s, Vector3 c, Vector3 e, float t) {
    // The derivative of Bezier2, reduced to its direction; the speed along the curve is lost.
    return ((c - s) * (2 * (1 - t)) + (e - c) * (2 * t)).normalized();
}

Vector3 Bezier3(Vector3 s, Vector3 c1, Vector3 c2, Vector3 e, float t) {
    float u = 1 - t;
    return s * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + e * (t * t * t);
}

// From distance = acc * t^2 / 2, starting at rest. The result is the squared time: distance 9 with
// acc 2 gives 9, which means 3 seconds.
float GetMoveTimeSqr(float distance, float acc) { return 2 * distance / acc; }

// ---- [SECTION] directories --------------------------------------------------

namespace {
void CopyTree(const std::string& from, const std::string& to) {
    for (const std::string& sub : engine::Directory::GetDirectories(from)) {
        // A linked folder that leads back up the tree would be copied forever.
        if (engine::Directory::IsSameOrInside(from, sub)) {
            engine::Debug::LogWarning("skip linked dir that contains itself: " + sub);
            continue;
        }
        std::string target = engine::Directory::Combine(to, engine::Directory::FileName(sub));
        engine::Debug::Log("creat sub dir: " + target);
        // Created before the descent, because CopyTree does not create its own target; empty
        // folders are copied this way too.
        engine::Directory::CreateDirectory(target);
        CopyTree(sub, target);
    }
    for (const std::string& file : engine::Directory::GetFiles(from)) {
        std::string target = engine::Directory::Combine(to, engine::Directory::FileName(file));
        engine::Debug::LogFormat("copy from {0} to {1}", file, target);
        engine::Directory::CopyFile(file, target);
    }
}
}  // namespace

void DeleteDir(const std::string& path) { engine::Directory::Delete(path); }

void CopyDir(const std::string& from, const std::string& to) {
    bool hasSource = engine::Directory::Exists(from);
    bool hasTarget = engine::Directory::Exists(to);
    if (!hasSource) engine::Debug::Log("formDir doesn't exists: " + from);
    if (!hasTarget) engine::Debug::Log("toDir doesn't exists: " + to);
    if (!hasSource) throw engine::IOException("Could not find a part of the path '" + from + "'");
    // Checked before the target is created, so a refused copy leaves no folder behind. A target
    // inside the source would make the copy read its own output.
    if (engine::Directory::IsSameOrInside(to, from))
        throw engine::ArgumentException("Cannot copy '" + from + "' into itself: '" + to + "'");
    if (!hasTarget) engine::Directory::CreateDirectory(to);
    CopyTree(engine::Directory::FullPath(from), engine::Directory::FullPath(to));
}

// ---- [SECTION] packaged files -----------------------------------------------

namespace {
// The bytes of a file that the packaged folder gives as an address: a
// file:// address is read directly (the engine's web requests speak HTTP
// only), any other through the engine's blocking fetch. The error text in
// `error` when it fails.
std::optional<std::string> FetchPackaged(const std::string& url, std::string& error) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with(kFileScheme)) {
        std::string path = url.substr(kFileScheme.size());
        if (engine::Directory::FileExists(path)) return engine::FileSystem::ReadFile(path);
        error = engine::FormatText("The file {0} is not exists", url);
        return std::nullopt;
    }
    auto fetched = engine::WebRequest::Fetch(url, PackagedFetchSeconds);
    if (!fetched.error.empty())
        error = "cannot fetch " + url + ": " + fetched.error;
    else if (fetched.responseCode != 200)
        error = "cannot fetch " + url + ": HTTP " + std::to_string(fetched.responseCode);
    else
        return std::move(fetched.body);
    return std::nullopt;
}

// The packaged file's bytes; a failure throws when `mustHave`, else it is
// logged as a warning and the answer is none.
std::optional<std::string> ReadPackaged(const std::string& fileName, bool mustHave) {
    // Holds the reason for a failure; the lines after the try block are reached only when no bytes
    // were returned.
    std::string error;
    try {
        const std::string& root = engine::Application::streamingAssetsPath();
        std::string path = engine::FileSystem::ConfinedPath(root, fileName);
        if (path.find("://") != std::string::npos) {
            if (auto bytes = FetchPackaged(path, error)) return bytes;
        } else if (engine::Directory::FileExists(path)) {
            return engine::FileSystem::ReadFile(path);
        } else {
            error = engine::FormatText("The file {0} is not exists", path);
        }
    } catch (const engine::ArgumentException& e) {
        // Rethrown as it is, so the caller sees the original exception type; exceptions of other
        // types than these two pass through even when the file is optional.
        if (mustHave) throw;
        error = e.what();
    } catch (const engine::IOException& e) {
        if (mustHave) throw;
        error = e.what();
    }
    if (mustHave) throw engine::Exception(error);
    engine::Debug::LogWarning(error);
    return std::nullopt;
}
}  // namespace

std::optional<std::vector<uint8_t>> LoadFileBytesFromStreamingAssets(const std::string& fileName, bool mustHave) {
    auto text = ReadPackaged(fileName, mustHave);
    if (!text) return std::nullopt;
    // An empty file gives an empty vector, which differs from the missing answer above.
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> LoadFileTextFromStreamingAssets(const std::string& fileName, bool mustHave) {
    auto text = ReadPackaged(fileName, mustHave);
    // The comparison is limited to the first three bytes, and a shorter text simply does not
    // match. The bytes variant keeps the mark.
    if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);  // a UTF-8 byte-order mark
    return text;
}

// ---- [SECTION] colours ------------------------------------------------------

engine::Color ChangeColor(uint32_t c) {
    // Red, green and blue from the high to the low byte: 0xFF8000 gives 1, 0.502 and 0. Bits above
    // the 24th are ignored.
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, 1.0f};
}

engine::Color ChangeColorWithAlpha(uint32_t c) {
    // Here alpha is the lowest byte and the colours sit one byte higher than in ChangeColor:
    // 0xFF000080 is red with alpha 0.502.
    return {static_cast<float>((c >> 24) & 0xFF) / 255.0f, static_cast<float>((c >> 16) & 0xFF) / 255.0f,
            static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f};
}

}  // namespace bx::GLobal
