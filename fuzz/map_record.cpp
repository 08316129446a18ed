// A recording's whole map record as the player loads it, beside box rows: the input makes a
// recording (robot 7 for 3 ticks), which the reader loads with a budget of 64 MiB, the map
// library's reading of the map included (a point map's topology from the content's document,
// a grid's marked cells handed over), as the window has it done. What the load holds at most
// on the heap, measured apart from the load's own account (by the allocator: the sanitizer's
// hooks, or in the plain build this program's own malloc), stays within the budget and a
// tenth, and the load ends with the recording open or a message. A load the input cancels
// part-way (at its n-th allocation, wherever that falls: the reading, the content's parse,
// the map library's reading) ends saying it was cancelled, and warns of nothing.
//
// Input: a flags byte (bit 0 a point map, bit 1 a map record table without a row id, bit 2 a
// file kept in UTF-16, little-endian or, with bit 3, big-endian; bit 4 a cancel, at the
// load's allocation 16 b + 1 for the next byte b), then the map code, server address, ground type code and name, each as a 2-byte length, a 2-byte
// repeat count and its bytes (the text is the bytes repeated, 16 MiB at most); seven bytes of
// numbers (system type, unit height and width, organisation type, left-bottom x and y, and
// the box count); the box rows as a 2-byte row count, a 2-byte length and the text of each
// (80 MiB of rows at most); the content as a prefix, a middle and a 2-byte repeat count of the
// middle (each part a 2-byte length and its bytes), the rest of the input after them (80 MiB
// at most).

#include "FuzzSupport.h"

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include "base/MarkupSTL.h"
#include "maplib/xml/MapXml.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAP_RECORD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MAP_RECORD_SANITIZED 1
#endif

namespace {

constexpr std::int64_t kBudget = std::int64_t(64) << 20;
// Most an input makes of a map record's text, of its content and of its box rows together:
// beyond the budget, within what the program itself may take for an input.
constexpr std::size_t kMaxText = std::size_t(16) << 20;
constexpr std::size_t kMaxContent = std::size_t(80) << 20;
constexpr std::size_t kMaxBoxes = std::size_t(80) << 20;

// The heap in use, and its most since the last look.
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};
// The load's cancel, set at the allocation it counts down to (none while it is 0).
std::atomic<bool> g_cancel{false};
std::atomic<std::int64_t> g_allocationsToCancel{0};

void Took(std::int64_t bytes)
{
    if (g_allocationsToCancel.load(std::memory_order_relaxed) > 0
        && g_allocationsToCancel.fetch_sub(1, std::memory_order_relaxed) == 1)
        g_cancel.store(true, std::memory_order_relaxed);
    const std::int64_t live = g_live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void Gave(std::int64_t bytes)
{
    g_live.fetch_sub(bytes, std::memory_order_relaxed);
}

} // namespace

#ifdef MAP_RECORD_SANITIZED
#include <sanitizer/allocator_interface.h>

namespace {

void OnMalloc(const volatile void* pointer, std::size_t size)
{
    if (pointer)
        Took(static_cast<std::int64_t>(size));
}

void OnFree(const volatile void* pointer)
{
    if (pointer && __sanitizer_get_ownership(const_cast<const void*>(pointer)))
        Gave(static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))));
}

void WatchHeap()
{
    __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}

// The allocator keeps what inputs freed (its quarantine, its caches): it goes back to the
// system now and then, so that inputs of a hundred megabytes each do not add up.
void GiveBackFreed()
{
    static int inputs = 0;
    if (++inputs % 16 == 0)
        __sanitizer_purge_allocator();
}

} // namespace

// No leak check when the program ends: walking every block the allocator made for such
// inputs takes gigabytes of its own, past the fuzzer's memory limit. The heap of each load is
// watched above, and the reader's leaks are the tests' (tst_player runs under the leak check).
extern "C" int __lsan_is_turned_off()
{
    return 1;
}
#else
#include <malloc.h>

// This program's own allocator over the C library's: what every block takes is counted.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

void* Counted(void* pointer)
{
    if (pointer)
        Took(static_cast<std::int64_t>(malloc_usable_size(pointer)));
    return pointer;
}

void WatchHeap() {}

void GiveBackFreed()
{
    malloc_trim(0);
}

} // namespace

extern "C" {
void* malloc(std::size_t size)
{
    return Counted(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size)
{
    return Counted(__libc_calloc(count, size));
}
void* realloc(void* pointer, std::size_t size)
{
    const std::int64_t before = pointer ? static_cast<std::int64_t>(malloc_usable_size(pointer)) : 0;
    void* moved = __libc_realloc(pointer, size);
    if (moved || size == 0) {
        Gave(before);
        Counted(moved);
    }
    return moved;
}
void free(void* pointer)
{
    if (pointer)
        Gave(static_cast<std::int64_t>(malloc_usable_size(pointer)));
    __libc_free(pointer);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* pointer = memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}
void* valloc(std::size_t size)
{
    return memalign(4096, size);
}
void* pvalloc(std::size_t size)
{
    return memalign(4096, (size + 4095) & ~std::size_t(4095));
}
}
#endif

namespace {

// A 2-byte length, a 2-byte repeat count and the bytes: the bytes repeated.
std::string RepeatedText(Fuzz::Reader& in)
{
    const std::size_t length = in.Word();
    const std::size_t repeat = std::max<std::size_t>(1, in.Word());
    const std::string bytes = in.Take(length);
    std::string text;
    if (bytes.empty())
        return text;
    const std::size_t times = std::min(repeat, kMaxText / bytes.size());
    text.reserve(bytes.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += bytes;
    return text;
}

bool Bind(sqlite3_stmt* stmt, int index, const std::string& text)
{
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// The recording the input describes, at `path`; `cancelAt` the allocation of the load that
// cancels it (0 for none).
bool MakeRecording(const std::string& path, Fuzz::Reader& in, std::int64_t& cancelAt)
{
    const std::uint8_t flags = in.Byte();
    const bool pointMap = (flags & 1) != 0;
    const bool withoutRowId = (flags & 2) != 0;
    const char* encoding = (flags & 4) == 0 ? "" : (flags & 8) != 0 ? "PRAGMA encoding = 'UTF-16be';" : "PRAGMA encoding = 'UTF-16le';";
    cancelAt = 0;
    if ((flags & 16) != 0) {
        cancelAt = 16 * std::int64_t(in.Byte()) + 1;
    }
    std::string texts[4];
    for (std::string& text : texts)
        text = RepeatedText(in);
    int numbers[7];
    for (int& number : numbers)
        number = static_cast<std::int8_t>(in.Byte());
    const std::size_t rows = in.Word();
    const std::string boxText = in.Take(in.Word());
    const int boxRows = static_cast<int>(std::min(rows, kMaxBoxes / (boxText.size() + 16)));
    std::string content = in.Take(in.Word());
    const std::string middle = in.Take(in.Word());
    const std::size_t repeat = in.Word();
    for (std::size_t i = 0; !middle.empty() && i < repeat && content.size() + middle.size() <= kMaxContent; ++i)
        content += middle;
    content += in.Rest();

    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    std::string schema = std::string(encoding) +
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "create table config(name text, value text);"
        "insert into config values('interval','500'); insert into config values('seq','3');"
        "create table robot(robotid integer, devicestatus integer, state integer, status integer, online integer, "
        "x integer, y integer, direction integer, value1 integer, value2 integer, podcode text, poddirection "
        "integer, hascar integer, battery integer, ip text, seq integer, action integer);"
        "insert into robot values(7,1,0,4,1,1000,1000,0,0,0,'',0,0,80,'10.0.0.1',1,0);"
        "insert into robot values(7,1,0,4,1,2000,1000,0,0,0,'',0,0,80,'10.0.0.1',2,0);"
        "insert into robot values(7,1,0,4,1,3000,1000,0,0,0,'',0,0,80,'10.0.0.1',3,0);"
        "create table box(robotid integer, count integer, box text, seq integer);"
        "create table mapconfig(mapindex text";
    schema += withoutRowId ? " primary key" : "";
    schema += ", zorIP text, groundtypecode text, SysType integer, unit_height integer, unit_width integer, "
              "typeCode integer, orgType integer, leftbottomposx integer, leftbottomposy integer, mapname text, "
              "content text)";
    schema += withoutRowId ? " without rowid;" : ";";
    sqlite3_stmt* map = nullptr;
    sqlite3_stmt* box = nullptr;
    bool made = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "insert into mapconfig values(?,?,?,?,?,?,?,?,?,?,?,?)", -1, &map, nullptr) == SQLITE_OK
        && Bind(map, 1, texts[0]) && Bind(map, 2, texts[1]) && Bind(map, 3, texts[2]) && Bind(map, 11, texts[3])
        && Bind(map, 12, content);
    if (made) {
        sqlite3_bind_int(map, 4, numbers[0]);
        sqlite3_bind_int(map, 5, numbers[1]);
        sqlite3_bind_int(map, 6, numbers[2]);
        sqlite3_bind_int(map, 7, pointMap ? 2 : 1);
        sqlite3_bind_int(map, 8, numbers[3]);
        sqlite3_bind_int(map, 9, numbers[4]);
        sqlite3_bind_int(map, 10, numbers[5]);
        made = sqlite3_step(map) == SQLITE_DONE;
    }
    made = made && sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "insert into box values(?,?,?,?)", -1, &box, nullptr) == SQLITE_OK;
    for (int row = 0; made && row < boxRows; ++row) {
        sqlite3_bind_int(box, 1, 1 + row % 50);
        sqlite3_bind_int(box, 2, numbers[6]);
        Bind(box, 3, boxText);
        sqlite3_bind_int(box, 4, 1 + row % 3);
        made = sqlite3_step(box) == SQLITE_DONE && sqlite3_reset(box) == SQLITE_OK;
    }
    made = made && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(map);
    sqlite3_finalize(box);
    sqlite3_close(db);
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    WatchHeap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ClearPrivateFolder();
    const std::string path = Fuzz::PrivateFolder() + "map_record.rcd";
    std::int64_t cancelAt = 0;
    {
        Fuzz::Reader in(data, size);
        if (!MakeRecording(path, in, cancelAt))
            return 0;
    }
    Tovrel::CDbModule reader;
    reader.SetLoadBudget(kBudget);
    // As the window has the map library read the map.
    const Tovrel::CDbModule::MapPreparation prepare = [](CRcdMapInfo& map, Base::CMarkupSTL* document) {
        if (document) {
            MapXml::MapCfgDoc topology;
            MapXml::ReadMapCfg(*document, topology);
            return;
        }
        map.HandOverMarkedCells([](std::vector<MapCrossPoint>&, std::vector<MapCrossPoint>&) {});
    };
    int interval = 0;
    int lastSeq = 0;
    const std::int64_t before = g_live.load();
    g_peak.store(before);
    g_cancel.store(false);
    g_allocationsToCancel.store(cancelAt);
    const int result = reader.OpenRcdFile(path.c_str(), &interval, &lastSeq, &g_cancel, prepare);
    g_allocationsToCancel.store(0);
    const std::int64_t taken = g_peak.load() - before;
    if (taken > kBudget + kBudget / 10) {
        std::fprintf(stderr, "the load took %lld bytes of heap at most, beyond %lld\n", static_cast<long long>(taken),
                     static_cast<long long>(kBudget + kBudget / 10));
        std::abort();
    }
    FUZZ_CHECK(reader.PeakBytes() <= kBudget);
    FUZZ_CHECK(result == 0 || !reader.GetErrorText().isEmpty());
    FUZZ_CHECK(result != 0 || reader.RobotRowCount() == 3);
    // A cancelled load says so, and nothing of a want of room on its way.
    if (result != 0 && g_cancel.load())
        FUZZ_CHECK(reader.GetErrorText() == Tovrel::CDbModule::CancelledText() && reader.GetWarningText().isEmpty());
    reader.ClearRcdData();
    CRcdMapInfo::Instance()->ClearContent();
    GiveBackFreed();
    return 0;
}
