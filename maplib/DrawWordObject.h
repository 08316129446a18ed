#pragma once
// A text placed on the map background: text, font, colour and its box in map millimetres.

#include "maplib/ZandorExport.h"

#include <QPoint>
#include <string>

class ZANDOR_EXPORT CDrawWordObject
{
public:
    virtual ~CDrawWordObject() = default;

    void SetCorners(int startX, int startY, int endX, int endY);
    QPoint GetStart() const { return m_ptStart; }
    QPoint GetEnd() const { return m_ptEnd; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    void SetFontSize(float size) { m_fFontSize = size; }
    float GetFontSize() const { return m_fFontSize; }
    void SetColor(float r, float g, float b, float a);
    void GetColor(float& r, float& g, float& b, float& a) const;
    void SetText(std::wstring text) { m_strText = std::move(text); }
    const std::wstring& GetText() const { return m_strText; }
    void SetFontName(std::wstring font) { m_strFont = std::move(font); }
    const std::wstring& GetFontName() const { return m_strFont; }
    void SetDrawnRect(float left, float top, float right, float bottom);
    // Left and top edges hit, right and bottom miss; the result becomes the selection.
    bool HitTest(const QPoint& point);
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    // Set by an edit of the text or its font: the next paint fits the box to the laid-out text
    // once. A text only shown keeps the box it was given, at every zoom.
    void SetFitBox(bool fit) { m_bFitBox = fit; }
    bool FitBox() const { return m_bFitBox; }

private:
    std::wstring m_strFont = L"微软雅黑";
    int m_nIndex = -1;
    std::wstring m_strText;
    float m_fFontSize = 16.0f;
    float m_fR = 0, m_fG = 0, m_fB = 0, m_fA = 255;
    QPoint m_ptStart;
    QPoint m_ptEnd;
    float m_rcDrawn[4] = {0, 0, 0, 0};
    bool m_bSelected = false;
    bool m_bFitBox = false;
};
