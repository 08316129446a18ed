#pragma once

// The painted parts of the map editor's colour picker: a two-component plane, a slider drawn
// as a colour ramp and a new/current swatch. Qt only; they know nothing of the map.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QSlider>
#include <QVector>
#include <QWidget>

// A square plane in which a drag picks two colour components at once; the mode letter
// chooses which ('H': saturation across, value down, hue fixed).
class CColorSquare : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ GetColor WRITE OnSetColor NOTIFY SignalColorChanged STORED false)
    Q_PROPERTY(double hue READ GetHue WRITE OnSetHue DESIGNABLE false)
    Q_PROPERTY(double saturation READ GetSaturation WRITE OnSetSaturation DESIGNABLE false)
    Q_PROPERTY(double value READ GetValue WRITE OnSetValue DESIGNABLE false)
public:
    explicit CColorSquare(QWidget* parent = nullptr);
    ~CColorSquare() override;

    QColor GetColor() const;
    double GetHue() const { return m_dHue; }
    double GetSaturation() const { return m_dSaturation; }
    double GetValue() const { return m_dValue; }
    char GetCheckedColor() const { return m_cChecked; }
    double GetCursorX() const { return m_dCursorX; }
    double GetCursorY() const { return m_dCursorY; }
    // The plane as drawn by the last paint.
    const QImage& GetPlaneImage() const { return m_image; }
    // Fills the plane image for the current mode without painting.
    void BuildPlane();

signals:
    void SignalColorChanged(QColor color);
    void SignalColorSelected(QColor color);

public slots:
    void OnSetColor(QColor c);
    void OnSetHue(double h);
    void OnSetSaturation(double s);
    void OnSetValue(double v);
    void OnSetCheckedColor(char checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyMouse(const QPoint& pos);

    double m_dHue = 0;
    double m_dSaturation = 0;
    double m_dValue = 0;
    double m_dCursorX = 0;
    double m_dCursorY = 0;
    int m_iSide = 255;
    QImage m_image;
    char m_cChecked = '0';
};

// A slider painted as a colour ramp with triangular handles.
class CGradientSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QBrush background READ background WRITE setBackground)
    Q_PROPERTY(QVector<QColor> colors READ colors WRITE setColors)
    Q_PROPERTY(QLinearGradient gradient READ gradient WRITE setGradient STORED false)
    Q_PROPERTY(QColor firstColor READ firstColor WRITE setFirstColor STORED false)
    Q_PROPERTY(QColor lastColor READ lastColor WRITE setLastColor STORED false)
public:
    explicit CGradientSlider(QWidget* parent = nullptr);
    explicit CGradientSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CGradientSlider() override;

    QBrush background() const { return m_background; }
    void setBackground(const QBrush& brush);
    QVector<QColor> colors() const { return m_colors; }
    void setColors(const QVector<QColor>& colors);
    QLinearGradient gradient() const;
    void setGradient(const QLinearGradient& gradient);
    QColor firstColor() const;
    void setFirstColor(const QColor& color);
    QColor lastColor() const;
    void setLastColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<QColor> m_colors;
    QBrush m_background;
};

// The live colour in the upper half above the colour the picker was opened with.
class CColorPreview : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ GetColor WRITE OnSetColor NOTIFY SignalColorChanged)
    Q_PROPERTY(enumAlpha_Mode m_Alpha_mode READ GetAlphaMode WRITE SetAlphaMode)
    Q_PROPERTY(QBrush background READ background WRITE setBackground)
public:
    enum enumAlpha_Mode { NoAlpha = 0, SplitAlpha = 1 };
    Q_ENUM(enumAlpha_Mode)

    explicit CColorPreview(QWidget* parent = nullptr);
    ~CColorPreview() override;

    QColor GetColor() const { return m_color; }
    QColor GetCurrentColor() const { return m_currentColor; }
    void SetCurrentColor(const QColor& c);
    enumAlpha_Mode GetAlphaMode() const { return m_alphaMode; }
    void SetAlphaMode(enumAlpha_Mode mode);
    QBrush background() const { return m_background; }
    void setBackground(const QBrush& brush);
    QSize sizeHint() const override;

signals:
    void SignalColorChanged(QColor color);

public slots:
    void OnSetColor(QColor c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QBrush m_background;
    enumAlpha_Mode m_alphaMode = NoAlpha;
    QColor m_currentColor;
};
