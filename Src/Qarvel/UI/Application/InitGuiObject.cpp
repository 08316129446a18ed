/*
 * A flag that InitGui sets and UninitGui clears; the destructor calls UninitGui, which logs its
 * exit only when the flag was set.
 */
#include "Application/InitGuiObject.h"

#include "base/Log.h"

namespace Qarvel {

CInitGuiObject::~CInitGuiObject()
{
    UninitGui();
}

bool CInitGuiObject::InitGui()
{
    m_bInit = true;
    return true;
}

bool CInitGuiObject::UninitGui()
{
    QLOG_INFO("Qarvel", "UninitGui enter.");
    if (m_bInit) {
        m_bInit = false;
        QLOG_INFO("Qarvel", "UninitGui exit.");
    }
    return true;
}

} // namespace Qarvel
