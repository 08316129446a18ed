/*
 * Builds the shared small panel into a given dialog. An outer grid with 4-pixel margins holds
 * m_pWidgetContent, which holds m_pWidget, whose grid centres the 28×28 icon and the text label
 * between two expanding spacers. The window's height is fixed at 58 and its width stays between
 * 218 and 288. SetupUi installs the window's layout, so it runs once per window.
 */
#include "SmallWindowForm.h"

#include "DropShadow.h"
#include "toolkit/Window/TranslucentWindow.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace QarvelGUIToolKit {

void CSmallWindowForm::SetupUi(QDialog* window)
{
    // A name the caller has already set is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("CHoverDialog"));
    window->resize(218, 58);
    window->setMinimumSize(218, 58);
    window->setMaximumSize(288, 58);

    auto* gridLayout_3 = new QGridLayout(window);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(4, 4, 4, 4);

    m_pWidgetContent = new QWidget(window);
    m_pWidgetContent->setObjectName(QStringLiteral("m_pWidgetContent"));
    gridLayout_3->addWidget(m_pWidgetContent, 0, 0);

    auto* gridLayout_2 = new QGridLayout(m_pWidgetContent);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(12, 8, 12, 8);

    m_pWidget = new QWidget(m_pWidgetContent);
    m_pWidget->setObjectName(QStringLiteral("m_pWidget"));
    gridLayout_2->addWidget(m_pWidget, 0, 0);

    auto* gridLayout = new QGridLayout(m_pWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(7);
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(0, 3, 0, 3);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);

    m_pLabelIcon = new QLabel(m_pWidget);
    m_pLabelIcon->setObjectName(QStringLiteral("m_pLabelIcon"));
    m_pLabelIcon->setFixedSize(28, 28);
    gridLayout->addWidget(m_pLabelIcon, 0, 1);

    m_pLabelText = new QLabel(m_pWidget);
    m_pLabelText->setObjectName(QStringLiteral("m_pLabelText"));
    gridLayout->addWidget(m_pLabelText, 0, 4);

    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);

    // Last, the window is made translucent and given the dialog shadow.
    SetTranslucentWindow(window);
    // The shadow becomes a child of the window, which owns it; the returned pointer is not needed.
    CastDialogShadow(m_pWidgetContent);
}

} // namespace QarvelGUIToolKit
