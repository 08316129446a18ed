#pragma once
// The program-wide signal bus. Windows that do not know each other connect their own
// signals to the relay's signals (signal to signal) and the relay's signals to their slots,
// so that any window can announce the current map, the selected robot, recording and
// map-editing events and every interested window hears them.
//
// The relay does one piece of work itself: when the map bar announces fresh robot
// information (SignalRobtoInfo), it pushes the map-wide blocked cells, the blocked areas
// and, for the selected robot, its own blocked cells, TRP area, path and laser points into
// the map library. It reaches the map library only through a CSignalMapLib table, so that
// the logic builds without the widgets; the GUI program installs the table bound to the
// map library through the map panel's door (MapPanel/EmapSignalMapLib.h):
//
//     CSignalControlMrg::CreateInstance(mainWindow)->SetMapLib(Qarvel::EmapSignalMapLib());
//
// GUI thread only: it is created there once at start-up, before the windows that connect
// to it, and its slot runs as a direct slot in the thread that emits SignalRobtoInfo.

#include "toolkit/Singleton/ObjectSingleton.h"

#include <QMetaType>
#include <QObject>

#include <functional>
#include <map>
#include <string>

Q_DECLARE_METATYPE(std::string)

class CXmlParamOperate;

// One blocked area as the relay hands it to the map library: the area's corner count,
// its key and its corners (ax, ay, bx, by).
struct SignalAreaBlock
{
    int iPointCount = 0;
    std::string strArea;
    int aCorners[4] = {0, 0, 0, 0};
};

// The TRP block area of the selected robot as the map library takes it.
struct SignalTrpBlock
{
    std::string strMapCode;
    int iRobotId = 0;
    int iForm = 0;
    int iWidth = 0;
    int iLength = 0;
    int iX = 0;
    int iY = 0;
    int iTh = 0;
};

// The map-library calls the relay makes. Each returns the map library's result, which the
// relay ignores; an empty function is a map library without a map window (selection -1).
struct CSignalMapLib
{
    std::function<int(int kind)> ClearMapBlckCoor;
    std::function<int(int element, const int* xs, const int* ys, int count, int kind)> SetMapBlock;
    std::function<int(const std::map<std::string, SignalAreaBlock>& areas)> SetMapAreaBlock;
    std::function<int()> GetSelectMapEle;
    std::function<int(const SignalTrpBlock& block)> SetTrpAreaBlock;
    std::function<int(int element, const int* xs, const int* ys, int count, bool show)> SetMapEleTrack;
};

// Kinds of blocked cells in the map library.
enum ESignalBlockKind
{
    BlockKindRobot = 0,     // the selected robot's own blocked cells
    BlockKindMap = 1,       // the map-wide blocked cells
    BlockKindLaser = 2,     // the selected robot's laser points
};

class CSignalControlMrg : public QObject, public QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>
{
    Q_OBJECT

public:
    explicit CSignalControlMrg(QObject* parent = nullptr);
    ~CSignalControlMrg() override;

    void SetMapLib(CSignalMapLib mapLib);
    // Where the map options are read; the program's settings unless given.
    void SetSettings(const CXmlParamOperate* settings);

signals:
    void SignalCurrentSelected(const std::string& strMapCode);
    // The map bar's remembered selection; only "above 0 or not" counts.
    void SignalRobtoInfo(int iSelected);
    void SignalAlarmChangeMap(const std::string& strMapName);
    void SignalCurrentRobotId(int iRobotId);
    void SignalStartRecord(bool bRecord);
    void SignalShowEditWidget(int enType);
    void SignalShowMapEdit();

public slots:
    void OnRobtoInfo(int iSelected);

private:
    void PushMapBlocks();
    void PushAreaBlocks();
    void PushSelectedRobot(int robotId, int element);

    CSignalMapLib m_mapLib;
    const CXmlParamOperate* m_settings = nullptr;
};
