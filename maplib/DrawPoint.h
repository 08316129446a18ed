#pragma once
// A point of a topology map: the fields of its MapCfg entry, where the layout put it on the
// screen, the marks and texts the host attaches to it, and the symbol of its cell type.

#include "maplib/DrawObject.h"
#include "maplib/xml/MapXml.h"

#include <QPointF>
#include <map>
#include <string>

class ZANDOR_EXPORT CDrawPoint : public CDrawObject
{
public:
    // Nothing in it needs the GUI thread: a map's points are built on a load's thread.
    CDrawPoint(CDrawD2D* draw = nullptr, CDrawImage* pictures = nullptr);

    // Drawing-object operations.
    void DrawObject(const CMapRect& mapRect) override { Draw(mapRect); }
    bool HitTestObject(const QPoint& point) override { return HitTest(point, m_rcView, 0); }
    bool IsPoint() const override { return true; }
    bool GetShowDetails() const override { return m_bShowDetails; }
    bool HitTest(const QPoint& click, const CMapRect& drawRect, int rotation) override;
    bool DragTo(QPoint& from, const QPoint& to, CMapRect& repaint, CMapRect& bounds) override;
    bool IsNearX(int& value, const CMapRect& drawRect) override;
    bool IsNearY(int& value, const CMapRect& drawRect) override;
    bool GetScreenPoint(QPoint& out, const CMapRect& drawRect) override;
    void MoveAlong(int mode, const QPoint& point, const CMapRect& bounds) override;

    void Draw(const CMapRect& drawRect);
    // The carried shelf or car of a map type 5 point, turned by -angle.
    void DrawPod(const CMapRect& drawRect, float fx, float fy, int angle);
    // The point's rectangle in the drawing rectangle; empty before the layout.
    CMapRect GetScreenRect(const CMapRect& drawRect) const;

    // The MapCfg fields.
    MapXml::TopoPoint& Record() { return m_rec; }
    const MapXml::TopoPoint& Record() const { return m_rec; }

    // Layout.
    void SetSizeFractions(float fx, float fy) { m_fSizeX = fx; m_fSizeY = fy; }
    QPointF GetSizeFractions() const { return QPointF(m_fSizeX, m_fSizeY); }
    void SetScreenPos(const QPoint& p) { m_ptScreen = p; }
    QPoint GetScreenPos() const { return m_ptScreen; }

    // Texts: label 0 the name, 1 and 2 the first two details texts, 3 the type text.
    void SetLabels(const std::string& t1, const std::string& t2, const std::string& t3, const std::string& t4);
    void SetName(const std::string& name);
    void SetPodPicture(const std::string& image);
    const std::string& GetPodPicture() const { return m_strPodPicture; }
    std::wstring GetLabelText(int key) const;
    void SetLabelText(int key, const std::wstring& text) { m_labels[key] = text; }

    void SetDisplayFlags(int flags) { m_nFlags = flags; }
    int GetDisplayFlags() const { return m_nFlags; }
    void SetPicked(bool picked) { m_bPicked = picked; }
    bool IsPicked() const { return m_bPicked; }
    void SetPodMark(bool mark) { m_bPodMark = mark; }
    bool GetPodMark() const { return m_bPodMark; }
    void SetBlocked(bool blocked) { m_bBlocked = blocked; }
    bool IsBlocked() const { return m_bBlocked; }
    void SetHasPod(bool has) { m_bHasPod = has; }
    bool HasPod() const { return m_bHasPod; }
    void SetShowDetails(bool show) { m_bShowDetails = show; }
    void SetShowName(bool show) { m_bShowName = show; }
    bool GetShowName() const { return m_bShowName; }

    // Older names the control uses.
    void SetPointPos(float x, float y) { m_rec.x = x; m_rec.y = y; }
    QPointF GetPointPos() const { return QPointF(m_rec.x, m_rec.y); }
    void SetPointSize(float w, float h) { m_rec.width = w; m_rec.height = h; }
    void SetPointId(int id) { m_rec.id = id; }
    int GetPointId() const { return m_rec.id; }
    void SetPointValue(int value) { m_rec.value = value; }
    int GetPointValue() const { return m_rec.value; }
    void SetName(const std::wstring& name) { m_labels[0] = name; }
    std::wstring GetPointName() const { return GetLabelText(0); }
    void SetPointText(const std::wstring& text) { m_labels[3] = text; }
    std::wstring GetPointText() const { return GetLabelText(3); }
    void SetPictureName(const std::wstring& name);
    void SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3, const std::wstring& d4);
    std::wstring GetDetail(int i) const { return GetLabelText(1 + (i & 1)); }
    void SetMarkType(bool typed) { m_bHasPod = typed; }
    bool GetMarkType() const { return m_bHasPod; }
    void SetPointFlags(quint32 flags) { m_nFlags = static_cast<int>(flags); }
    quint32 GetPointFlags() const { return static_cast<quint32>(m_nFlags); }
    void SetBlockMark(int mark) { m_bBlocked = mark != 0; }
    int GetBlockMark() const { return m_bBlocked ? 1 : 0; }
    CMapRect ScreenRect(const CMapRect& mapRect) const { return GetScreenRect(mapRect); }
    // The shelf label the control writes along a shelf (the point draws its name itself).
    std::wstring GetLabel() const { return std::wstring(); }

private:
    // The screen position in the drawing rectangle (rescaled from the view rectangle).
    QPoint Rescaled(const CMapRect& d) const;
    bool DrawSymbol(const CMapRect& f, const CMapRect& sq);
    void DrawLabels(const CMapRect& f);

    MapXml::TopoPoint m_rec;
    float m_fSizeX = 0.0f, m_fSizeY = 0.0f;
    bool m_bShowDetails = false;
    bool m_bShowName = false;
    bool m_bPicked = false;
    bool m_bPodMark = false;
    int m_nFlags = 0;
    QPoint m_ptScreen;
    bool m_bBlocked = false;
    std::map<int, std::wstring> m_labels;
    bool m_bHasPod = false;
    std::string m_strPodPicture;
};
