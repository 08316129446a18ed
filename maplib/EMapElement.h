#pragma once
// A thing the host places on the map, in practice a robot: its picture turned by its
// heading, an overlay picture (a carried shelf or car, a post), a status icon, its rollers,
// a red mark, the selection halo, a marking dot, a track, details texts and a box of lines.
// The map control owns the elements, places them on the screen and draws them every frame.

#include "maplib/Emap.h"
#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QPoint>
#include <QPointF>
#include <QString>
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
    static constexpr int kMaxBoxLines = EMAP_MAX_BOX_LINES;

    CEMapElement() = default;
    virtual ~CEMapElement();
    CEMapElement(const CEMapElement&) = delete;
    CEMapElement& operator=(const CEMapElement&) = delete;

    // Picture kinds by extension: 0 bmp, 1 png, 2 ico, 3 gif (a changed picture only), 10 other.
    static int PictureKindOf(const std::string& name, bool gifKnown);

    void SetPictureCache(CDrawImage* cache) { m_pCache = cache; }
    // False only without a picture cache.
    bool SetImage(const std::wstring& text1, const std::wstring& text2, const std::wstring& picture, CDrawD2D* draw,
                  int index);
    // False when the picture name is the current one.
    bool ChangeImage(const std::wstring& picture);
    // True when the position or the heading changed; the heading is stored negated.
    bool MoveTo(float x, float y, int heading);
    // True when the overlay, its heading, the flags or the rollers changed.
    bool ChangeStatus(const std::string& overlay, int overlayHeading, int flags, int rollerCode);
    // 1..499 points: copied, true; 0: emptied, true; other counts: kept, false. The shown flag
    // is taken in every case; *changed tells whether the track or the flag differ from before.
    bool SetTrack(const int* xs, const int* ys, int count, bool show, bool* changed = nullptr);
    // True when a text changed (a text never set reads as empty).
    bool SetDetails(const std::string& d1, const std::string& d2, const std::string& d3, const std::string& d4);
    bool SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3, const std::wstring& d4);
    // True when the lines changed. The box shows the first kMaxBoxLines of them.
    bool SetBoxDetails(std::map<int, std::wstring> lines)
    {
        if (lines == m_boxLines)
            return false;
        m_boxLines = std::move(lines);
        m_bHasBoxLines = !m_boxLines.empty();
        return true;
    }
    const std::map<int, std::wstring>& GetBoxDetails() const { return m_boxLines; }
    bool HasBoxDetails() const { return m_bHasBoxLines; }
    void ClearPictures();
    void EnsurePicturesLoaded();
    void Draw(const CMapRect& drawRect);

    int GetIndex() const { return m_nIndex; }
    int GetId() const { return m_nIndex; }
    void SetHostId(int id) { m_nHostId = id; }
    int GetHostId() const { return m_nHostId; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    void SetMarked(bool marked) { m_bMarked = marked; }
    bool IsMarked() const { return m_bMarked; }
    void SetShowDetails(bool show) { m_bShowDetails = show; }
    bool GetShowDetails() const { return m_bShowDetails; }
    void SetSizeFractions(float fx, float fy) { m_fSizeX = fx; m_fSizeY = fy; }
    QPointF GetSize() const { return QPointF(m_fSizeX, m_fSizeY); }
    void SetOverlaySizeFractions(float fx, float fy) { m_fOverX = fx; m_fOverY = fy; }
    void SetMapType(int type) { m_nMapType = type; }
    int GetMapType() const { return m_nMapType; }
    void SetScreenPoint(const QPoint& p) { m_ptScreen = p; }
    QPoint GetScreenPoint() const { return m_ptScreen; }
    void SetViewRect(const CMapRect& rect) { m_rcView = rect; }
    const CMapRect& GetViewRect() const { return m_rcView; }
    const CMapRect& GetHitRect() const { return m_rcHit; }
    bool HitTest(const QPoint& p) const { return m_rcHit.Contains(p); }
    void SetTrackWidthBase(float width) { m_fTrackWidth = width; }
    float GetTrackWidthBase() const { return m_fTrackWidth; }
    int GetStatusFlags() const { return m_nFlags; }
    int GetRollerCode() const { return m_nRollers; }
    int GetPictureKind() const { return m_nKind; }
    const std::string& GetPicture() const { return m_strPicture; }
    const std::string& GetOverlay() const { return m_strOverlay; }
    // The heading as the host gave it (with the view's rotation); stored negated.
    float GetHeading() const { return static_cast<float>(-m_nHeading); }
    int GetStoredHeading() const { return m_nHeading; }
    bool IsDeleted() const { return m_bDeleted; }
    void MarkRemoved() { m_bDeleted = true; }
    QPointF GetWorldPos() const { return QPointF(m_fX, m_fY); }
    void SetShowTrack(bool show) { m_bShowTrack = show; }
    bool GetShowTrack() const { return m_bShowTrack; }
    const std::vector<QPoint>& GetTrack() const { return m_track; }
    // Names the control and the frame use.
    void SetImageCache(CDrawImage* cache) { SetPictureCache(cache); }
    bool Init(const std::wstring& text1, const std::wstring& text2, const std::wstring& picture, CDrawD2D* draw,
              int id)
    {
        return draw != nullptr && SetImage(text1, text2, picture, draw, id);
    }
    bool Change(const std::wstring&, const std::wstring& picture) { return ChangeImage(picture); }
    bool ChangeByStatus(const std::wstring& overlay, float heading, int flags, int rollerCode);
    bool MoveTo(float x, float y, float heading, const CMapRect&) { return MoveTo(x, y, static_cast<int>(heading)); }
    void SetPlatformType(int type) { SetMapType(type); }
    void SetSize(float sx, float sy) { SetSizeFractions(sx, sy); }
    void SetFootprint(float fx, float fy) { SetOverlaySizeFractions(fx, fy); }
    QPointF GetFootprint() const { return QPointF(m_fOverX, m_fOverY); }
    int GetFootprintKind() const { return 0; }
    void SetRadius(int radius) { m_nRadius = radius; SetTrackWidthBase(static_cast<float>(radius)); }
    int GetRadius() const { return m_nRadius; }
    void SetMapRect(const CMapRect& rect) { SetViewRect(rect); }
    const CMapRect& GetMapRect() const { return m_rcView; }
    CMapRect GetScreenRect() const;
    void SetHighlighted(bool marked) { SetMarked(marked); }
    bool IsHighlighted() const { return m_bMarked; }
    void ToggleAlternate() {}
    void DiscardDeviceResources() { ClearPictures(); }

private:
    void SelectBasePicture();
    void SelectOverlayPicture();
    CDrawBitmap* StatusPicture(int flag);
    const char* StatusName(int flag) const;
    void DrawPicture(CDrawBitmap* picture, const QRectF& target, int heading, const QString& key);
    void DrawRollers(const QRectF& picture);
    void DrawLines(const std::vector<std::wstring>& lines, const CMapRect& square, bool box);

    // What the control reads of every element in every frame (moves, placing, the window test)
    // comes first, on one cache line: a live site has thousands of elements.
    int m_bDeleted = 0;
    QPoint m_ptScreen;
    int m_nRadius = 0;
    float m_fX = -999999.0f, m_fY = -999999.0f;
    int m_nHeading = 0;
    bool m_bShowTrack = false;
    bool m_bShowDetails = false;
    bool m_bHasBoxLines = false;
    bool m_bSelected = false;
    bool m_bMarked = false;
    CMapRect m_rcView;
    float m_fSizeX = 0.0f, m_fSizeY = 0.0f;
    float m_fTrackWidth = 0.1f;

    int m_nKind = 0;
    std::string m_strPicture;
    std::string m_strOverlay;
    CMapRect m_rcHit;
    int m_nOverHeading = 0;
    int m_nFlags = 0;
    int m_nRollers = 0;
    std::vector<QPoint> m_track;
    float m_fOverX = 0.0f, m_fOverY = 0.0f;
    int m_nIndex = 0;
    int m_nHostId = 0;
    CDrawImage* m_pCache = nullptr;
    CDrawBitmap* m_pBase = nullptr;
    CDrawBitmap* m_pOverlay = nullptr;
    CDrawBitmap* m_pCharging = nullptr;
    CDrawBitmap* m_pExcluded = nullptr;
    CDrawBitmap* m_pStopped = nullptr;
    const char* m_szBaseName = nullptr;     // the table name of the base picture, if any
    const char* m_szOverlayName = nullptr;
    const QString* m_pBaseKey = nullptr;    // the keys drawing records them under
    const QString* m_pOverlayKey = nullptr;
    bool m_bFileTried = false;              // the picture file was asked for once
    int m_nMapType = 0;
    std::map<int, std::wstring> m_details;
    std::map<int, std::wstring> m_boxLines;
    CDrawD2D* m_pDraw = nullptr;
};
