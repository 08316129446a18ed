#pragma once
// The login state: who is logged in, on which platform type
// (1 Tamsel-A, 2 ZOR-B, 3 ZOR-C, 5 ZOR-D, 6, 7).

#include <atomic>

class CLoginManage
{
public:
    static CLoginManage& Instance();

    CLoginManage() = default;
    CLoginManage(const CLoginManage&) = delete;
    CLoginManage& operator=(const CLoginManage&) = delete;

    // The platform type selected in the login history (0 before one was chosen).
    // Read on message threads, hence atomic.
    int GetPlatformType() const { return m_nSelectedPlatformType.load(std::memory_order_relaxed); }
    void SetPlatformType(int type);

private:
    std::atomic<int> m_nPlatformType{1};     // the type the login works with
    std::atomic<int> m_nSelectedPlatformType{0};
};
