// A damaged local database file opened with the keyed open, with and
// without the key, and its schema read the way the reader reads tables.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Exceptions.h"
#include "res/SQLiteConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = bxfuzz::Folder("db") + "/q47.db";
    bxfuzz::WriteFile(path, data, size);
    for (const char* key : {"fuzz-key", ""}) {
        try {
            bx::SQLiteConnection db(key, path, bx::SQLiteOpenFlags::ReadOnly);
            db.CommandText = "SELECT name, sql FROM sqlite_master";
            db.Prepare();
            for (int rows = 0; rows < 64 && db.Step() == bx::SQLite3::Result::Row; ++rows)
                for (int c = 0; c < db.GetColumnCont(); ++c) (void)db.ReadCol(c, db.ColumnType(c), bx::ClrType::String);
            db.Close();
        } catch (const engine::Exception&) {
            // not a database, the wrong key, a damaged page
        }
    }
    return 0;
}
