/*
 * Declares an abstract QWidget that holds no state, so all map behaviour comes from the derived
 * window: zooming and centring the view, adding, moving, changing and deleting map elements,
 * adding, switching and deleting maps, and setting the map kind, grid size and background
 * printing. Every operation except PrintMapBk returns an int.
 */
#pragma once
// The map window through which the library's exported functions reach the map:
// the one map dialog derives from it and implements these sixteen operations.

#include "maplib/ZandorExport.h"

#include <QWidget>
#include <string>

class ZANDOR_EXPORT CBaseMapWnd : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The destructor is virtual, so deleting a derived window through a CBaseMapWnd pointer runs
    // the derived destructor as well.
    ~CBaseMapWnd() override = default;

    virtual int ZoomIn() = 0;
    virtual int ZoomOut() = 0;
    virtual int SetZoom(double zoom) = 0;
    virtual int SetCenter(float zoom, float x, float y) = 0;
    // The centre and zoom come back through the three references rather than the return value.
    virtual int GetCenter(float& zoom, float& x, float& y) = 0;
    virtual int MoveMapEle(int elementId, float x, float y, float heading, int value, bool b1, bool b2, bool b3,
                           bool b4, int value2) = 0;
    virtual int ChangeMapEle(int elementId, const std::wstring& text1, const std::wstring& text2,
                             const std::wstring& picture) = 0;
    virtual int DelMapEle(int elementId) = 0;
    virtual int ClearMapEle() = 0;
    virtual int SetMapKind(int kind) = 0;
    virtual void PrintMapBk() = 0;
    // The grid is given as a column count, a row count and an angle.
    virtual int SetMaxValue(int columns, int rows, int angle) = 0;
    virtual int AddMap(const std::wstring& name, const std::wstring& picturePath) = 0;
    virtual int ChangeMap(int mapId) = 0;
    virtual int DeleteMap(int mapId) = 0;
    // The element is placed at x and y with a heading, on the map named by mapId, and scaled by
    // scaleX and scaleY.
    virtual int AddMapEle(int hostId, const std::wstring& text1, const std::wstring& text2,
                          const std::wstring& picture, int mapId, int flag, int otherMapId, float x, float y,
                          float heading, int value, float scaleX, float scaleY) = 0;
};
