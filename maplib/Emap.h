#pragma once
// The map library's exported interface. Hosts reach the map only through these functions,
// all called on the GUI thread; they act on the one map dialog of the process, which
// Emap_Init creates as a child of the host widget. Events go to the host widget as window
// messages (CWinMsgEvent, numbers in WinMsg.h).
//
// Results: 0 success; -1 no map dialog; -2 bad argument; -4 the background picture
// "MapBK/back.jpg" missing beside the library; -5 unknown map id, no current map, or an
// element change refused; -6 any other operation refused; -7 grid size or offsets refused;
// -8 cell values, content or type cannot be set or read; -9 a getter failed.
//
// Texts given as const char* are in the local code page unless a function says UTF-8.

#include "maplib/EMapRecords.h"
#include "maplib/WinMsg.h"
#include "maplib/ZandorExport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;
namespace Base {
class CMarkupSTL;
}
// A map read into the library's records off the GUI thread (maplib/PreparedMap.h).
struct EMapPreparedMap;

enum EMapResult : int {
    EMAP_OK = 0,
    EMAP_ERR_NOT_INIT = -1,
    EMAP_ERR_PARAM = -2,
    EMAP_ERR_ADD_MAP = -4,
    EMAP_ERR_MAP = -5,
    EMAP_ERR_OPERATE = -6,
    EMAP_ERR_RANGE = -7,
    EMAP_ERR_SET_POS = -8,
    EMAP_ERR_GET = -9,
};

// The most lines an element's box shows: its first lines by number, the rest are not kept.
constexpr int EMAP_MAX_BOX_LINES = 20;

struct EMapPoint
{
    int x = 0;
    int y = 0;
};

// One blocked area: two points are opposite corners of a rectangle, other counts a polygon.
// The points are the caller's, read during the call only.
struct EMapAreaBlock
{
    int nCount = 0;
    std::string strText;
    const EMapPoint* pPoints = nullptr;
};

extern "C" {

// Lifetime and window.
// Non-zero (the new dialog's serial number) on success; 0 for a null host.
ZANDOR_EXPORT int Emap_Init(QWidget* host);
ZANDOR_EXPORT int Emap_Fin();
ZANDOR_EXPORT int Emap_MoveWindow(int x, int y, int width, int height);
ZANDOR_EXPORT int Emap_SetFullScreen(bool fullScreen);
// Works without a dialog: replaces the translation table (values in UTF-8).
ZANDOR_EXPORT int Emap_SetTranslation(const std::map<std::string, std::string>* texts);
ZANDOR_EXPORT int Emap_SetToolBarMapMsg(const char* text1, const char* text2, const char* text3, const char* text4);

// Maps.
ZANDOR_EXPORT int Emap_AddMap(const char* mapName, int reserved);
ZANDOR_EXPORT int Emap_ChangeMap(int mapId);
// The id of the map current afterwards, -1 when none is left; -5 for an unknown id.
ZANDOR_EXPORT int Emap_DeleteMap(int mapId);
ZANDOR_EXPORT int Emap_SetMaxValue(int columns, int rows, int rotation);
ZANDOR_EXPORT int Emap_SetMapNegPos(int xOffset, int yOffset);
ZANDOR_EXPORT int Emap_SetMapValue(const int* values, int count, int cellWidth, int cellHeight, int platformType);
ZANDOR_EXPORT int Emap_TPSetMapValue(const char* mapCfgUtf8, int cellWidth, int cellHeight);
// A map prepared off the GUI thread: the two preparations run on any thread (they touch no
// window, the dialog need not exist) and charge what they take, and what handing the map in
// will build, to the thread's memory account (base/MemoryAccount.h); one that would pass it
// fails. A topology map from a document the host has read, as Emap_TPSetMapValue reads its
// text; a grid's crossings and cells with offsets or attributes, taken over from the host's
// lists (emptied), as Emap_SetMapCross and Emap_SetMapPoint read theirs, for a grid of
// `columns` columns. 0 with *out set; -6 for a document without a MapCfg root or no room.
ZANDOR_EXPORT int Emap_PrepareTPMap(Base::CMarkupSTL* document, std::shared_ptr<EMapPreparedMap>* out);
ZANDOR_EXPORT int Emap_PrepareGridCells(int columns, std::vector<MapCrossPoint>* crosses,
                                        std::vector<MapCrossPoint>* pointInfo,
                                        std::shared_ptr<EMapPreparedMap>* out);
// Hands a prepared map in (its records are taken over): a topology map as
// Emap_TPSetMapValue sets it, a grid's cells as Emap_SetMapCross and Emap_SetMapPoint set
// theirs.
ZANDOR_EXPORT int Emap_SetPreparedMap(const std::shared_ptr<EMapPreparedMap>& map, int cellWidth, int cellHeight);
ZANDOR_EXPORT const char* Emap_TPGetMapValue();
ZANDOR_EXPORT int Emap_SetDisplayBizEleTyp(const char* mapEleTyps);
ZANDOR_EXPORT int Emap_SetMapBk(const char* mapRetCfg);
ZANDOR_EXPORT const char* Emap_GetMapBk();
ZANDOR_EXPORT int Emap_SetAllQRCodes(const char* xml);
ZANDOR_EXPORT int Emap_SetSpinDisvable(const char* xml);
ZANDOR_EXPORT int Emap_SetMapCross(const char* xml);
ZANDOR_EXPORT const char* Emap_GetMapCross();
ZANDOR_EXPORT int Emap_SetMapPoint(const char* xml, int reserved);
ZANDOR_EXPORT const char* Emap_GetMapPoint();

// Grid cells (index row x columns + column; on a topology map a point id).
ZANDOR_EXPORT int Emap_SetMapPosValue(int cell, int valueCode);
ZANDOR_EXPORT int Emap_GetMapValue(int* values, int count);
ZANDOR_EXPORT int Emap_SetMapPosContent(int cell, const char* content);
// Copies the content text with its terminating zero into content, which holds size bytes:
// -2 for a null buffer or a size below 1, -9 (and an empty text) when the text does not fit.
ZANDOR_EXPORT int Emap_GetMapPosContent(int cell, char* content, int size);
ZANDOR_EXPORT int Emap_SetMapPosType(int cell, int typeBits, const char* image, const char* text, bool set);
ZANDOR_EXPORT int Emap_SetMapDir(const int* directions, int count);
ZANDOR_EXPORT int Emap_GetMapDir(int* directions, int count);
ZANDOR_EXPORT void Emap_ShowMapDir(bool show);
ZANDOR_EXPORT void Emap_ShowEleDetails(bool show);
ZANDOR_EXPORT void Emap_ShowPosDetails(bool show);
ZANDOR_EXPORT void Emap_ShowPosNameDetails(bool show);
ZANDOR_EXPORT int Emap_SetPosDetails(int cell, const char* text1, const char* text2, const char* text3,
                                     const char* text4);
// xs and ys hold count values each (-2 for a negative count or a null array with a count).
ZANDOR_EXPORT int Emap_SetMapBlock(int element, const int* xs, const int* ys, int count, int kind);
ZANDOR_EXPORT int Emap_ClearMapBlckCoor(int kind);
// *points is a new[] array of *count points that the caller releases with delete[]; the keys of
// the selected blocked areas are appended to *names when it is not null. A grid map reports its
// marked cells in map cells (column and row plus the map's offsets, Emap_SetMapNegPos).
ZANDOR_EXPORT int Emap_GetMapBlckCoor(EMapPoint** points, int* count, std::vector<std::string>* names);
ZANDOR_EXPORT int Emap_SetMapAreaBlock(std::map<std::string, EMapAreaBlock> areas);
ZANDOR_EXPORT int Emap_SetTrpAreaBlock(EMapTrpAreaBlock block);

// Elements.
// The new element index (1, 2, ...); 0 when the element was not created; -5 without a current map.
ZANDOR_EXPORT int Emap_AddMapEle(int hostId, float x, float y, int heading, int reserved, float width, float height,
                                 const char* image, const char* text1, const char* text2);
ZANDOR_EXPORT int Emap_ChangeMapEle(int element, const char* image, const char* text1, const char* text2);
// 1 when the element exists and took the status, else 0.
ZANDOR_EXPORT int Emap_ChangeMapEleByStatus(int element, const char* overlayImage, int overlayHeading,
                                            int statusFlags, int rollerCode);
ZANDOR_EXPORT int Emap_MoveMapEle(int element, float x, float y, int heading, int reserved, bool b1, bool b2,
                                  bool b3, bool b4, int value);
ZANDOR_EXPORT int Emap_DelMapEle(int element);
ZANDOR_EXPORT int Emap_SetMapEleTrack(int element, const int* xs, const int* ys, int count, bool show);
ZANDOR_EXPORT int Emap_SetEleDetails(int element, const char* text1, const char* text2, const char* text3,
                                     const char* text4);
// The lines numbered 1..lineCount that `lines` holds become the box's, the first
// EMAP_MAX_BOX_LINES of them; a count beyond what `lines` holds costs nothing.
ZANDOR_EXPORT int Emap_SetBoxDetails(int element, int lineCount, std::map<int, std::string> lines);

// Selection and view.
ZANDOR_EXPORT int Emap_SelectMapEle(int element, bool reserved, bool centre);
// elements is an array made with new[] (or null); the library releases it with delete[], on
// every call.
ZANDOR_EXPORT int Emap_SelectMapEleEx(int* elements, int count, bool reserved, bool centre);
ZANDOR_EXPORT int Emap_UnSelectMapEle(bool state);
ZANDOR_EXPORT int Emap_GetSelectMapEle();
ZANDOR_EXPORT int Emap_SetSelPod(float x, float y);
ZANDOR_EXPORT int Emap_SetSelPos(float x, float y, bool centre);
ZANDOR_EXPORT int Emap_SetCenter(float zoom, float centreX, float centreY);
ZANDOR_EXPORT int Emap_GetCenter(float* zoom, float* centreX, float* centreY);
ZANDOR_EXPORT int Emap_SetMapMode(int mode);
ZANDOR_EXPORT int Emap_SetMapOperMode(int mode);
ZANDOR_EXPORT int EMap_SetSelectedRobotEmpty();
ZANDOR_EXPORT int EMap_GetSelectedRobot(std::vector<int>* out);

// Background objects.
ZANDOR_EXPORT int Emap_SetTextInfo(std::string text);
ZANDOR_EXPORT int Emap_GetBackObjectAttr(EMapBackObjAttr* out);
ZANDOR_EXPORT int Emap_GetBackObjectSelected(char* selected);
ZANDOR_EXPORT int Emap_SetMapBackObjAttr(EMapBackObjAttr attributes);

} // extern "C"

class CStaticMapWnd;
// The map dialog, null when none exists (tests and the library's own windows).
ZANDOR_EXPORT CStaticMapWnd* EmapDialog();
