#pragma once
// The camera style chooser: a popup of eleven picture buttons under the camera page's style
// button. A click on button n hides it and emits n; a click outside closes it silently.

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QPushButton;

namespace Qarvel {

class CCameraShowWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStyles = 11;

    // The one chooser of the program, created without parent on the first call.
    static CCameraShowWidget* Instance();

    QPushButton* StyleButton(int style) const;

signals:
    void SignalSelectCamera(int style);

public slots:
    void OnSelectCamera_1();
    void OnSelectCamera_2();
    void OnSelectCamera_3();
    void OnSelectCamera_4();
    void OnSelectCamera_5();
    void OnSelectCamera_6();
    void OnSelectCamera_7();
    void OnSelectCamera_8();
    void OnSelectCamera_9();
    void OnSelectCamera_10();
    void OnSelectCamera_11();

private:
    CCameraShowWidget();
    void SetupUi();
    void InitCameraImages();
    void Choose(int style);

    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QPushButton* m_pBtnCamraImg[kStyles] = {};
};

} // namespace Qarvel
