#pragma once
// Turns a close request from outside the program (SIGTERM, as the updater sends before it
// replaces the program; SIGHUP, as the end of the session it was started from sends, unless
// it was started ignoring it) into an orderly close on the GUI thread, so that a running
// recording and the settings are closed properly.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Qarvel {

class CCloseRequestWatch : public QObject
{
public:
    // `onClose` runs on the thread that owns the watch, once per request. One watch at a time;
    // its destruction puts the default handling back.
    explicit CCloseRequestWatch(std::function<void()> onClose, QObject* parent = nullptr);
    ~CCloseRequestWatch() override;

    bool IsActive() const { return m_pNotifier != nullptr; }

private:
    void OnSignalled();

    std::function<void()> m_onClose;
    QSocketNotifier* m_pNotifier = nullptr;
};

} // namespace Qarvel
