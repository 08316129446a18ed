/*
 * Builds the per-pile command key and the request that changes a pile's service state and then
 * resets the charge-pile state.
 */
#include "Monitor/ChargingPileList/ChargePileCommand.h"

#include "BasicParamManage/ClientPoint.h"
#include "ElementManage/ElementManage.h"
#include "zor/ZorObject.h"

namespace Qarvel {

QString ChargePileCommandKey(int flag, int x, int y)
{
    // Any flag other than 1 reads "enable". For example, flag 1 at 3,4 gives "disable pile 3,4".
    // The key depends only on flag and cell.
    return QStringLiteral("%1 pile %2,%3").arg(QLatin1String(flag == 1 ? "disable" : "enable")).arg(x).arg(y);
}

RobotRequest ChargePileRequest(int flag, int x, int y)
{
    return [flag, x, y](CZorObject& zor) {
        _CLIENT_POINT point;
        point.x = x;
        point.y = y;
        // The reset below follows the send, whatever result comes back.
        point.th = -1000;
        const int result = zor.ChargeRemove(flag, point);
        CElementManage::Instance().ResetChargePileState();
        return result;
    };
}

} // namespace Qarvel
