/*
 * Translates SQLite's integer codes into the Result enum, its names and message text, for
 * SQLiteConnection's logs and exceptions.
 */
#include "res/SQLite3.h"

#include <sqlite3.h>

namespace bx {

SQLite3::Result SQLite3::ToResult(int code) {
    // The low byte holds the primary code: 2067 is 8 * 256 + 19, so it gives Constraint. Unlisted
    // codes become Error.
    int primary = code & 0xff;
    if ((primary >= 0 && primary <= 28) || primary == 100 || primary == 101) return static_cast<Result>(primary);
    return Result::Error;
}

std::string SQLite3::ResultName(Result result) {
    // Indexed by value, so the order must follow the enum.
    static const char* const names[] = {"OK", "Error", "Internal", "Perm", "Abort", "Busy", "Locked", "NoMem",
                                        "ReadOnly", "Interrupt", "IOError", "Corrupt", "NotFound", "Full",
                                        "CannotOpen", "LockErr", "Empty", "SchemaChngd", "TooBig", "Constraint",
                                        "Mismatch", "Misuse", "NotImplementedLFS", "AccessDenied", "Format",
                                        "Range", "NonDBFile", "Notice", "Warning"};
    int v = static_cast<int>(result);
    if (v >= 0 && v <= 28) return names[v];
    if (result == Result::Row) return "Row";
    if (result == Result::Done) return "Done";
    return std::to_string(v);
}

std::string SQLite3::GetErrmsg(sqlite3* db) {
    const char* msg = sqlite3_errmsg(db);
    // Returned as a copy, since later library calls may overwrite the text.
    return msg ? msg : "out of memory";
}

}  // namespace bx
