#include "Common/RobotCommand.h"

#include "tools/RequestLog.h"
#include "web/WebServerCall.h"
#include "zor/ZorFactory.h"
#include "zor/ZorObject.h"

#include "base/Log.h"
#include "toolkit/Dialog/HoverDialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <set>
#include <utility>

namespace Qarvel {

namespace {

// The keys of the commands out; GUI thread only.
std::set<QString>& KeysOut()
{
    static std::set<QString> keys;
    return keys;
}

} // namespace

bool MayRunRobotCommand(const QString& key)
{
    if (key.isEmpty() || KeysOut().count(key) == 0)
        return true;
    QLOG_REQUEST_REFUSED("robot command %s: the same command is still out", key.toUtf8().constData());
    return false;
}

bool RunRobotCommand(QObject* context, const QString& key, RobotRequest request, std::function<void(bool sent)> done)
{
    if (!MayRunRobotCommand(key))
        return false;
    if (!key.isEmpty())
        KeysOut().insert(key);
    QPointer<QObject> caller(context);
    // The answer goes to the application, not to the caller, so that the key is given back
    // also when the caller's window is gone meanwhile.
    CWebServerCall::Run(
        QCoreApplication::instance(),
        [zor = GetZorObject(), map = CZorObject::RequestMap(), request = std::move(request), key] {
            if (!zor) {
                QLOG_REQUEST_REFUSED("robot command %s: no adapter for the platform",
                                     key.isEmpty() ? "-" : key.toUtf8().constData());
                return false;
            }
            // Sent to the map the command was given on, though another be shown by now.
            const CZorObject::CommandOnMap onMap(map);
            return request(*zor) == 0;
        },
        [key, caller, done = std::move(done)](bool sent) {
            if (!key.isEmpty())
                KeysOut().erase(key);
            if (caller && done)
                done(sent);
        },
        CWebServerCall::Lane::Commands);
    return true;
}

std::function<void(bool sent)> ToastOutcome(QWidget* parent)
{
    const bool parentless = parent == nullptr;
    return [over = QPointer<QWidget>(parent), parentless](bool sent) {
        if (parentless || over)
            QarvelGUIToolKit::CHoverDialog::ShowInfoOperate(sent, over);
    };
}

} // namespace Qarvel
