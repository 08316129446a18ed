#pragma once
// The legend over the map (a header with the map's name and sizes, then the element types
// three to a line, each with a swatch drawn like its cell) and the toolbar button that shows
// or hides it (message 2034 to the map dialog).

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CButtonST_Skin;
class CDrawD2D;
class CDrawImage;

class ZANDOR_EXPORT CEmapToolBarElementWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;
    enum class Swatch { None, Painter, ModeThreePainter, Grey };

    explicit CEmapToolBarElementWnd(QWidget* parent = nullptr);
    ~CEmapToolBarElementWnd() override;

    int SetCaptions(const char* mapName, const char* second, const char* mapSize, const char* gridSize);
    // Rows accumulate: the eight fixed ones, then the given entries by code. The row count.
    int SetTypeList(const std::map<int, std::pair<int, std::string>>& types);
    int SetMode(int mode, int unused);
    int Mode() const { return m_nMode; }
    void SetPlatformType(int type) { m_nPlatformType = type; }
    const std::map<int, std::string>& Rows() const { return m_rows; }
    const std::string& Caption(int i) const { return m_captions[i & 3]; }
    // How a code's swatch is drawn in a legend mode; the grey level for Grey.
    static Swatch SwatchOf(int code, int mode, int* grey = nullptr);
    // Where the n-th row's swatch starts for a client width.
    static QPoint RowPlace(int n, int clientWidth);
    // The font size, at most size, in which a row's caption fits its width on one line.
    static float RowCaptionSize(const std::string& text, float size, float width);
    // Draws the legend into an image of the window's size (tests).
    void RenderTo(QImage& image);
    CDrawD2D* Draw() const { return m_pDraw.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Paint();
    void DrawSwatch(int code, int x, int y);
    void DrawLabel(const std::string& text, float size, float x, float y, float w, float h, int vertical);

    std::unique_ptr<CDrawD2D> m_pDraw;
    std::unique_ptr<CDrawImage> m_pImages;
    int m_nMode = 0;
    int m_nPlatformType = 0;
    std::string m_captions[4];
    std::map<int, std::string> m_rows;
    QTimer m_timer;
    QImage* m_pTarget = nullptr;
};

class ZANDOR_EXPORT CEmapToolBarWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kButtonId = 8011;

    explicit CEmapToolBarWnd(QWidget* parent = nullptr);
    ~CEmapToolBarWnd() override;

    CButtonST_Skin* Button() const { return m_pButton; }
    void OnButton();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CButtonST_Skin* m_pButton = nullptr;
    QImage m_first, m_second;
};
