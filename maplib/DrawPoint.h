#pragma once
// A point of a topology map: its id, place in metres, cell kind and the marks and
// texts the host attaches to it.

#include "maplib/DrawObject.h"

#include <QPointF>
#include <string>

class CDrawD2D;
class CDrawImage;

struct CWorldFrame
{
    float left = 0;
    float bottom = 0;
    float width = 100;
    float height = 100;
};

class ZANDOR_EXPORT CDrawPoint : public CDrawObject
{
public:
    CDrawPoint(CDrawD2D* draw, CDrawImage* pictures);

    void DrawObject(const CMapRect& mapRect) override;
    bool HitTestObject(const QPoint& point) override;
    bool IsPoint() const override { return true; }
    bool GetShowDetails() const override { return m_bShowDetails; }

    void SetWorldFrame(const CWorldFrame& frame) { m_world = frame; }
    // Screen rectangle of the point's footprint inside the map rectangle.
    CMapRect ScreenRect(const CMapRect& mapRect) const;

    void SetPointPos(float x, float y) { m_pos = QPointF(x, y); }
    QPointF GetPointPos() const { return m_pos; }
    void SetPointSize(float w, float h) { m_fWidth = w; m_fHeight = h; }
    void SetPointId(int id) { m_nId = id; }
    int GetPointId() const { return m_nId; }
    void SetPointValue(int value) { m_nValue = value; }
    int GetPointValue() const { return m_nValue; }
    void SetName(const std::wstring& name) { m_strName = name; }
    std::wstring GetPointName() const { return m_strName; }
    void SetLabel(const std::wstring& label) { m_strLabel = label; }
    std::wstring GetLabel() const { return m_strLabel; }
    void SetPointText(const std::wstring& text) { m_strText = text; }
    std::wstring GetPointText() const { return m_strText; }
    void SetPictureName(const std::wstring& name) { m_strPicture = name; }
    void SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3, const std::wstring& d4);
    const std::wstring& GetDetail(int i) const { return m_details[i & 3]; }
    void SetShowDetails(bool show) { m_bShowDetails = show; }
    void SetShowName(bool show) { m_bShowName = show; }
    bool GetShowName() const { return m_bShowName; }
    void SetMarkType(bool typed) { m_bMarkType = typed; }
    bool GetMarkType() const { return m_bMarkType; }
    void SetPointFlags(quint32 flags) { m_dwFlags = flags; }
    quint32 GetPointFlags() const { return m_dwFlags; }
    void SetBlockMark(int mark) { m_nBlockMark = mark; }
    int GetBlockMark() const { return m_nBlockMark; }

private:
    CDrawD2D* m_pDraw = nullptr;
    CDrawImage* m_pPictures = nullptr;
    CWorldFrame m_world;
    QPointF m_pos;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    int m_nId = 0;
    int m_nValue = 0;
    std::wstring m_strName, m_strLabel, m_strText, m_strPicture;
    std::wstring m_details[4];
    bool m_bShowDetails = false;
    bool m_bShowName = false;
    bool m_bMarkType = false;
    quint32 m_dwFlags = 0;
    int m_nBlockMark = 0;
};
