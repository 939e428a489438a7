// The keyed local database reader over real SQLCipher files made here.
#include <gtest/gtest.h>

// Makes a small encrypted database before each test and reads it back through SQLiteConnection,
// checking value conversion, keys, statement lifetime and failures to open. A query sets
// CommandText, calls Prepare, then calls Step for a row before ReadCol takes its columns. The
// later tests hand the same file to FileStrategy::FindOrCopyDB, which brings it into the writable
// folder from a plain folder, a file URL or an HTTP server. The define must stay above the include
// of sqlite3.h, since SQLCipher's header declares its keying functions only when it is set.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <filesystem>

#include "engine/FileSystem.h"
#include "res/FileStrategy.h"
#include "res/ResTestSupport.h"
#include "res/SQLiteConnection.h"
#include "devserver/UpdateServer.h"

namespace {

using bx::ClrType;
using bx::SQLite3;
using bx::SQLiteConnection;
using bx::SQLiteOpenFlags;

const std::string kKey = "k\xE2\x82\xACy";  // "k€y": 3 characters, 5 bytes

// Runs one statement that returns no rows, so the first Step must already answer Done. A failed
// assertion returns from this helper alone: the caller carries on, and FinalizeStmt is skipped.
void Exec(SQLiteConnection& db, const std::string& sql) {
    db.CommandText = sql;
    db.Prepare();
    ASSERT_EQ(db.Step(), SQLite3::Result::Done) << sql;
    db.FinalizeStmt();
}

class SQLiteConnectionTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        path = writable + "/q47.db";
        // This connection creates the file under kKey and is closed at the end of SetUp, so each
        // test opens a finished database of its own.
        SQLiteConnection db(kKey, path, SQLiteOpenFlags::ReadWrite | SQLiteOpenFlags::Create);
        Exec(db, "CREATE TABLE t (id INTEGER, f REAL, s TEXT, b BLOB, n INTEGER)");
        Exec(db, "INSERT INTO t VALUES (1, 2.5, 'h\xC3\xA9llo', x'00ff10', NULL)");
        // The 300 in column n fits neither a Boolean nor a Byte; the column test reads it back as
        // both.
        Exec(db, "INSERT INTO t VALUES (2, -1.25, '', x'', 300)");
        db.Close();
    }
    std::string path;
};

TEST_F(SQLiteConnectionTest, RightKeyReadsEveryColumnType) {
    SQLiteConnection db(kKey, path, SQLiteOpenFlags::ReadOnly);
    EXPECT_TRUE(log->Contains("open result = OK"));
    EXPECT_TRUE(log->Contains("key result = OK"));
    db.CommandText = "SELECT id, f, s, b, n FROM t ORDER BY id";
    db.Prepare();
    ASSERT_EQ(db.GetColumnCont(), 5);
    EXPECT_EQ(db.ColumnName16(2), "s");
    ASSERT_EQ(db.Step(), SQLite3::Result::Row);
    EXPECT_EQ(db.ColumnType(0), SQLite3::ColType::Integer);
    EXPECT_EQ(db.ColumnType(1), SQLite3::ColType::Float);
    EXPECT_EQ(db.ColumnType(2), SQLite3::ColType::Text);
    EXPECT_EQ(db.ColumnType(3), SQLite3::ColType::Blob);
    EXPECT_EQ(db.ColumnType(4), SQLite3::ColType::Null);
    struct Case {
        int col;
        ClrType type;
        bx::SQLiteValue expected;
    };
    // One stored integer 1 is read as nine types. SQLiteValue is a variant, and comparing variants
    // compares the held type as well as the number, so an int64_t 1 would not pass for an int32_t
    // 1. Enum is expected as int32_t and Decimal as double.
    const Case cases[] = {
        {0, ClrType::Int32, int32_t{1}},     {0, ClrType::Boolean, true},          {0, ClrType::Enum, int32_t{1}},
        {0, ClrType::Int64, int64_t{1}},     {0, ClrType::UInt32, uint32_t{1}},    {0, ClrType::Byte, uint8_t{1}},
        {0, ClrType::UInt16, uint16_t{1}},   {0, ClrType::Int16, int16_t{1}},      {0, ClrType::SByte, int8_t{1}},
        {1, ClrType::Double, 2.5},           {1, ClrType::Single, 2.5f},           {1, ClrType::Decimal, 2.5},
        {2, ClrType::String, std::string("h\xC3\xA9llo")},
        {3, ClrType::Bytes, std::vector<uint8_t>{0x00, 0xff, 0x10}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.col);
        // The column's stored type is passed in next to the wanted one, so ReadCol gets both the
        // storage class and the target type.
        EXPECT_EQ(db.ReadCol(c.col, db.ColumnType(c.col), c.type), c.expected);
    }
    // A Null column is none whatever type is asked for.
    for (auto t : {ClrType::Int32, ClrType::String, ClrType::DateTime})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(db.ReadCol(4, db.ColumnType(4), t)));
    EXPECT_THROW(db.ReadCol(0, SQLite3::ColType::Integer, ClrType::DateTime), engine::NotSupportedException);
    try {
        // The call is repeated because EXPECT_THROW checks the exception's type but gives no
        // access to its text.
        db.ReadCol(0, SQLite3::ColType::Integer, ClrType::DateTime);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Don't know how to read System.DateTime");
    }
    ASSERT_EQ(db.Step(), SQLite3::Result::Row);
    EXPECT_EQ(db.ReadCol(4, db.ColumnType(4), ClrType::Boolean), bx::SQLiteValue(false));  // 300 is not 1
    // Byte keeps the low eight bits: 300 - 256 = 44.
    EXPECT_EQ(db.ReadCol(4, db.ColumnType(4), ClrType::Byte), bx::SQLiteValue(uint8_t{300 % 256}));
    EXPECT_EQ(db.Step(), SQLite3::Result::Done);
    db.FinalizeStmt();
    db.Close();
    EXPECT_EQ(db.Handle(), nullptr);
    db.Close();  // closing twice is fine
}

// The connection is built outside the try block, so a bad key must not fail there. SQLCipher
// notices it when a page is first read, which here is when Prepare needs the table's schema. The
// cut key ends inside the three-byte euro sign, leaving the bytes 6B E2 82.
TEST_F(SQLiteConnectionTest, WrongKeyNoKeyAndCutKeyCannotRead) {
    // The key's first three bytes: what keying by character count would use.
    for (const std::string& key : {std::string("wrong"), std::string(), kKey.substr(0, 3)}) {
        SCOPED_TRACE(key);
        SQLiteConnection db(key, path, SQLiteOpenFlags::ReadOnly);
        db.CommandText = "SELECT id FROM t";
        try {
            db.Prepare();
            ADD_FAILURE() << "read an encrypted file with the wrong key";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "sql error");
        }
    }
}

TEST_F(SQLiteConnectionTest, MissingFileWithoutCreateFails) {
    std::string missing = writable + "/none.db";
    try {
        SQLiteConnection db(kKey, missing, SQLiteOpenFlags::ReadOnly);
        ADD_FAILURE();
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not open database file: " + missing + " (CannotOpen)");
    }
    // A failed open must not leave an empty file behind, which a later check for existence would
    // take for a database.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SQLiteConnectionTest, PrepareFinalizesThePreviousStatement) {
    SQLiteConnection db(kKey, path, SQLiteOpenFlags::ReadOnly);
    db.CommandText = "SELECT id FROM t";
    db.Prepare();
    db.Prepare();
    // Only the current statement is alive.
    sqlite3_stmt* first = sqlite3_next_stmt(db.Handle(), nullptr);
    // Passing nullptr to sqlite3_next_stmt gives the connection's first live statement, and
    // passing that one gives the next. A null second answer therefore proves that the first
    // Prepare's statement is gone.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sqlite3_next_stmt(db.Handle(), first), nullptr);
    db.CommandText = "SELEC nonsense";
    EXPECT_THROW(db.Prepare(), engine::Exception);
    // After a failed Prepare neither the old statement nor a new one is left, so Step has nothing
    // to run and throws.
    EXPECT_EQ(sqlite3_next_stmt(db.Handle(), nullptr), nullptr);
    EXPECT_THROW(db.Step(), engine::NullReferenceException);
    db.set_BusyTimeout(std::chrono::milliseconds(250));
    EXPECT_EQ(db.BusyTimeout().count(), 250);
    // Two connections to the same path must share one lock object, so its address is compared. The
    // temporary connection lives until the end of the full expression.
    EXPECT_EQ(&db.SyncObject(), &SQLiteConnection(kKey, path, SQLiteOpenFlags::ReadOnly).SyncObject());
}

TEST_F(SQLiteConnectionTest, FindOrCopyDBCopiesTheShippedFileOnce) {
    std::filesystem::copy_file(path, readOnly + "/ship.db");
    std::string target = bx::FileStrategy::FindOrCopyDB("ship.db");
    EXPECT_EQ(target, writable + "/ship.db");
    EXPECT_TRUE(log->Contains("Database not in Persistent path"));
    // No temporary file may remain beside the finished copy.
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    {
        // The inner scope ends this connection before the test overwrites the same file below.
        SQLiteConnection db(kKey, target, SQLiteOpenFlags::ReadOnly);
        db.CommandText = "SELECT count(*) FROM t";
        db.Prepare();
        ASSERT_EQ(db.Step(), SQLite3::Result::Row);
        EXPECT_EQ(db.ReadCol(0, db.ColumnType(0), ClrType::Int32), bx::SQLiteValue(int32_t{2}));
    }
    // Already there: kept as it is, not copied again.
    engine::FileSystem::WriteFileAtomic(target, "local");
    // Without clearing, the message from the first call would still be found and the check below
    // would fail.
    log->Clear();
    EXPECT_EQ(bx::FileStrategy::FindOrCopyDB("ship.db"), target);
    EXPECT_EQ(engine::FileSystem::ReadFile(target), "local");
    EXPECT_FALSE(log->Contains("Database not in Persistent path"));
    // A name that climbs out of the folder or is absolute is refused as an argument, while a plain
    // name with no shipped file is an IOException.
    EXPECT_THROW(bx::FileStrategy::FindOrCopyDB("../outside.db"), engine::ArgumentException);
    EXPECT_THROW(bx::FileStrategy::FindOrCopyDB("/etc/passwd"), engine::ArgumentException);
    EXPECT_THROW(bx::FileStrategy::FindOrCopyDB("absent.db"), engine::IOException);
    EXPECT_FALSE(std::filesystem::exists(writable + "/absent.db"));
}

TEST_F(SQLiteConnectionTest, FindOrCopyDBFetchesWhenTheShippedFolderIsAUrl) {
    std::filesystem::copy_file(path, readOnly + "/ship.db");
    std::string folder = readOnly;
    readOnly = "file://" + folder;
    // The restart comes after readOnly has changed, so the lookup below runs in an engine started
    // with the URL. The plain folder is put back before the fixture's TearDown.
    RestartEngine();
    std::string target = bx::FileStrategy::FindOrCopyDB("ship.db");
    EXPECT_EQ(engine::FileSystem::ReadFile(target), engine::FileSystem::ReadFile(folder + "/ship.db"));
    EXPECT_THROW(bx::FileStrategy::FindOrCopyDB("absent.db"), engine::IOException);
    readOnly = folder;
}

TEST_F(SQLiteConnectionTest, FindOrCopyDBFetchesOverHttpAndRefusesAnErrorReply) {
    std::string release = bxtest::MakeTempFolder("rel");
    std::filesystem::create_directories(release + "/files");
    std::filesystem::copy_file(path, release + "/files/ship.db");
    bxdev::UpdateServer server;
    ASSERT_GT(server.Start(release), 0);
    std::string folder = readOnly;
    readOnly = server.HotfixUrl();
    RestartEngine();
    std::string target = bx::FileStrategy::FindOrCopyDB("ship.db");
    EXPECT_EQ(engine::FileSystem::ReadFile(target), engine::FileSystem::ReadFile(path));
    try {
        bx::FileStrategy::FindOrCopyDB("absent.db");
        ADD_FAILURE() << "a 404 reply was taken as the file";
    } catch (const engine::IOException& e) {
        // The reply to a missing file has to surface as an error naming the status, and its body
        // must not be stored as absent.db.
        EXPECT_NE(std::string(e.what()).find("HTTP 404"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(writable + "/absent.db"));
    readOnly = folder;
    std::filesystem::remove_all(release);
}

}  // namespace
