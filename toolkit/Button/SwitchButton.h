#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QColor>
#include <QWidget>

class QTimer;

namespace QarvelGUIToolKit {

// An on/off switch painted by itself. A press flips it at once and announces the new
// state; the slider then glides to its end in steps of a 5 ms timer.
class QARVELGUITOOLKIT_EXPORT SwitchButton : public QWidget
{
    Q_OBJECT
public:
    enum ButtonStyle {
        SlidingBlock = 0,
        CapsuleKnob = 1,
        OverhangKnob = 2,
        Picture = 3,
    };
    Q_ENUM(ButtonStyle)

    explicit SwitchButton(QWidget* parent = nullptr);
    ~SwitchButton() override;

    bool getChecked() const;
    ButtonStyle getButtonStyle() const;
    QColor getBgColorOff() const;
    QColor getBgColorOn() const;
    QColor getSliderColorOff() const;
    QColor getSliderColorOn() const;
    QColor getTextColorOff() const;
    QColor getTextColorOn() const;
    QString getTextOff() const;
    QString getTextOn() const;
    QString getImageOff() const;
    QString getImageOn() const;
    int getSpace() const;
    int getRectRadius() const;

public slots:
    void setChecked(bool checked);
    void setCheckedNoSignal(bool checked);
    void setButtonStyle(QarvelGUIToolKit::SwitchButton::ButtonStyle buttonStyle);
    void setBgColor(const QColor& bgColorOff, const QColor& bgColorOn);
    void setSliderColor(const QColor& sliderColorOff, const QColor& sliderColorOn);
    void setTextColor(const QColor& textColorOff, const QColor& textColorOn);
    void setText(const QString& textOff, const QString& textOn);
    void setImage(const QString& imageOff, const QString& imageOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);

signals:
    void checkedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void drawBg(QPainter* painter);
    void drawSlider(QPainter* painter);
    void drawText(QPainter* painter);
    void drawImage(QPainter* painter);

private slots:
    void updateValue();

private:
    // Where the slider rests in the current state.
    int FinalPosition() const;
    // Pixels per tick for the current width; at least 1, so that a narrow switch settles.
    int StepForWidth() const;

    bool m_bChecked = false;
    ButtonStyle m_buttonStyle = Picture;
    QColor m_bgColorOff{225, 225, 225};
    QColor m_bgColorOn{250, 250, 250};
    QColor m_sliderColorOff{100, 100, 100};
    QColor m_sliderColorOn{100, 184, 255};
    QColor m_textColorOff{255, 255, 255};
    QColor m_textColorOn{10, 10, 10};
    QString m_strTextOff;
    QString m_strTextOn;
    QString m_strImageOff{QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_off.png")};
    QString m_strImageOn{QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_on.png")};
    int m_iSpace = 2;
    int m_iRectRadius = 5;
    int m_iStep = 0;
    int m_iStartX = 0;
    int m_iEndX = 0;
    QTimer* m_pTimer;
};

} // namespace QarvelGUIToolKit
