#pragma once

#include "toolkit/Dialog/BaseDialogWithBottom.h"

#include <QColor>
#include <QString>

class CColorPreview;
class CColorSquare;
class CGradientSlider;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace QarvelGUIToolKit {
class CComboBox;
}

namespace Qarvel {

// Colour, font and size picker of the map editor. A valid OK emits the choice through
// SignalColorSelected and closes the dialog.
class CColorDialog : public QarvelGUIToolKit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit CColorDialog(QWidget* parent = nullptr);
    ~CColorDialog() override;

    QColor GetColor() const;
    // Refills the font families and the sizes; the lists are emptied first and the size box
    // made editable again, so cancelled runs do not pile entries up.
    void InitFontAndSizeList();
    void SelectTextFont(const QString& family);
    void SelectTextSize(float size);
    void ClearFontAndSize();

    static QString SizeText(float size);

    // Named parts, for the ones who drive the dialog in place of an operator.
    CColorSquare* GetColorSquare() const { return m_pColorSquare; }
    CGradientSlider* GetVerticalSlider() const { return m_pVerticalSlider; }
    CColorPreview* GetColorPreview() const { return m_pColorPreview; }
    QarvelGUIToolKit::CComboBox* GetTextFont() const { return m_pTextFont; }
    QarvelGUIToolKit::CComboBox* GetTextSize() const { return m_pTextSize; }
    QSpinBox* GetSpinRed() const { return m_pSpinRed; }
    QSpinBox* GetSpinGreen() const { return m_pSpinGreen; }
    QSpinBox* GetSpinBlue() const { return m_pSpinBlue; }
    CGradientSlider* GetSliderRed() const { return m_pSliderRed; }
    CGradientSlider* GetSliderHue() const { return m_pSliderHue; }
    CGradientSlider* GetSliderAlpha() const { return m_pSliderAlpha; }

signals:
    void SignalColorChanged(QColor color);
    void SignalCheckedChanged(char checked);
    void SignalColorSelected(QColor color, QString family, float size);

public slots:
    void OnUpdateWidgets();
    void OnSetHSV();
    void OnSetRGB();
    void OnSetColor(QColor color);
    void OnSetVerticalSlider();
    void OnClickedOkButton();

private:
    void BuildForm();
    void InitWidgets();
    void InitConnect();
    void BlockAll(bool block);

    CColorSquare* m_pColorSquare = nullptr;
    CGradientSlider* m_pVerticalSlider = nullptr;
    QLabel* m_pLabelNew = nullptr;
    CColorPreview* m_pColorPreview = nullptr;
    QLabel* m_pLabelCurrent = nullptr;
    QLabel* m_pLabelTextFont = nullptr;
    QarvelGUIToolKit::CComboBox* m_pTextFont = nullptr;
    QLabel* m_pLabeTextSize = nullptr;
    QarvelGUIToolKit::CComboBox* m_pTextSize = nullptr;
    QLabel* m_pLabelRed = nullptr;
    QLabel* m_pLabelGreen = nullptr;
    QLabel* m_pLabelBlue = nullptr;
    QSpinBox* m_pSpinRed = nullptr;
    QSpinBox* m_pSpinGreen = nullptr;
    QSpinBox* m_pSpinBlue = nullptr;
    CGradientSlider* m_pSliderRed = nullptr;
    CGradientSlider* m_pSliderGreen = nullptr;
    CGradientSlider* m_pSliderBlue = nullptr;

    QSpinBox* m_pSpinAlpha = nullptr;
    CGradientSlider* m_pSliderAlpha = nullptr;
    QRadioButton* m_pRadioHue = nullptr;
    QSpinBox* m_pSpinHue = nullptr;
    CGradientSlider* m_pSliderHue = nullptr;
    QSpinBox* m_pSpinSaturation = nullptr;
    CGradientSlider* m_pSliderSaturation = nullptr;
    QSpinBox* m_pSpinValue = nullptr;
    CGradientSlider* m_pSliderValue = nullptr;
};

} // namespace Qarvel
