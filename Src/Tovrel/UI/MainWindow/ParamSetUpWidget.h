#pragma once
// The map options panel ("Param SetUp"): a pop-up with three rows, the blocked-cell marks,
// the direction marks of the cells and the simple drawing. A change is stored in the
// player's settings and applied to the map library at once. One panel per process.

#include <QWidget>

class QFrame;
class QGridLayout;

namespace Tovrel {

class COptionWidget;
class CPlayerMapCalls;

class CParamSetUpWidget : public QWidget
{
    Q_OBJECT
public:
    // The one panel, made without a parent on the first call and never deleted.
    static CParamSetUpWidget* Instance();
    // Where the options are applied; the map library unless a test puts calls in front.
    static void SetMapCalls(CPlayerMapCalls* calls);

    // Ticks the rows from the stored options and applies them to the map.
    void LoadOptions();
    void InitText();

private slots:
    void OnCheckedMapGrid(bool on);
    void OnCheckedMapPath(bool on);
    void OnCheckedSimpleness(bool on);

private:
    explicit CParamSetUpWidget(QWidget* parent = nullptr);
    static CPlayerMapCalls& Calls();

    QGridLayout* gridLayout = nullptr;
    COptionWidget* m_pWidgetShowMapGrid = nullptr;
    QFrame* line_2 = nullptr;
    COptionWidget* m_pWidgetShowMapPath = nullptr;
    QFrame* line_3 = nullptr;
    COptionWidget* m_pWidgetEnableSimpleness = nullptr;
    QFrame* line_5 = nullptr;
};

} // namespace Tovrel
