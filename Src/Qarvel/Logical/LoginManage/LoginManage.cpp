#include "LoginManage/LoginManage.h"

CLoginManage& CLoginManage::Instance()
{
    static CLoginManage* login = new CLoginManage;   // lives for the whole run
    return *login;
}

void CLoginManage::SetPlatformType(int type)
{
    m_nPlatformType.store(type, std::memory_order_relaxed);
    m_nSelectedPlatformType.store(type, std::memory_order_relaxed);
}
