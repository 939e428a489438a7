#pragma once
// Static utilities shared by the framework. GLobal is a namespace so that its
// parts (number and colour texts, byte arrays, files, the hex grid of the map)
// can live beside the code they belong to.
//
// Index: network state, byte arrays, screen and UI, float rounding, number
// texts, curves, directories, packaged files, colours.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace bx::GLobal {

// Hex-grid neighbour steps by direction (0 NE, 1 E, 2 SE, 3 SW, 4 W, 5 NW):
// the column change from an odd row, from an even row, and the row change.
inline constexpr std::array<int32_t, 6> OffsetxJ{0, 1, 0, -1, -1, -1};
inline constexpr std::array<int32_t, 6> OffsetxO{1, 1, 1, 0, -1, 0};
inline constexpr std::array<int32_t, 6> Offsetz{-1, 0, 1, 1, 0, -1};

// The shared result buffer ("x,y" texts) of the hex-grid searches. Main thread.
extern std::vector<std::string> RoundPid;

// ---- network state ----
// True unless the device reports the network as not reachable.
bool NetAvailable();
// True only when reachable through a local area network (Wi-Fi or cable).
bool IsWifi();

// ---- byte arrays ----
// Each byte as unsigned decimal followed by ",": {1, 255} -> "1,255,".
std::string BytesToString(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ConnectByteArray(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second);
bool BytesEqual(const std::vector<uint8_t>& lhs, const std::vector<uint8_t>& rhs);

// ---- screen and UI ----
// Screen dots per inch / 160 x dip.
float DipToPix(float dip);
// True when the pointer is over a UI element. Main thread.
bool IsTouchOnUI();

// ---- float rounding ----
// Rounds to four decimals: half up at the fifth decimal for positive values,
// truncation for negative ones. Values of 1000 or more, NaN, and values too
// negative for the fixed-point step (at or below -21474.83648) come back
// unchanged.
float FormatFloat(float num);
// Ceiling / floor of FormatFloat(num), so float noise like 2.0000001 does not
// move the result. The ToInt forms go through a 32-bit integer that saturates
// (NaN gives 0, out-of-range values the nearest end of the range).
float Ceil(float num);
float Floor(float num);
float CeilToInt(float num);
float FloorToInt(float num);
// A float truncated toward zero into 32 bits, saturating; NaN gives 0.
int32_t SaturateToInt(double value);

// ---- number texts ----
std::string NumFormat_K(int32_t num);    // 1500 -> "1.5K"
std::string NumFormat_3(int64_t num);    // 1234 -> "1.23K"
std::string NumFormat_2(int64_t num);    // 123456789 -> "123M"
std::string NumFormat(int64_t num);      // 12999 -> "12K"
std::string NumFormatRes(int64_t num);   // as NumFormat
std::string NumFormatRes_2(int64_t num); // 2500000000 -> "2B"

// Splits at every mark1, then each part at every mark2; empty parts are kept.
std::vector<std::vector<std::string>> ParseWithMarks(const std::string& str, char mark1, char mark2);

// ---- curves ----
engine::Vector3 CatmullRom(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, engine::Vector3 p4, float t);
engine::Vector3 Bezier2(engine::Vector3 startPos, engine::Vector3 controlPos, engine::Vector3 endPos, float t);
// The unit tangent of Bezier2 (zero where the curve stands still).
engine::Vector3 Bezier2Tangent(engine::Vector3 startPos, engine::Vector3 controlPos, engine::Vector3 endPos, float t);
engine::Vector3 Bezier3(engine::Vector3 startPos, engine::Vector3 controlPos1, engine::Vector3 controlPos2,
                        engine::Vector3 endPos, float t);
// 2 x distance / acc: the squared time to cover `distance` from rest.
float GetMoveTimeSqr(float distance, float acc);

// ---- directories ----
// Deletes the directory with everything in it; a missing one is fine.
void DeleteDir(const std::string& path);
// Copies the tree `from` into `to`, overwriting files. Logs "formDir doesn't
// exists: " / "toDir doesn't exists: " for a missing source / target, creates
// a missing target, then throws IOException when the source cannot be
// listed. A target that is the source or lies inside it is refused with
// ArgumentException before anything is written.
void CopyDir(const std::string& from, const std::string& to);

// ---- packaged files ----
// A file of the read-only packaged folder. Names are confined to that folder:
// absolute names and ".." parts are refused. A packaged folder that is an
// address (inside the installation archive) is fetched with the engine's
// blocking fetch, bounded by PackagedFetchSeconds and the fetch's response
// limit; a file:// address is read directly. A missing or unreadable file
// (message "The file {0} is not exists"), a failed fetch ("cannot fetch
// <address>: <cause>") or an answer other than 200 ("cannot fetch
// <address>: HTTP <status>") throws when `mustHave`; otherwise it is logged
// as a warning and the answer is none. Main thread: the call blocks.
inline constexpr double PackagedFetchSeconds = 60;
std::optional<std::vector<uint8_t>> LoadFileBytesFromStreamingAssets(const std::string& fileName, bool mustHave = true);
std::optional<std::string> LoadFileTextFromStreamingAssets(const std::string& fileName, bool mustHave = true);

// ---- colours ----
// 0xRRGGBB, alpha 1; bits 24 to 31 are ignored.
engine::Color ChangeColor(uint32_t c);
// 0xRRGGBBAA.
engine::Color ChangeColorWithAlpha(uint32_t c);

}  // namespace bx::GLobal
