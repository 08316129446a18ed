/*
 * Builds the style chooser popup: four rows of picture buttons for styles 1 to 11, each wired
 * through its own slot to Choose, which hides the popup and emits the style number. The single
 * instance is made on first use of Instance, and its pictures are loaded once at construction from
 * the camera folder.
 */
#include "ControlCenter/Camera/CameraShowWidget.h"

#include "ControlCenter/Camera/CameraFolder.h"

#include "toolkit/Core/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

namespace Qarvel {

CCameraShowWidget* CCameraShowWidget::Instance()
{
    // Created on the first call and never deleted; later calls return the same popup, so its
    // connections and pictures persist between uses.
    static CCameraShowWidget* chooser = new CCameraShowWidget;   // lives as long as the program
    return chooser;
}

// Qt::Popup makes a click outside close the widget without any signal.
CCameraShowWidget::CCameraShowWidget() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    SetupUi();
    InitCameraImages();
    // Entry i must be the slot of style i + 1, since button i is connected to handlers[i].
    void (CCameraShowWidget::*handlers[kStyles])() = {
        &CCameraShowWidget::OnSelectCamera_1, &CCameraShowWidget::OnSelectCamera_2,
        &CCameraShowWidget::OnSelectCamera_3, &CCameraShowWidget::OnSelectCamera_4,
        &CCameraShowWidget::OnSelectCamera_5, &CCameraShowWidget::OnSelectCamera_6,
        &CCameraShowWidget::OnSelectCamera_7, &CCameraShowWidget::OnSelectCamera_8,
        &CCameraShowWidget::OnSelectCamera_9, &CCameraShowWidget::OnSelectCamera_10,
        &CCameraShowWidget::OnSelectCamera_11};
    for (int i = 0; i < kStyles; ++i)
        connect(m_pBtnCamraImg[i], &QPushButton::clicked, this, handlers[i]);
}

void CCameraShowWidget::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CCameraShowWidget"));
    resize(201, 193);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The buttons exist before the rows so the row code below can place them by index.
    for (int i = 0; i < kStyles; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("m_pBtnCamraImg_%1").arg(i + 1));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pBtnCamraImg[i] = button;
    }
    QHBoxLayout** rows[4] = {&horizontalLayout, &horizontalLayout_2, &horizontalLayout_3, &horizontalLayout_4};
    const char* names[4] = {"horizontalLayout", "horizontalLayout_2", "horizontalLayout_3", "horizontalLayout_4"};
    for (int row = 0; row < 4; ++row) {
        QHBoxLayout* layout = new QHBoxLayout();
        layout->setObjectName(QString::fromLatin1(names[row]));
        layout->setSpacing(6);
        *rows[row] = layout;
        gridLayout->addLayout(layout, row, 0, 1, 1);
    }
    // Rows of three; the third row has a spacer in the middle.
    horizontalLayout->addWidget(m_pBtnCamraImg[0]);
    horizontalLayout->addWidget(m_pBtnCamraImg[1]);
    horizontalLayout->addWidget(m_pBtnCamraImg[2]);
    horizontalLayout_2->addWidget(m_pBtnCamraImg[3]);
    horizontalLayout_2->addWidget(m_pBtnCamraImg[4]);
    horizontalLayout_2->addWidget(m_pBtnCamraImg[5]);
    horizontalLayout_3->addWidget(m_pBtnCamraImg[6]);
    // The third row holds buttons 7 and 8 with the spacer between them as its second item.
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3->addWidget(m_pBtnCamraImg[7]);
    horizontalLayout_4->addWidget(m_pBtnCamraImg[8]);
    horizontalLayout_4->addWidget(m_pBtnCamraImg[9]);
    horizontalLayout_4->addWidget(m_pBtnCamraImg[10]);
    for (QHBoxLayout* layout : {horizontalLayout, horizontalLayout_2, horizontalLayout_3, horizontalLayout_4}) {
        // Items 0 to 2 share the width equally; in the third row item 1 is the spacer, so the two
        // buttons each take a third.
        layout->setStretch(0, 1);
        layout->setStretch(1, 1);
        layout->setStretch(2, 1);
    }
}

void CCameraShowWidget::InitCameraImages()
{
    for (int i = 0; i < kStyles; ++i) {
        // Button i shows style i + 1; a missing picture file gives a null pixmap and so a blank
        // button.
        const std::string path = CameraFolder::StylePicturePath(i + 1);
        QIcon icon;
        icon.addPixmap(QPixmap(QarvelGUIToolKit::ConvertToUnicode(path.c_str())), QIcon::Normal, QIcon::Off);
        m_pBtnCamraImg[i]->setIcon(icon);
        m_pBtnCamraImg[i]->setIconSize(QSize(48, 48));
    }
}

QPushButton* CCameraShowWidget::StyleButton(int style) const
{
    // Style 0 or 12 gives nullptr; style 1 gives the first button.
    return style >= 1 && style <= kStyles ? m_pBtnCamraImg[style - 1] : nullptr;
}

void CCameraShowWidget::Choose(int style)
{
    // Hiding first means the popup is already closed when a directly connected receiver handles
    // the style.
    hide();
    emit SignalSelectCamera(style);
}

void CCameraShowWidget::OnSelectCamera_1() { Choose(1); }
void CCameraShowWidget::OnSelectCamera_2() { Choose(2); }
void CCameraShowWidget::OnSelectCamera_3() { Choose(3); }
void CCameraShowWidget::OnSelectCamera_4() { Choose(4); }
void CCameraShowWidget::OnSelectCamera_5() { Choose(5); }
void CCameraShowWidget::OnSelectCamera_6() { Choose(6); }
void CCameraShowWidget::OnSelectCamera_7() { Choose(7); }
void CCameraShowWidget::OnSelectCamera_8() { Choose(8); }
void CCameraShowWidget::OnSelectCamera_9() { Choose(9); }
void CCameraShowWidget::OnSelectCamera_10() { Choose(10); }
void CCameraShowWidget::OnSelectCamera_11() { Choose(11); }

} // namespace Qarvel
