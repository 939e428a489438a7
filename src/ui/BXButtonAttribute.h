#pragma once
// A marker for button types; it has no members and nothing reads it.
namespace BrixTools {

struct BXButtonAttribute {};

}  // namespace BrixTools
