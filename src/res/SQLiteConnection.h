#pragma once
// The keyed local database reader: opens an SQLCipher file with a key,
// prepares one statement at a time, steps its rows and reads columns.
//
// Use: construct (open + key) -> per query: set CommandText, Prepare, Step
// until Done reading each row, FinalizeStmt -> Close (the destructor closes
// too). A connection belongs to the thread that uses it; SyncObject is the
// per-path lock for callers that share a file between threads.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "res/SQLite3.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bx {

enum class SQLiteOpenFlags : int32_t {
    ReadOnly = 1, ReadWrite = 2, Create = 4, NoMutex = 32768, FullMutex = 65536, SharedCache = 131072,
    PrivateCache = 262144, ProtectionComplete = 1048576, ProtectionCompleteUnlessOpen = 2097152,
    ProtectionCompleteUntilFirstUserAuthentication = 3145728, ProtectionNone = 4194304,
};
inline SQLiteOpenFlags operator|(SQLiteOpenFlags a, SQLiteOpenFlags b) {
    return static_cast<SQLiteOpenFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// The requested value type of ReadCol.
enum class ClrType {
    String, Int32, Boolean, Double, Single, Enum, Int64, UInt32, Decimal, Byte, UInt16, Int16, SByte,
    Bytes, DateTime, Char, Guid, TimeSpan, UInt64,
};

// A read column: none (std::monostate) for a Null column.
using SQLiteValue = std::variant<std::monostate, std::string, int32_t, bool, double, float, int64_t, uint32_t,
                                 uint8_t, uint16_t, int16_t, int8_t, std::vector<uint8_t>>;

class SQLiteConnection {
public:
    // Opens and keys the database. Throws engine::Exception "Could not open
    // database file: {path} ({result})" when it cannot be opened, and the
    // library's message when keying fails (the file is closed again). An
    // empty key opens without keying.
    SQLiteConnection(const std::string& key, const std::string& databasePath, SQLiteOpenFlags openFlags,
                     bool storeDateTimeAsTicks = false);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    std::string CommandText;

    // Prepares CommandText as the current statement (finalizing the previous
    // one); throws "sql error" when the library refuses it (wrong key included).
    void Prepare();
    // Row while a row is there, Done at the end, another result on failure.
    SQLite3::Result Step();
    int GetColumnCont() const;
    std::string ColumnName16(int index) const;
    SQLite3::ColType ColumnType(int index) const;
    // Column `index` of the current row as `clrType`; none for a Null column.
    // Throws NotSupportedException "Don't know how to read " + type name for
    // a type that cannot be read.
    SQLiteValue ReadCol(int index, SQLite3::ColType type, ClrType clrType) const;
    void FinalizeStmt();
    void ReleaseStmt() { FinalizeStmt(); }
    // Finalizes the statement and closes; throws the library's message when
    // closing fails (the handle is released all the same).
    void Close();

    std::chrono::milliseconds BusyTimeout() const { return _busyTimeout; }
    void set_BusyTimeout(std::chrono::milliseconds timeout);

    bool IsOpen() const { return _open; }
    sqlite3* Handle() const { return _handle; }
    const std::string& DatabasePath() const { return _databasePath; }
    bool StoreDateTimeAsTicks() const { return _storeDateTimeAsTicks; }
    std::mutex& SyncObject() const { return *_sync; }

private:
    void RequireStatement() const;
    bool _open = false;
    std::chrono::milliseconds _busyTimeout{0};
    sqlite3_stmt* _stmt = nullptr;
    sqlite3* _handle = nullptr;
    std::string _databasePath;
    bool _storeDateTimeAsTicks = false;
    std::shared_ptr<std::mutex> _sync;
};

}  // namespace bx
