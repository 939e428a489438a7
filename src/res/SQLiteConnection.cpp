/*
 * Opens a SQLite database, keyed when a key is given, and runs one statement at a time on it. A
 * caller sets CommandText, calls Prepare, then Step for as long as it returns Row, reading the
 * current row by column. Library codes pass through SQLite3::ToResult; failures to open, key,
 * compile or close become exceptions, while Step hands its result back.
 */
#include "res/SQLiteConnection.h"

// Must stand before the include: the SQLCipher header declares sqlite3_key only when this is
// defined.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <map>

#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace bx {

namespace {
// Gives one mutex per path, shared by its connections. Entries are never removed, so a path keeps
// its mutex for the whole process. Paths are compared as text: two spellings of one file get two
// mutexes.
std::shared_ptr<std::mutex> SyncFor(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<std::mutex>> syncObjects;
    std::lock_guard<std::mutex> guard(lock);
    auto& m = syncObjects[path];
    if (!m) m = std::make_shared<std::mutex>();
    return m;
}

const char* ClrTypeName(ClrType t) {
    switch (t) {
    case ClrType::DateTime: return "System.DateTime";
    case ClrType::Char: return "System.Char";
    case ClrType::Guid: return "System.Guid";
    case ClrType::TimeSpan: return "System.TimeSpan";
    case ClrType::UInt64: return "System.UInt64";
    default: return "System.Object";
    }
}
}  // namespace

// Opens and keys the file, or throws. A throwing constructor never runs the destructor, so each
// failure path closes the handle itself.
SQLiteConnection::SQLiteConnection(const std::string& key, const std::string& databasePath, SQLiteOpenFlags openFlags,
                                   bool storeDateTimeAsTicks)
    : _databasePath(databasePath), _storeDateTimeAsTicks(storeDateTimeAsTicks), _sync(SyncFor(databasePath)) {
    engine::Debug::Log("start SQLite3.Open");
    sqlite3* db = nullptr;
    auto r = SQLite3::ToResult(sqlite3_open_v2(databasePath.c_str(), &db, static_cast<int>(openFlags), nullptr));
    engine::Debug::Log(engine::FormatText("open result = {0}", SQLite3::ResultName(r)));
    if (r != SQLite3::Result::OK) {
        sqlite3_close_v2(db);  // the library hands out a handle even when the open fails
        throw engine::Exception(engine::FormatText("Could not open database file: {0} ({1})", databasePath, SQLite3::ResultName(r)));
    }
    _open = true;
    _handle = db;
    // Needs _open and _handle set above; otherwise the value would only be stored.
    set_BusyTimeout(std::chrono::milliseconds(100));
    if (!key.empty()) {
        engine::Debug::Log("start SQLite3.Key");
        // The key's length is its byte length, so keys outside ASCII key the file fully.
        auto k = SQLite3::ToResult(sqlite3_key(db, key.data(), static_cast<int>(key.size())));
        engine::Debug::Log(engine::FormatText("key result = {0}", SQLite3::ResultName(k)));
        // OK means the key was accepted, not that it fits: SQLCipher finds out about a wrong key
        // at the first read of the file.
        if (k != SQLite3::Result::OK) {
            // Copied before Close, which gives up the handle the message belongs to.
            std::string message = SQLite3::GetErrmsg(db);
            Close();
            throw engine::Exception(message);
        }
    }
}

// An exception leaving a destructor would end the process, so a failed close is only logged.
SQLiteConnection::~SQLiteConnection() {
    try {
        Close();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("database close failed: ") + e.what());
    }
}

void SQLiteConnection::set_BusyTimeout(std::chrono::milliseconds timeout) {
    // Kept even while closed; an open connection takes it at once. SQLite turns waiting off for
    // zero or less.
    _busyTimeout = timeout;
    if (_open && _handle) sqlite3_busy_timeout(_handle, static_cast<int>(timeout.count()));
}

void SQLiteConnection::Prepare() {
    if (!_open || !_handle) throw engine::InvalidOperationException("the database is closed");
    // The old statement goes first, so a failed Prepare leaves none behind instead of the previous
    // one.
    FinalizeStmt();
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement of the text is compiled, as no tail pointer is asked for. Blank or
    // comment-only text succeeds with a null statement, which RequireStatement later rejects.
    int rc = sqlite3_prepare_v2(_handle, CommandText.c_str(), static_cast<int>(CommandText.size()), &stmt, nullptr);
    if (SQLite3::ToResult(rc) != SQLite3::Result::OK) {
        sqlite3_finalize(stmt);
        throw engine::Exception("sql error");
    }
    _stmt = stmt;
}

void SQLiteConnection::RequireStatement() const {
    if (!_stmt) throw engine::NullReferenceException("no statement is prepared");
}

// Returns Row while a row is ready and Done at the end; errors such as Busy come back as results
// and are not thrown.
SQLite3::Result SQLiteConnection::Step() {
    RequireStatement();
    return SQLite3::ToResult(sqlite3_step(_stmt));
}

int SQLiteConnection::GetColumnCont() const {
    RequireStatement();
    return sqlite3_column_count(_stmt);
}

std::string SQLiteConnection::ColumnName16(int index) const {
    RequireStatement();
    if (index < 0 || index >= sqlite3_column_count(_stmt)) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    const char* name = sqlite3_column_name(_stmt, index);
    // The library gives null when it runs out of memory.
    return name ? name : "";
}

// Tells the type of the current row's value, not the declared one. Ask before ReadCol, since a
// converting read leaves the type undefined.
SQLite3::ColType SQLiteConnection::ColumnType(int index) const {
    RequireStatement();
    return static_cast<SQLite3::ColType>(sqlite3_column_type(_stmt, index));
}

// The caller's type only decides about null, before any other check; clrType picks the conversion.
SQLiteValue SQLiteConnection::ReadCol(int index, SQLite3::ColType type, ClrType clrType) const {
    if (type == SQLite3::ColType::Null) return std::monostate{};
    RequireStatement();
    if (index < 0 || index >= sqlite3_column_count(_stmt)) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    switch (clrType) {
    case ClrType::String: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
        // Asked after the text call, so it counts the UTF-8 bytes of the converted value; zero
        // bytes inside the text survive.
        int bytes = sqlite3_column_bytes(_stmt, index);
        return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
    }
    case ClrType::Int32: return static_cast<int32_t>(sqlite3_column_int(_stmt, index));
    // Only exactly 1 is true; a stored 2 reads as false.
    case ClrType::Boolean: return sqlite3_column_int(_stmt, index) == 1;
    case ClrType::Double: return sqlite3_column_double(_stmt, index);
    case ClrType::Single: return static_cast<float>(sqlite3_column_double(_stmt, index));
    case ClrType::Enum: return static_cast<int32_t>(sqlite3_column_int(_stmt, index));
    case ClrType::Int64: return static_cast<int64_t>(sqlite3_column_int64(_stmt, index));
    case ClrType::UInt32: return static_cast<uint32_t>(sqlite3_column_int64(_stmt, index));
    case ClrType::Decimal: return sqlite3_column_double(_stmt, index);
    // The narrow types keep the low bits without a range check: 300 read as Byte gives 44.
    case ClrType::Byte: return static_cast<uint8_t>(sqlite3_column_int(_stmt, index));
    case ClrType::UInt16: return static_cast<uint16_t>(sqlite3_column_int(_stmt, index));
    case ClrType::Int16: return static_cast<int16_t>(sqlite3_column_int(_stmt, index));
    case ClrType::SByte: return static_cast<int8_t>(sqlite3_column_int(_stmt, index));
    case ClrType::Bytes: {
        int n = sqlite3_column_bytes(_stmt, index);
        auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, index));
        // SQLite returns a null pointer for a zero-length blob, which becomes an empty vector.
        return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }
    default: break;
    }
    throw engine::NotSupportedException(std::string("Don't know how to read ") + ClrTypeName(clrType));
}

void SQLiteConnection::FinalizeStmt() {
    if (_stmt) sqlite3_finalize(_stmt);
    // Nulling makes a repeated call harmless; finalizing a statement twice is undefined.
    _stmt = nullptr;
}

void SQLiteConnection::Close() {
    if (!_open || !_handle) return;
    // An unfinalized statement would make sqlite3_close_v2 keep the connection alive until that
    // statement is gone.
    FinalizeStmt();
    int rc = sqlite3_close_v2(_handle);
    std::string message = rc == SQLITE_OK ? "" : SQLite3::GetErrmsg(_handle);
    _handle = nullptr;
    // The state is cleared before the throw, so a second Close, such as the destructor's, returns
    // at once.
    _open = false;
    if (SQLite3::ToResult(rc) != SQLite3::Result::OK) throw engine::Exception(message);
}

}  // namespace bx
