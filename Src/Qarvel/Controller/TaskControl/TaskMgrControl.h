#pragma once
// Observes the task manager and re-emits the task platform's priority-reply errors as a Qt
// signal, which a window shows to the operator. Created on the GUI thread; the
// notifications arrive on the notification loop thread, and Qt delivers the signal to the
// receiving window on the window's thread.

#include "task/TaskMgrObserver.h"

#include "toolkit/Singleton/UiSingleton.h"

#include <QObject>
#include <QString>

namespace Qarvel { class CTaskMgr; }

class CTaskMgrControl : public QObject,
                        public Qarvel::CTaskMgrObserver,
                        public QarvelGUIToolKit::CUiSingleton<CTaskMgrControl>
{
    Q_OBJECT

public:
    // Observes the process-wide task manager; tests may give their own.
    CTaskMgrControl();
    explicit CTaskMgrControl(Qarvel::CTaskMgr& taskMgr);
    ~CTaskMgrControl() override;

    void OnTaskMgrNotify(const Param& param) override;

signals:
    void SignalTpsTaskRspError(int iCode, const QString& strError);

private:
    Qarvel::CTaskMgr& m_taskMgr;
};
