#pragma once
// The interface every Monitor-tab list offers the Monitor panel, which places the list and
// its status filter bar through it, and the energy colour the lists share.

#include <QColor>
#include <QString>

class QWidget;

namespace Qarvel {

class CAbstractList
{
public:
    enum enumMonitorType
    {
        Device = 0,
        Task = 1,
        ChargingPile = 2,
        Workbench = 3,
        KeyPoint = 4,
    };

    CAbstractList() = default;
    virtual ~CAbstractList() = default;

    virtual enumMonitorType GetListType() const = 0;
    virtual QString GetListTitle() const = 0;
    virtual QWidget* GetListWidget() = 0;
    virtual QWidget* GetHeadWidget() = 0;
};

// The colour of a battery figure: low red, middle dark grey, full green, out of range grey.
inline QColor GetEnergyColor(int battery)
{
    if (battery < 0 || battery > 100)
        return QColor(64, 64, 64);
    if (battery <= 30)
        return QColor(234, 31, 31);
    if (battery < 80)
        return QColor(45, 45, 45);
    return QColor(75, 142, 100);
}

} // namespace Qarvel
