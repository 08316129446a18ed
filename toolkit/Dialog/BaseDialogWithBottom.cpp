/*
 * Builds a CBaseDialog with a bottom bar, put in row 2 of the base dialog's grid, that holds a
 * separator line and Confirm and Cancel buttons. Confirm is connected to accept and Cancel to
 * reject. keyPressEvent lets Return, Enter and Select click Confirm only while Confirm is visible
 * to the dialog. The setters change the buttons, the line and the drop shadow after construction.
 * HideBottom hides the whole bar and gives the base widget another object name.
 */
#include "BaseDialogWithBottom.h"

#include "toolkit/Button/StyleButtons.h"
#include "toolkit/Window/Frame.h"
#include "toolkit/Window/Widget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSpacerItem>

namespace QarvelGUIToolKit {

CBaseDialogWithBottom::CBaseDialogWithBottom(QWidget* parent)
    : CBaseDialog(parent)
{
    // The bottom form's top-level settings land on the dialog itself.
    resize(351, 37);
    // Minimum and maximum height are both 37, which pins the height while leaving the width free.
    setMinimumSize(0, 37);
    setMaximumSize(16777215, 37);

    auto* bottomFrame = new CFrame(this);
    m_pBottomFrame = bottomFrame;
    m_pBottomFrame->setObjectName(QStringLiteral("m_pBottomFrame"));
    m_pBottomFrame->setGeometry(0, 0, 345, 37);
    m_pBottomFrame->setFrameShape(QFrame::NoFrame);
    m_pBottomFrame->setFrameShadow(QFrame::Raised);

    auto* gridLayout = new QGridLayout(m_pBottomFrame);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 6);

    m_pLine = new QFrame(m_pBottomFrame);
    m_pLine->setObjectName(QStringLiteral("ptr_line"));
    m_pLine->setFrameShape(QFrame::HLine);
    m_pLine->setFrameShadow(QFrame::Sunken);
    m_pLine->setFixedHeight(1);
    // The line spans both columns of row 0, above the spacer and the button row.
    gridLayout->addWidget(m_pLine, 0, 0, 1, 2);

    // The expanding spacer in column 0 pushes the button row to the right edge.
    gridLayout->addItem(new QSpacerItem(10, 25, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    // -1 keeps the default margin on three sides; only the right margin is set, to 14.
    horizontalLayout->setContentsMargins(-1, -1, 14, -1);

    m_pConfirmBtn = new CCommandButton(m_pBottomFrame);
    m_pConfirmBtn->setObjectName(QStringLiteral("m_pConfirmBtn"));
    m_pConfirmBtn->setMinimumSize(90, 24);
    // Height is fixed at 24, but the width can grow past 90 for longer text.
    m_pConfirmBtn->setFixedHeight(24);
    m_pConfirmBtn->setText(QCoreApplication::translate("BaseDialogBottomUi", "Confirm"));
    horizontalLayout->addWidget(m_pConfirmBtn);

    m_pCancelBtn = new CSecondCommandButton(m_pBottomFrame);
    m_pCancelBtn->setObjectName(QStringLiteral("m_pCancelBtn"));
    m_pCancelBtn->setMinimumSize(90, 24);
    m_pCancelBtn->setFixedHeight(24);
    m_pCancelBtn->setText(QCoreApplication::translate("BaseDialogBottomUi", "Cancel"));
    horizontalLayout->addWidget(m_pCancelBtn);

    gridLayout->addLayout(horizontalLayout, 1, 1);

    // Must run after m_pBottomFrame exists, because the override sets a property on it and
    // repolishes it before it calls the base class.
    SetDropShadowVisible(true);

    GetBaseGridLayout()->addWidget(m_pBottomFrame, 2, 0);
    GetContentFrame()->setObjectName(QStringLiteral("m_pWithBottomFrame"));
    // The content frame is repolished after its rename, just as the bottom frame is after its
    // property change.
    Repolish(GetContentFrame());

    // Confirm starts with the focus.
    m_pConfirmBtn->setFocus();
    connect(m_pConfirmBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

CBaseDialogWithBottom::~CBaseDialogWithBottom() = default;

QPushButton* CBaseDialogWithBottom::GetConfirmBtn() const
{
    return m_pConfirmBtn;
}

QPushButton* CBaseDialogWithBottom::GetCancelBtn() const
{
    return m_pCancelBtn;
}

void CBaseDialogWithBottom::SetConfirmBtnText(const QString& text)
{
    m_pConfirmBtn->setText(text);
}

void CBaseDialogWithBottom::SetCancelBtnText(const QString& text)
{
    m_pCancelBtn->setText(text);
}

void CBaseDialogWithBottom::SetConfirmBtnVisible(bool visible)
{
    m_pConfirmBtn->setVisible(visible);
}

void CBaseDialogWithBottom::SetCancelBtnVisible(bool visible)
{
    m_pCancelBtn->setVisible(visible);
}

void CBaseDialogWithBottom::SetLineVisible(bool visible)
{
    m_pLine->setVisible(visible);
}

void CBaseDialogWithBottom::SetYesAndNoText()
{
    m_pConfirmBtn->setText(tr("Yes"));
    m_pCancelBtn->setText(tr("No"));
}

bool CBaseDialogWithBottom::BottomIsVisible() const
{
    // This checks visibility relative to the dialog, so it is true before the dialog is first
    // shown and false after HideBottom or an explicit hide.
    return m_pBottomFrame->isVisibleTo(const_cast<CBaseDialogWithBottom*>(this));
}

void CBaseDialogWithBottom::SetDropShadowVisible(bool visible)
{
    m_pBottomFrame->setProperty("DropShadow", visible);
    Repolish(m_pBottomFrame);
    CBaseDialog::SetDropShadowVisible(visible);
}

void CBaseDialogWithBottom::ReConnect(const QObject* sender, const char* signal, const QObject* receiver,
                                      const char* method, Qt::ConnectionType type)
{
    // This drops every receiver of the signal, including the dialog's own accept or reject. For
    // example, ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnSave())) leaves Confirm
    // calling only OnSave.
    QObject::disconnect(sender, signal, nullptr, nullptr);
    QObject::connect(sender, signal, receiver, method, type);
}

void CBaseDialogWithBottom::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // The key is consumed even when Confirm is hidden, so these keys never reach the base
        // class.
        if (m_pConfirmBtn->isVisibleTo(this))
            m_pConfirmBtn->click();
        event->accept();
        return;
    default:
        CBaseDialog::keyPressEvent(event);
    }
}

void CBaseDialogWithBottom::HideBottom()
{
    // The new name marks the dialog's base widget as having no bottom bar.
    GetWidget()->setObjectName(QStringLiteral("m_pNoBottomWidget"));
    m_pBottomFrame->hide();
}

} // namespace QarvelGUIToolKit
