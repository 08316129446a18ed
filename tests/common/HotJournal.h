#pragma once
// Recordings left as a client killed while committing a tick leaves them, and the
// super-journal record a foreign journal may end with.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace HotJournal {

// Copies the recording `from` (the recorder's tables) to `to` as a client killed while
// committing a tick leaves it: the file part-way into a tick, and the rollback journal that
// undoes it. `from` stays whole.
inline void LeaveHotJournal(const std::string& from, const std::string& to)
{
    std::remove(to.c_str());
    std::remove((to + "-journal").c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(from.c_str(), &db));
    // A small page cache, so that pages of the interrupted tick reach the file itself.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "PRAGMA cache_size = 2; begin;"
                                      "update config set value = value + 1 where name = 'seq';"
                                      "insert into PalyTime values (99999, 'interrupted');"
                                      "insert into robot with recursive n(i) as (select 1 union all select i + 1 "
                                      "from n where i < 20000) select i + 100, 1, 0, 0, 1, i, i, 0, 0, 0, "
                                      "'POD-' || i, 0, 0, 50, '10.0.0.1', 99999, 0 from n;",
                                      nullptr, nullptr, nullptr));
    const auto copy = [](const std::string& source, const std::string& target) {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(target, std::ios::binary);
        out << in.rdbuf();
        return out.good();
    };
    EXPECT_TRUE(copy(from, to));
    EXPECT_TRUE(copy(from + "-journal", to + "-journal"));
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Ends `journal` (a database's "-journal") with a super-journal record naming `named`, as
// SQLite ends one: the lock-byte page's number for the database's page size (4 bytes), the
// name, its length and the sum of its bytes as signed chars (4 bytes each, big-endian), then
// the journal's 8 magic bytes.
inline void AppendSuperJournal(const std::string& journal, const std::string& named)
{
    // The page size is bytes 16-17 of the database's header, big-endian; 1 stands for 65536.
    const std::string database = journal.substr(0, journal.size() - std::string("-journal").size());
    std::ifstream header(database, std::ios::binary);
    unsigned char size[2] = {};
    header.seekg(16);
    ASSERT_TRUE(header.read(reinterpret_cast<char*>(size), 2)) << database;
    const std::uint32_t pageSize = size[0] == 0 && size[1] == 1 ? 65536u : static_cast<std::uint32_t>(size[0] << 8 | size[1]);
    ASSERT_GE(pageSize, 512u) << database;
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    std::uint32_t sum = 0;
    for (const char c : named)
        sum += static_cast<std::uint32_t>(static_cast<signed char>(c));
    const char magic[] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
    std::ofstream out(journal, std::ios::binary | std::ios::app);
    out << bigEndian((0x40000000u / pageSize) + 1) << named << bigEndian(static_cast<std::uint32_t>(named.size()))
        << bigEndian(sum) << std::string(magic, sizeof magic);
    ASSERT_TRUE(out.good());
}

} // namespace HotJournal
