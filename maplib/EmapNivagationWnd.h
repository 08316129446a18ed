#pragma once
// The navigation panel over the map: four arrows around a centre button, zoom in, a vertical
// zoom slider and zoom out. A held button repeats its view command every 50 ms; the slider
// sets the zoom directly. Commands go to the target (the map dialog) as message 9679.

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CButtonST_PTZ;
class QSlider;

class ZANDOR_EXPORT CEmapNivagationWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSliderId = 8008;
    static constexpr int kRepeatMs = 50;

    explicit CEmapNivagationWnd(QWidget* parent = nullptr);
    ~CEmapNivagationWnd() override;

    // Stores both when min <= max.
    bool SetZoomRange(float minimum, float maximum);
    // The map's zoom: accepted within the range, moving the slider.
    bool ShowZoom(float zoom);
    float CurrentZoom() const { return m_fZoom; }
    int SliderPosition() const;
    int PressedId() const { return m_nPressedId; }
    bool IsRepeating() const { return m_timer.isActive(); }
    void SetTarget(QObject* target) { m_pTarget = target; }
    // The repetition interval (tests shorten it).
    void SetRepeatInterval(int ms) { m_timer.setInterval(ms); }
    CButtonST_PTZ* Button(int id) const;
    QSlider* Slider() const { return m_pSlider; }
    // One tick of the repetition for the button last pressed.
    void OnRepeat();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnButton(int id, int state);
    void OnSlider(int position);
    void Command(int command, int value = 0);

    float m_fMin = 0;
    float m_fMax = 100;
    float m_fZoom = 0;
    int m_nPressedId = 8005;
    QPointer<QObject> m_pTarget;
    CButtonST_PTZ* m_pButtons[7] = {};
    QImage m_pictures[14];
    QSlider* m_pSlider = nullptr;
    QTimer m_timer;
};
