#pragma once
// Units of work handed to a message loop. The loop owns a posted task and deletes it
// after running it once (or without running it when the loop stops first).

namespace Base {

class CTask
{
public:
    virtual ~CTask() = default;
    virtual void Run() = 0;
};

// A task that can be told not to do its work. Cancel and Run are called by whoever
// holds the task, never at the same time from two threads.
class CCancelableTask : public CTask
{
public:
    virtual void Cancel() = 0;
};

} // namespace Base
