#include "base/FileReadNote.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <mutex>
#include <set>

namespace Base {

void NoteRead(const char* logger, const char* what, const QString& path, ReadOutcome outcome, const QString& reason)
{
    // Never destroyed: a read may come during the program's end.
    static std::mutex* const lock = new std::mutex;
    static std::set<QString>* const refused = new std::set<QString>;   // files whose last read was refused
    const bool isRefused = outcome == ReadOutcome::Refused;
    std::unique_lock<std::mutex> guard(*lock);
    const bool wasRefused = isRefused ? !refused->insert(path).second : refused->erase(path) > 0;
    guard.unlock();
    if (isRefused && !wasRefused)
        QLOG_WARN(logger, "%s not read, the file is left as it is: %s", what, QStringToLocal(reason).c_str());
    else if (outcome == ReadOutcome::Read && wasRefused)
        QLOG_INFO(logger, "%s read again: %s", what, QStringToLocal(path).c_str());
}

} // namespace Base
