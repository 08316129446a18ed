#pragma once
// The player's map host widget: the map panel's host, under the player's object name.

#include "MapView/MapWidget.h"

namespace Tovrel {

class CMapWidget : public Qarvel::CMapWidget
{
    Q_OBJECT
public:
    explicit CMapWidget(QWidget* parent = nullptr) : Qarvel::CMapWidget(parent)
    {
        setObjectName(QStringLiteral("m_pWidgetMap"));
    }
};

} // namespace Tovrel
