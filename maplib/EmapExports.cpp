// The exported functions: each checks that the dialog exists and its own arguments, forwards
// to one operation of the dialog or the map window and turns the result into a result code.
#include "maplib/Emap.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/EmapImage.h"
#include "maplib/MapTranslation.h"
#include "maplib/Picture.h"
#include "maplib/PreparedMap.h"
#include "maplib/StaticMapWnd.h"

#include "base/CodePage.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstring>

namespace {

// Defined before g_unload, so that it is destroyed after it: the unload still reads it.
QPointer<CStaticMapWnd> g_dialog;

// Every exported function tests this one QPointer first. A QPointer becomes null by itself when
// the dialog it points to is destroyed, also when the host deletes its parent widget, so a test
// sees either a live dialog or null.
QPointer<CStaticMapWnd>& Dialog()
{
    return g_dialog;
}

// Counts successful Emap_Init calls: the first returns 1, the next 2, so a non-null host never
// gets the 0 that means failure.
int g_nDialogSerial = 0;

// A dialog the host left alive is destroyed when the library is unloaded.
struct CLibraryUnload
{
    // Deletes a dialog still alive at unload, but only while the application object exists; once
    // it is gone no widget is touched.
    ~CLibraryUnload()
    {
        if (Dialog() && QCoreApplication::instance() != nullptr)
            delete Dialog().data();
    }
} g_unload;

// Callers below test Dialog() before they dereference this result.
CEMapCtrl30* Ctrl()
{
    return Dialog() ? Dialog()->MapCtrl() : nullptr;
}

// A null text becomes an empty string, so the operations behind these functions never receive a
// null pointer through it.
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Texts are in the local code page (see Emap.h) and are widened here; a null text widens the empty
// string.
std::wstring Wide(const char* text)
{
    return Base::AnsiToUnicode(Text(text));
}

} // namespace

// Null when no dialog exists, also after it was destroyed elsewhere, because the QPointer is
// cleared then.
CStaticMapWnd* EmapDialog()
{
    return Dialog().data();
}

extern "C" {

// A second Init replaces the dialog: the old one is deleted first (deleting null does nothing),
// then a new one is made a frameless child that fills the host.
int Emap_Init(QWidget* host)
{
    if (host == nullptr)
        return 0;
    delete Dialog().data();
    auto* dialog = new CStaticMapWnd(host);
    // Qt::Widget keeps the dialog embedded in the host instead of a top-level window.
    dialog->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    dialog->setGeometry(host->rect());
    // Laid out before show so the first paint already uses the host's size.
    dialog->Relayout();
    dialog->show();
    // Stored only after it is set up, and counted in the serial returned.
    Dialog() = dialog;
    return ++g_nDialogSerial;
}

// After this the pointer is null, so every later call returns -1 until Emap_Init runs again.
int Emap_Fin()
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    delete Dialog().data();
    Dialog() = nullptr;
    return EMAP_OK;
}

int Emap_MoveWindow(int x, int y, int width, int height)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // Negative sizes become 0: a width of -5 sets a width of 0.
    Dialog()->setGeometry(x, y, qMax(0, width), qMax(0, height));
    Dialog()->Relayout();  // also while the host is hidden (no resize event then)
    Dialog()->update();
    return EMAP_OK;
}

int Emap_SetFullScreen(bool fullScreen)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Dialog()->SetFullScreen(fullScreen);
    return EMAP_OK;
}

// The table is cleared first, so a null pointer leaves no translation at all. No dialog is needed.
int Emap_SetTranslation(const std::map<std::string, std::string>* texts)
{
    EMapClearTranslation();
    if (texts != nullptr)
        EMapSetTranslation(*texts);
    return EMAP_OK;
}

int Emap_SetToolBarMapMsg(const char* text1, const char* text2, const char* text3, const char* text4)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Dialog()->SetToolBarMapMsg(Text(text1), Text(text2), Text(text3), Text(text4));
    return EMAP_OK;
}

// The reserved argument is ignored. The background path is the library folder plus
// "MapBK/back.jpg"; a negative id from the dialog becomes -4, otherwise the new map id is
// returned.
int Emap_AddMap(const char* mapName, int reserved)
{
    Q_UNUSED(reserved);
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    const std::string path = GetLibraryFolder() + "MapBK/back.jpg";
    const int id = Dialog()->AddMap(Wide(mapName), Base::AnsiToUnicode(path));
    return id < 0 ? EMAP_ERR_ADD_MAP : id;
}

int Emap_ChangeMap(int mapId)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Dialog()->ChangeMap(mapId) < 0 ? EMAP_ERR_MAP : EMAP_OK;
}

// On success the result is not 0 but the id of the map now current.
int Emap_DeleteMap(int mapId)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (Dialog()->DeleteMap(mapId) < 0)
        return EMAP_ERR_MAP;
    return Dialog()->CurrentMapId();
}

// Counts below 1 are refused with -2 before the dialog sees them; a refusal by the dialog is -7.
// The rotation is passed on unchecked.
int Emap_SetMaxValue(int columns, int rows, int rotation)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (columns < 1 || rows < 1)
        return EMAP_ERR_PARAM;
    return Dialog()->SetMaxValue(columns, rows, rotation) < 0 ? EMAP_ERR_RANGE : EMAP_OK;
}

// Each offset must lie in -500..500 inclusive: 501 or -501 gives -2.
int Emap_SetMapNegPos(int xOffset, int yOffset)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (xOffset < -500 || xOffset > 500 || yOffset < -500 || yOffset > 500)
        return EMAP_ERR_PARAM;
    return Dialog()->SetMapNegPos(xOffset, yOffset) < 0 ? EMAP_ERR_RANGE : EMAP_OK;
}

// A refusal of the values by the dialog becomes -8.
int Emap_SetMapValue(const int* values, int count, int cellWidth, int cellHeight, int platformType)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (values == nullptr || count < 1)
        return EMAP_ERR_PARAM;
    return Dialog()->SetMapValue(values, count, cellWidth, cellHeight, platformType) < 0 ? EMAP_ERR_SET_POS
                                                                                         : EMAP_OK;
}

int Emap_TPSetMapValue(const char* mapCfgUtf8, int cellWidth, int cellHeight)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Dialog()->TPSetMapValue(Text(mapCfgUtf8), cellWidth, cellHeight) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

// Neither preparation tests the dialog, so both can run before Emap_Init and off the GUI thread;
// the result is written into *out.
int Emap_PrepareTPMap(Base::CMarkupSTL* document, std::shared_ptr<EMapPreparedMap>* out)
{
    if (document == nullptr || out == nullptr)
        return EMAP_ERR_PARAM;
    return PrepareTopology(*document, *out) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

// The lists are handed on by reference; the header says they come back emptied.
int Emap_PrepareGridCells(int columns, std::vector<MapCrossPoint>* crosses, std::vector<MapCrossPoint>* pointInfo,
                          std::shared_ptr<EMapPreparedMap>* out)
{
    if (crosses == nullptr || pointInfo == nullptr || out == nullptr || columns < 1)
        return EMAP_ERR_PARAM;
    return PrepareGridCells(columns, *crosses, *pointInfo, *out) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

// A null prepared map is -2; a refusal by the dialog is -6.
int Emap_SetPreparedMap(const std::shared_ptr<EMapPreparedMap>& map, int cellWidth, int cellHeight)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (!map)
        return EMAP_ERR_PARAM;
    return Dialog()->SetPreparedMap(*map, cellWidth, cellHeight) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

// Null without a dialog; otherwise the control's own pointer is returned as it stands.
const char* Emap_TPGetMapValue()
{
    return Dialog() ? Ctrl()->GetMapCfg() : nullptr;
}

int Emap_SetDisplayBizEleTyp(const char* mapEleTyps)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Dialog()->SetDisplayBizEleTyp(Text(mapEleTyps)) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

// Unlike most setters the raw pointer goes on, so a null argument reaches the control as null.
int Emap_SetMapBk(const char* mapRetCfg)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapRetCfg(mapRetCfg) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

const char* Emap_GetMapBk()
{
    return Dialog() ? Ctrl()->GetMapRetCfg() : nullptr;
}

// The XML pointer is passed on unconverted, as for the background configuration.
int Emap_SetAllQRCodes(const char* xml)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapQRCodes(xml) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

int Emap_SetSpinDisvable(const char* xml)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapSpinInfo(xml) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

// Same pattern: a control result below 0 becomes -6.
int Emap_SetMapCross(const char* xml)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapCorss(xml) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

const char* Emap_GetMapCross()
{
    return Dialog() ? Ctrl()->GetMapCorss() : nullptr;
}

// The reserved argument is ignored.
int Emap_SetMapPoint(const char* xml, int reserved)
{
    Q_UNUSED(reserved);
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapPointInfo(xml) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

const char* Emap_GetMapPoint()
{
    return Dialog() ? Ctrl()->GetMapPointInfo() : nullptr;
}

// A cell is row x columns + column, or a point id on a topology map; a refusal is -8.
int Emap_SetMapPosValue(int cell, int valueCode)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapPosValue(cell, valueCode) < 0 ? EMAP_ERR_SET_POS : EMAP_OK;
}

// The control fills at most what the caller allows; its failure becomes -9.
int Emap_GetMapValue(int* values, int count)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (values == nullptr || count < 1)
        return EMAP_ERR_PARAM;
    return Ctrl()->GetMapValue(values, count) < 0 ? EMAP_ERR_GET : EMAP_OK;
}

int Emap_SetMapPosContent(int cell, const char* content)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapPosContent(cell, Text(content)) < 0 ? EMAP_ERR_SET_POS : EMAP_OK;
}

int Emap_GetMapPosContent(int cell, char* content, int size)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (content == nullptr || size < 1)
        return EMAP_ERR_PARAM;
    std::string text;
    if (Ctrl()->GetMapPosContent(cell, text) < 0)
        return EMAP_ERR_SET_POS;
    // Room is needed for the text and its zero: with size 5, "abcd" (4 bytes) fits, "abcde" (5
    // bytes) does not and leaves an empty text with -9.
    if (text.size() >= static_cast<size_t>(size)) {
        content[0] = '\0';
        return EMAP_ERR_GET;
    }
    // Copies size() + 1 bytes so the terminating zero comes along.
    std::memcpy(content, text.c_str(), text.size() + 1);
    return EMAP_OK;
}

int Emap_SetMapPosType(int cell, int typeBits, const char* image, const char* text, bool set)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetMapPosType(cell, typeBits, Text(image), Text(text), set) < 0 ? EMAP_ERR_SET_POS : EMAP_OK;
}

int Emap_SetMapDir(const int* directions, int count)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (directions == nullptr || count < 1)
        return EMAP_ERR_PARAM;
    // A refusal by the control becomes -9 here.
    return Ctrl()->SetMapDir(directions, count) < 0 ? EMAP_ERR_GET : EMAP_OK;
}

int Emap_GetMapDir(int* directions, int count)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (directions == nullptr || count < 1)
        return EMAP_ERR_PARAM;
    return Ctrl()->GetMapDir(directions, count) < 0 ? EMAP_ERR_GET : EMAP_OK;
}

// These void switches do nothing at all when there is no dialog.
void Emap_ShowMapDir(bool show)
{
    if (Dialog())
        Ctrl()->ShowMapDir(show);
}

void Emap_ShowEleDetails(bool show)
{
    if (Dialog())
        Ctrl()->ShowEleDetails(show);
}

void Emap_ShowPosDetails(bool show)
{
    if (Dialog())
        Ctrl()->ShowPosDetails(show);
}

void Emap_ShowPosNameDetails(bool show)
{
    if (Dialog())
        Ctrl()->ShowPosNameDetails(show);
}

// Null texts become empty; a refusal is -6.
int Emap_SetPosDetails(int cell, const char* text1, const char* text2, const char* text3, const char* text4)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Ctrl()->SetPosDetails(cell, Text(text1), Text(text2), Text(text3), Text(text4)) < 0 ? EMAP_ERR_OPERATE
                                                                                               : EMAP_OK;
}

int Emap_SetMapBlock(int element, const int* xs, const int* ys, int count, int kind)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // A count of 0 with null arrays is accepted, as when clearing.
    if (count < 0 || (count > 0 && (xs == nullptr || ys == nullptr)))
        return EMAP_ERR_PARAM;
    // The control's answer is not looked at; after the checks the result is 0.
    Ctrl()->SetMapBlock(element, xs, ys, count, kind);
    return EMAP_OK;
}

int Emap_ClearMapBlckCoor(int kind)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Ctrl()->ClearMapBlckCoor(kind);
    return EMAP_OK;
}

int Emap_GetMapBlckCoor(EMapPoint** points, int* count, std::vector<std::string>* names)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (points == nullptr || count == nullptr)
        return EMAP_ERR_PARAM;
    QPoint* found = nullptr;
    int n = 0;
    // The control sets found and n; found is released below with delete[].
    Ctrl()->GetMapBlckCoor(found, n, names);
    *points = new EMapPoint[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i)
        (*points)[i] = EMapPoint{found[i].x(), found[i].y()};
    // Deleting a null array does nothing, so a control that found nothing may leave found null.
    delete[] found;
    *count = n;
    return EMAP_OK;
}

int Emap_SetMapAreaBlock(std::map<std::string, EMapAreaBlock> areas)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The control keeps its own copies; the converted points live until it returns.
    std::map<std::string, std::vector<QPoint>> points;
    std::map<std::string, EMapAreaBlockDef> defs;
    for (const auto& entry : areas) {
        // std::map nodes never move when later keys are inserted, so the data() pointer stored
        // below stays valid while the loop adds more areas.
        std::vector<QPoint>& list = points[entry.first];
        // A null point array or a negative count gives no points: nCount -3 becomes 0.
        const int n = entry.second.pPoints != nullptr ? qMax(0, entry.second.nCount) : 0;
        for (int i = 0; i < n; ++i)
            list.emplace_back(entry.second.pPoints[i].x, entry.second.pPoints[i].y);
        // An empty list is passed as a null pointer, not the data() of an empty vector.
        defs[entry.first] = EMapAreaBlockDef{n, entry.second.strText, list.empty() ? nullptr : list.data()};
    }
    Ctrl()->SetMapAreaBlock(std::move(defs));
    return EMAP_OK;
}

int Emap_SetTrpAreaBlock(EMapTrpAreaBlock block)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Ctrl()->SetTrpAreaBlock(std::move(block));
    return EMAP_OK;
}

int Emap_AddMapEle(int hostId, float x, float y, int heading, int reserved, float width, float height,
                   const char* image, const char* text1, const char* text2)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The element goes onto the current map; the heading becomes a float, and the reserved value,
    // width and height are passed on.
    const int index = Dialog()->AddMapEle(hostId, Wide(text1), Wide(text2), Wide(image), Dialog()->CurrentMapId(), 0,
                                          0, x, y, static_cast<float>(heading), reserved, width, height);
    // A refusal becomes -5; otherwise the new element index is returned.
    return index < 0 ? EMAP_ERR_MAP : index;
}

int Emap_ChangeMapEle(int element, const char* image, const char* text1, const char* text2)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The dialog takes the texts first and the picture last, the reverse of this function's order.
    return Dialog()->ChangeMapEle(element, Wide(text1), Wide(text2), Wide(image)) < 0 ? EMAP_ERR_MAP : EMAP_OK;
}

int Emap_ChangeMapEleByStatus(int element, const char* overlayImage, int overlayHeading, int statusFlags,
                              int rollerCode)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // This one answers 1 or 0 rather than a result code, except -1 without a dialog.
    return Dialog()->ChangeMapEleByStatus(element, Text(overlayImage), static_cast<float>(overlayHeading),
                                          statusFlags, rollerCode)
               ? 1
               : 0;
}

int Emap_MoveMapEle(int element, float x, float y, int heading, int reserved, bool b1, bool b2, bool b3, bool b4,
                    int value)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The heading becomes a float; the four flags and the value are passed on unchanged.
    return Dialog()->MoveMapEle(element, x, y, static_cast<float>(heading), reserved, b1, b2, b3, b4, value) < 0
               ? EMAP_ERR_OPERATE
               : EMAP_OK;
}

int Emap_DelMapEle(int element)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The dialog's answer is ignored; an unknown element still gives 0.
    Dialog()->DelMapEle(element);
    return EMAP_OK;
}

int Emap_SetMapEleTrack(int element, const int* xs, const int* ys, int count, bool show)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // Same checks as Emap_SetMapBlock: counts below 0, or a positive count with a null array, are
    // -2.
    if (count < 0 || (count > 0 && (xs == nullptr || ys == nullptr)))
        return EMAP_ERR_PARAM;
    return Ctrl()->SetMapEleTrack(element, xs, ys, count, show) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

int Emap_SetEleDetails(int element, const char* text1, const char* text2, const char* text3, const char* text4)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The result is 0 whenever a dialog exists.
    Ctrl()->SetEleDetails(element, Text(text1), Text(text2), Text(text3), Text(text4));
    return EMAP_OK;
}

int Emap_SetBoxDetails(int element, int lineCount, std::map<int, std::string> lines)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The line count goes to the control with the lines; which of them the box keeps is decided
    // there.
    Ctrl()->SetBoxDetails(element, lineCount, lines);
    return EMAP_OK;
}

int Emap_SelectMapEle(int element, bool reserved, bool centre)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The reserved flag reaches the control as 1 or 0.
    Ctrl()->SelectMapEle(element, reserved ? 1 : 0, centre);
    return EMAP_OK;
}

int Emap_SelectMapEleEx(int* elements, int count, bool reserved, bool centre)
{
    if (!Dialog()) {
        delete[] elements;   // handed over whatever the answer
        return EMAP_ERR_NOT_INIT;
    }
    // A negative count is passed as 0; the array goes to the control with it, as the header says
    // the library releases it.
    Ctrl()->SelectMapEleEx(elements, qMax(0, count), reserved ? 1 : 0, centre);
    return EMAP_OK;
}

int Emap_UnSelectMapEle(bool state)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Ctrl()->UnSelectMapEle(state);
    return EMAP_OK;
}

int Emap_GetSelectMapEle()
{
    // -1 without a dialog, else the control's selected element.
    if (!Dialog())
        return -1;
    return Ctrl()->GetSelectMapEle();
}

int Emap_SetSelPod(float x, float y)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Dialog()->SetSelPod(x, y) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

int Emap_SetSelPos(float x, float y, bool centre)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    return Dialog()->SetSelPos(x, y, centre) < 0 ? EMAP_ERR_OPERATE : EMAP_OK;
}

int Emap_SetCenter(float zoom, float centreX, float centreY)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Dialog()->SetCenter(zoom, centreX, centreY);
    return EMAP_OK;
}

int Emap_GetCenter(float* zoom, float* centreX, float* centreY)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (zoom == nullptr || centreX == nullptr || centreY == nullptr)
        return EMAP_ERR_PARAM;
    float z = 0, x = 0, y = 0;
    // When the control reports no view, the outputs keep the caller's values and the result is
    // still 0.
    if (Ctrl()->GetView(z, x, y)) {
        *zoom = z;
        *centreX = x;
        *centreY = y;
    }
    return EMAP_OK;
}

int Emap_SetMapMode(int mode)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Dialog()->SetMapMode(mode);
    return EMAP_OK;
}

int Emap_SetMapOperMode(int mode)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Dialog()->SetMapOperMode(mode);
    return EMAP_OK;
}

int EMap_SetSelectedRobotEmpty()
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Ctrl()->SetSelectedHostsEmpty();
    return EMAP_OK;
}

// The caller's vector is replaced, not appended to.
int EMap_GetSelectedRobot(std::vector<int>* out)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (out == nullptr)
        return EMAP_ERR_PARAM;
    *out = Ctrl()->SelectedHosts();
    return EMAP_OK;
}

int Emap_SetTextInfo(std::string text)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    Ctrl()->SetTextInfo(text);
    // Marked changed after the text is set, so the new text is taken up by the control.
    Ctrl()->MarkChanged();
    return EMAP_OK;
}

int Emap_GetBackObjectAttr(EMapBackObjAttr* out)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (out == nullptr)
        return EMAP_ERR_PARAM;
    *out = Ctrl()->BackObjectAttr();
    return EMAP_OK;
}

int Emap_GetBackObjectSelected(char* selected)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    if (selected == nullptr)
        return EMAP_ERR_PARAM;
    // *selected is written only when an object is selected; otherwise it keeps the caller's value.
    if (Ctrl()->BackObjectSelected())
        *selected = 1;
    return EMAP_OK;
}

int Emap_SetMapBackObjAttr(EMapBackObjAttr attributes)
{
    if (!Dialog())
        return EMAP_ERR_NOT_INIT;
    // The attributes go to the control with no check of kind or index.
    Ctrl()->SetBackObjectAttr(attributes);
    return EMAP_OK;
}

} // extern "C"
