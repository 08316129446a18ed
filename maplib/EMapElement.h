#pragma once
// A thing the host places on the map: a robot, a pod, a camera. It keeps its world
// position, its place on screen, its picture and its overlays (track, details).

#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QPoint>
#include <QPointF>
#include <map>
#include <string>
#include <vector>

class CDrawBitmap;
class CDrawD2D;
class CDrawImage;

class ZANDOR_EXPORT CEMapElement
{
public:
    static constexpr int kMaxTrackPoints = 499;

    CEMapElement() = default;
    virtual ~CEMapElement() = default;

    void SetImageCache(CDrawImage* cache) { m_pImageCache = cache; }
    bool Init(const std::wstring& text1, const std::wstring& text2, const std::wstring& picture,
              CDrawD2D* draw, int id);

    int GetId() const { return m_nId; }
    void SetHostId(int id) { m_nHostId = id; }
    int GetHostId() const { return m_nHostId; }
    void SetPlatformType(int type) { m_nPlatformType = type; }
    void SetSize(float sx, float sy) { m_fSizeX = sx; m_fSizeY = sy; }
    QPointF GetSize() const { return QPointF(m_fSizeX, m_fSizeY); }
    void SetFootprint(float fx, float fy) { m_fFootX = fx; m_fFootY = fy; m_nFootprintKind = 0; m_bHasFootprint = true; }
    QPointF GetFootprint() const { return QPointF(m_fFootX, m_fFootY); }
    int GetFootprintKind() const { return m_nFootprintKind; }
    void SetFootprintKind(int kind) { m_nFootprintKind = kind; }
    void SetRadius(int radius) { m_nRadius = radius; }
    int GetRadius() const { return m_nRadius; }
    void SetShowDetails(bool show) { m_bShowDetails = show; }
    bool GetShowDetails() const { return m_bShowDetails; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    void SetHighlighted(bool highlighted) { m_bHighlighted = highlighted; }
    bool IsHighlighted() const { return m_bHighlighted; }
    void ToggleAlternate() { m_bAlternate = !m_bAlternate; }
    bool GetAlternate() const { return m_bAlternate; }
    void SetShowTrack(bool show) { m_bShowTrack = show; }
    bool GetShowTrack() const { return m_bShowTrack; }
    const std::vector<QPoint>& GetTrack() const { return m_track; }
    void SetMapRect(const CMapRect& rect) { m_rcMap = rect; }
    const CMapRect& GetMapRect() const { return m_rcMap; }
    void SetScreenPoint(const QPoint& p) { m_ptScreen = p; }
    QPoint GetScreenPoint() const { return m_ptScreen; }
    QPointF GetWorldPos() const { return m_ptWorld; }
    float GetHeading() const { return m_fHeading; }
    CMapRect GetScreenRect() const;
    const std::wstring& GetPictureName() const { return m_strPicture; }
    const std::wstring& GetText1() const { return m_strText1; }
    void MarkRemoved() { m_bRemoved = true; }

    void MoveTo(float x, float y, float heading, const CMapRect& clientRect);
    bool Change(const std::wstring& text1, const std::wstring& picture);
    bool ChangeByStatus(const std::wstring& picture, float heading, int value1, int value2);
    // 1..499 points: copied, true; 0: cleared, true; any other count: kept, false.
    bool SetTrack(const int* xs, const int* ys, int count, bool show);
    void SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3, const std::wstring& d4);
    void SetBoxDetails(const std::map<int, std::wstring>& lines) { m_boxDetails = lines; }
    const std::map<int, std::wstring>& GetBoxDetails() const { return m_boxDetails; }

    void Draw(const CMapRect& mapRect);
    void DiscardDeviceResources() { m_pBitmap = nullptr; }

private:
    std::string PictureKey();

    CDrawImage* m_pImageCache = nullptr;
    CDrawD2D* m_pDraw = nullptr;
    CDrawBitmap* m_pBitmap = nullptr;  // the table's holder, refreshed after a release
    int m_nId = 0;
    int m_nHostId = 0;
    int m_nPlatformType = 0;
    float m_fSizeX = 0, m_fSizeY = 0;
    float m_fFootX = 0, m_fFootY = 0;
    bool m_bHasFootprint = false;
    int m_nFootprintKind = 0;
    int m_nRadius = 0;
    bool m_bShowDetails = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    bool m_bAlternate = false;
    bool m_bShowTrack = false;
    bool m_bRemoved = false;
    std::vector<QPoint> m_track;
    CMapRect m_rcMap;
    QPoint m_ptScreen;
    QPointF m_ptWorld;
    float m_fHeading = 0;
    std::wstring m_strText1, m_strText2, m_strPicture;
    std::wstring m_details[4];
    std::map<int, std::wstring> m_boxDetails;
    bool m_bFileTried = false;
};
