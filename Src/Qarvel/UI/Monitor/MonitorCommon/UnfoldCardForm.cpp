/*
 * Builds the unfold card's form in code: a card fixed at 329 pixels wide holding a two-row grid,
 * with the position caption and value on the first row and the caller's buttons, pushed left by a
 * stretching spacer, on the second.
 */
#include "Monitor/MonitorCommon/UnfoldCardForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

namespace Qarvel {

CUnfoldCardForm SetupUnfoldCardForm(QWidget* card, const QString& strName,
                                    std::initializer_list<std::pair<QPushButton**, QString>> buttons)
{
    // A name the card already has is kept; strName only fills an empty one.
    if (card->objectName().isEmpty())
        card->setObjectName(strName);
    card->resize(329, 95);
    // Equal minimum and maximum pin the width at 329, whatever the table column offers.
    card->setMinimumWidth(329);
    card->setMaximumWidth(329);

    auto* gridLayout = new QGridLayout(card);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(16);
    // Margins are left 0, top 18, right 10, bottom 14; the two rows stand 16 pixels apart.
    gridLayout->setContentsMargins(0, 18, 10, 14);

    CUnfoldCardForm form;
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    form.pLabelCurrentPosition = new QLabel(card);
    form.pLabelCurrentPosition->setObjectName(QStringLiteral("m_pLabelCurrentPosition"));
    // The caption keeps at least 98 pixels, so short captions do not pull the value left.
    form.pLabelCurrentPosition->setMinimumWidth(98);
    horizontalLayout->addWidget(form.pLabelCurrentPosition);
    // The Maximum policy lets this 60-pixel gap shrink when the caption and value need the room.
    horizontalLayout->addItem(new QSpacerItem(60, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    form.pLabelCurrentPositionValue = new QLabel(card);
    form.pLabelCurrentPositionValue->setObjectName(QStringLiteral("m_pLabelCurrentPositionValue"));
    horizontalLayout->addWidget(form.pLabelCurrentPositionValue);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(8);
    // The caller's pointer is written before its button is laid out, so it is set when this
    // returns. Each button is parented to the card, which owns it.
    for (const auto& button : buttons) {
        *button.first = new QPushButton(card);
        (*button.first)->setObjectName(button.second);
        horizontalLayout_2->addWidget(*button.first);
    }
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_2, 1, 0);
    // The form holds only the two label pointers; the card owns every widget created here.
    return form;
}

} // namespace Qarvel
