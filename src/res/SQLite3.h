#pragma once
// The SQLite (SQLCipher) entry points of the keyed local database reader:
// result codes, column types and the one translation of library codes.
#include <cstdint>
#include <string>

struct sqlite3;

namespace bx {

class SQLite3 {
public:
    enum class Result : int32_t {
        OK = 0, Error = 1, Internal = 2, Perm = 3, Abort = 4, Busy = 5, Locked = 6, NoMem = 7, ReadOnly = 8,
        Interrupt = 9, IOError = 10, Corrupt = 11, NotFound = 12, Full = 13, CannotOpen = 14, LockErr = 15,
        Empty = 16, SchemaChngd = 17, TooBig = 18, Constraint = 19, Mismatch = 20, Misuse = 21,
        NotImplementedLFS = 22, AccessDenied = 23, Format = 24, Range = 25, NonDBFile = 26, Notice = 27,
        Warning = 28, Row = 100, Done = 101,
    };
    enum class ColType : int32_t { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

    // The primary result of a library code (extended codes fold to their primary).
    static Result ToResult(int code);
    // The name the log lines print ("OK", "CannotOpen"); the number for an unknown code.
    static std::string ResultName(Result result);
    // The library's current error message of a connection.
    static std::string GetErrmsg(sqlite3* db);
};

}  // namespace bx
