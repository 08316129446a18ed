#pragma once
// The map dialog: the one window the exported functions work on. A child of the host
// widget that it fills, it owns the map window and the overlay windows laid over it, keeps
// the registry of maps and the element-type list, lays the overlays out, and relays its
// children's notifications to the host.

#include "maplib/BaseMapWnd.h"
#include "maplib/Picture.h"

#include <QPointer>
#include <QRect>
#include <map>
#include <string>

class CEMapCtrl30;
class CEmapFullScreenWnd;
struct EMapPreparedMap;
class CStaticMapEagle;

class ZANDOR_EXPORT CStaticMapWnd : public CBaseMapWnd
{
    Q_OBJECT
public:
    struct MapRecord
    {
        int id = 0;
        std::string path;  // local code page
        std::wstring name;
        int xOffset = 0;
        int yOffset = 0;
    };
    struct ElementType
    {
        int code = 0;
        std::string name;
    };
    // Where the overlays go for a client size (empty rectangles for hidden windows).
    struct COverlayLayout
    {
        QRect control, navigation, eagle, fullScreen, zoomOut, zoomRestore, zoomIn, toolbar, legend;
    };

    explicit CStaticMapWnd(QWidget* host);
    ~CStaticMapWnd() override;

    // The counters outlive dialogs: map ids never restart, element indices restart with a new
    // dialog.
    static int LastMapId();
    static int LastElementIndex();

    int ZoomIn() override;
    int ZoomOut() override;
    int SetZoom(double zoom) override;
    int SetCenter(float zoom, float x, float y) override;
    int GetCenter(float& zoom, float& x, float& y) override;
    int MoveMapEle(int elementId, float x, float y, float heading, int value, bool b1, bool b2, bool b3, bool b4,
                   int value2) override;
    int ChangeMapEle(int elementId, const std::wstring& text1, const std::wstring& text2,
                     const std::wstring& picture) override;
    int DelMapEle(int elementId) override;
    int ClearMapEle() override;
    int SetMapKind(int kind) override;
    void PrintMapBk() override;
    int SetMaxValue(int columns, int rows, int angle) override;
    int AddMap(const std::wstring& name, const std::wstring& picturePath) override;
    int ChangeMap(int mapId) override;
    int DeleteMap(int mapId) override;
    int AddMapEle(int hostId, const std::wstring& text1, const std::wstring& text2, const std::wstring& picture,
                  int mapId, int flag, int otherMapId, float x, float y, float heading, int value, float scaleX,
                  float scaleY) override;

    int SetMapNegPos(int x, int y);
    int SetSelPod(float x, float y);
    int SetSelPos(float x, float y, bool centre);
    int SetMapValue(const int* values, int count, int cellWidth, int cellHeight, int platformType);
    int TPSetMapValue(const std::string& utf8Text, int cellWidth, int cellHeight);
    // A map read off the GUI thread (maplib/PreparedMap.h), its records taken over.
    int SetPreparedMap(EMapPreparedMap& map, int cellWidth, int cellHeight);
    int SetDisplayBizEleTyp(const std::string& text);
    int SetMapMode(int mode);
    int SetMapOperMode(int mode);
    int SetToolBarMapMsg(const std::string& t1, const std::string& t2, const std::string& t3, const std::string& t4);
    bool ChangeMapEleByStatus(int elementId, const std::string& overlay, float heading, int flags, int roller);
    int SetFullScreen(bool fullScreen);

    int CurrentMapId() const { return m_nCurMapId; }
    const std::map<int, MapRecord>& Maps() const { return m_mapRecords; }
    const std::map<int, ElementType>& ElementTypes() const { return m_mapElementTypes; }
    int PlatformType() const { return m_nPlatformType; }
    CEMapCtrl30* MapCtrl() const { return m_pMapCtrl; }
    CStaticMapEagle* Eagle() const { return m_pEagle; }
    CEmapFullScreenWnd* FullScreenWnd() const { return m_pFullScreen; }
    float ZoomFactor() const { return m_fZoom; }
    QSize EagleSize() const { return QSize(m_nEagleWidth, m_nEagleHeight); }

    static COverlayLayout ComputeLayout(int width, int height, int eagleWidth, int eagleHeight, int buttonWidth,
                                        int buttonHeight, int legendItems);
    // Lays the overlays out for the current size.
    void Relayout() { DoLayout(); }
    // The layout as last applied.
    const COverlayLayout& Layout() const { return m_layout; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DoLayout();
    void FillElementTypes(int platformType, bool topology);
    void HandTypesToControl();
    void HandTypesToLegend();
    const MapRecord* CurrentMap() const;

    int m_nCurMapId = -1;
    CPrintPicture m_printer;
    std::map<int, MapRecord> m_mapRecords;
    CStaticMapEagle* m_pEagle = nullptr;
    CEMapCtrl30* m_pMapCtrl = nullptr;
    // The navigation panel, toolbar button, legend and zoom and rotate windows: laid out and
    // forwarded to when they exist.
    QPointer<QWidget> m_pNavigation;
    CEmapFullScreenWnd* m_pFullScreen = nullptr;
    QPointer<QWidget> m_pToolBar;
    QPointer<QWidget> m_pZoom[4];
    QPointer<QWidget> m_pLegend;
    int m_nLegendItems = 0;
    int m_nEagleWidth = 32;
    int m_nEagleHeight = 28;
    int m_nButtonHeight = 28;
    int m_nButtonWidth = 32;
    float m_fZoom = 0;
    int m_nPlatformType = 0;
    std::map<int, ElementType> m_mapElementTypes;
    COverlayLayout m_layout;
    ulong m_nLastPressTime = 0;
    QPoint m_ptLastPress;
};
