/*
 * Keeps per-thread memory accounts. A thread-local pointer names the current account, which scopes
 * set and restore. Every block pugixml allocates is charged to that account through allocation
 * functions installed at static initialisation. Each XML block carries a 16-byte header with the
 * paying account's serial and the amount charged, so a free credits only that account, and only
 * while it is still current. Holds track bytes taken from one account by its serial, and HeapBytes
 * estimates glibc's cost of a block.
 */
#include "base/MemoryAccount.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

namespace Base {

namespace {

thread_local CMemoryAccount* t_current = nullptr;
std::atomic<std::uint64_t> g_nextSerial{1};

// Beside every block the XML library asks for: the account it was charged to and how much.
// Sixteen bytes keep the block as aligned as the allocator gives it.
struct XmlBlock
{
    std::uint64_t serial;
    std::int64_t charged;
};
static_assert(sizeof(XmlBlock) == 16, "the XML library's blocks stay 16-byte aligned");

void* AllocateXml(std::size_t size)
{
    // Guards the header addition against wrapping; such a size fails like any refused allocation.
    if (size > SIZE_MAX - sizeof(XmlBlock))
        return nullptr;
    const std::size_t total = size + sizeof(XmlBlock);
    CMemoryAccount* account = CMemoryAccount::Current();
    // The charge covers the header and allocator overhead. On 64-bit, 100 bytes asked gives total
    // 116 and HeapBytes(116) = (116+8+15)&~15 = 128 charged.
    const std::int64_t charged = account ? HeapBytes(total) : 0;
    if (account && !account->Charge(charged))
        return nullptr;
    auto* block = static_cast<XmlBlock*>(std::malloc(total));
    // The charge is given back when malloc fails, so Held stays the sum of live blocks.
    if (!block) {
        if (account)
            account->Credit(charged);
        return nullptr;
    }
    // Serial 0 marks a block made without an account; freeing it credits nothing.
    block->serial = account ? account->Serial() : 0;
    block->charged = charged;
    return block + 1;
}

void DeallocateXml(void* pointer)
{
    if (!pointer)
        return;
    XmlBlock* block = static_cast<XmlBlock*>(pointer) - 1;
    CMemoryAccount* account = CMemoryAccount::Current();
    // Credits only when the freeing thread's current account has the paying serial, so a block
    // freed on another thread or after its account ended touches nothing.
    if (block->serial != 0 && account && account->Serial() == block->serial)
        account->Credit(block->charged);
    std::free(block);
}

// Before any document exists: this library loads before every user of the XML reader.
[[maybe_unused]] const bool g_xmlCounted = [] {
    pugi::set_memory_management_functions(&AllocateXml, &DeallocateXml);
    return true;
}();

} // namespace

CMemoryAccount::CMemoryAccount(std::int64_t limit)
    : m_limit(limit), m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
{
}

bool CMemoryAccount::Charge(std::int64_t bytes)
{
    // Once the stop callback says yes, m_stopped latches, and later charges fail without calling
    // it again.
    if (m_stopped || (m_stop && m_stop())) {
        m_stopped = true;
        ++m_refusals;
        return false;
    }
    // Written as a subtraction so a huge `bytes` cannot overflow the sum with m_held.
    if (bytes > m_limit - m_held) {
        ++m_refusals;
        return false;
    }
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    return true;
}

void CMemoryAccount::Credit(std::int64_t bytes)
{
    m_held -= bytes;
}

CMemoryAccount* CMemoryAccount::Current()
{
    return t_current;
}

// Scopes nest: each saves the previous account and restores it on destruction, so they must end in
// reverse order.
CMemoryAccountScope::CMemoryAccountScope(CMemoryAccount& account) : m_previous(t_current)
{
    t_current = &account;
}

CMemoryAccountScope::~CMemoryAccountScope()
{
    t_current = m_previous;
}

CMemoryHold::CMemoryHold(CMemoryHold&& other) noexcept : m_serial(other.m_serial), m_bytes(other.m_bytes)
{
    other.m_serial = 0;
    other.m_bytes = 0;
}

CMemoryHold& CMemoryHold::operator=(CMemoryHold&& other) noexcept
{
    if (this != &other) {
        Release();
        m_serial = other.m_serial;
        m_bytes = other.m_bytes;
        other.m_serial = 0;
        other.m_bytes = 0;
    }
    return *this;
}

bool CMemoryHold::Take(std::int64_t bytes)
{
    CMemoryAccount* account = CMemoryAccount::Current();
    if (!account)
        return true;
    // When bound to another account, Release credits nothing there (that account is not current)
    // and only clears the count.
    if (m_serial != 0 && m_serial != account->Serial())
        Release();
    if (!account->Charge(bytes))
        return false;
    m_serial = account->Serial();
    m_bytes += bytes;
    return true;
}

void CMemoryHold::Return(std::int64_t bytes)
{
    // Clamped so a hold never credits more than it took. Once empty, the serial resets and any
    // account may be bound next.
    bytes = std::min(bytes, m_bytes);
    CMemoryAccount* account = CMemoryAccount::Current();
    if (bytes > 0 && account && account->Serial() == m_serial)
        account->Credit(bytes);
    m_bytes -= bytes;
    if (m_bytes == 0)
        m_serial = 0;
}

void CMemoryHold::Release()
{
    Return(m_bytes);
}

void CMemoryHold::Keep()
{
    // Forgets the bytes without crediting, leaving them charged for the account's life.
    m_serial = 0;
    m_bytes = 0;
}

bool ChargeCurrent(std::int64_t bytes)
{
    CMemoryAccount* account = CMemoryAccount::Current();
    return !account || account->Charge(bytes);
}

void CreditCurrent(std::int64_t bytes)
{
    if (CMemoryAccount* account = CMemoryAccount::Current())
        account->Credit(bytes);
}

bool CurrentWorkStopped()
{
    const CMemoryAccount* account = CMemoryAccount::Current();
    return account && account->Stopped();
}

// glibc's blocks: a size word before the data, rounded up to two words, four at least; a
// block beyond the mapping threshold is mapped whole pages.
std::int64_t HeapBytes(std::size_t bytes)
{
    constexpr std::size_t word = sizeof(std::size_t);
    constexpr std::size_t mapped = std::size_t(128) << 10;
    // Mapped blocks round up to whole pages with two header words: 200000 bytes gives
    // (200016+4095)&~4095 = 200704.
    if (bytes >= mapped)
        return static_cast<std::int64_t>((bytes + 2 * word + 4095) & ~std::size_t(4095));
    return static_cast<std::int64_t>(std::max(4 * word, (bytes + word + 2 * word - 1) & ~(2 * word - 1)));
}

std::int64_t StringBytes(std::size_t length)
{
    // An empty string's capacity is its in-place buffer. Longer strings take a heap block of
    // length plus the terminator.
    static const std::size_t inPlace = std::string().capacity();
    return length > inPlace ? HeapBytes(length + 1) : 0;
}

} // namespace Base
