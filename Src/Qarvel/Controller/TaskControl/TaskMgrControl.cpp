/*
 * Registers itself with the given task manager on construction and unregisters on destruction;
 * only notifications with code 1 are passed on, their text converted from the local code page.
 */
#include "TaskControl/TaskMgrControl.h"

#include "task/TaskMgr.h"

#include "base/CodePage.h"

CTaskMgrControl::CTaskMgrControl() : CTaskMgrControl(Qarvel::CTaskMgr::Instance())
{
}

CTaskMgrControl::CTaskMgrControl(Qarvel::CTaskMgr& taskMgr) : m_taskMgr(taskMgr)
{
    m_taskMgr.AddObserver(this);
}

CTaskMgrControl::~CTaskMgrControl()
{
    m_taskMgr.RemoveObserver(this);
}

void CTaskMgrControl::OnTaskMgrNotify(const Param& param)
{
    if (param.iCode != 1)
        return;
    emit SignalTpsTaskRspError(param.iCode, Base::LocalToQString(param.strText));
}
