/*
 * Builds a frameless dialog from an outer grid whose margin leaves room for the shadow, a body
 * widget, and inside it a grid with the title bar in row 0 and the content frame in row 1. The
 * constructor creates every part before SetDropShadowVisible, which styles the title and content.
 * It names the size button before its first polish, so the right skin rule applies. Maximising and
 * restoring run through the title widget: the size button imitates a title double-click, and the
 * title's status signal renames the button.
 */
#include "BaseDialog.h"

#include "DropShadow.h"
#include "toolkit/Button/PushButton.h"
#include "toolkit/Title/TitleWidget.h"
#include "toolkit/Window/Frame.h"
#include "toolkit/Window/TranslucentWindow.h"
#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetMaximizeManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QtDebug>

namespace QarvelGUIToolKit {

namespace {

// A top-level window without the system frame that keeps the system menu and the minimise and
// maximise hints.
const Qt::WindowFlags BaseDialogFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                      | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

CPushButton* CreateTitleButton(QWidget* parent, const char* name)
{
    auto* button = new CPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Fixed at 32x32 with empty text; ClickFocus keeps the buttons out of the Tab order.
    button->setFixedSize(32, 32);
    button->setText(QString());
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

CBaseDialog::CBaseDialog(QWidget* parent)
    : CDialog(parent, BaseDialogFlags)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CBaseDialogClass"));
    resize(443, 318);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 150);

    m_pGLayout = new QGridLayout(this);
    m_pGLayout->setObjectName(QStringLiteral("m_pGLayout"));
    m_pGLayout->setSpacing(0);
    // The 4-pixel margin is the room the shadow draws into; SetDropShadowVisible sets it to 0 when
    // the shadow is off.
    m_pGLayout->setContentsMargins(4, 4, 4, 4);

    m_pNoBottomWidget = new CWidget(this);
    m_pNoBottomWidget->setObjectName(QStringLiteral("m_pNoBottomWidget"));
    m_pNoBottomWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pGLayout->addWidget(m_pNoBottomWidget, 0, 0);

    m_pGridBaseDialog = new QGridLayout(m_pNoBottomWidget);
    m_pGridBaseDialog->setObjectName(QStringLiteral("m_pGridBaseDialog"));
    m_pGridBaseDialog->setSpacing(0);
    m_pGridBaseDialog->setContentsMargins(0, 0, 0, 0);

    m_pTitleWidget = new CTitleWidget(m_pNoBottomWidget);
    m_pTitleWidget->setObjectName(QStringLiteral("m_pTitleWidget"));
    m_pTitleWidget->setMinimumSize(0, 34);
    // The title bar is held at exactly 34 pixels high; 16777215 is Qt's largest widget size, which
    // leaves the width free.
    m_pTitleWidget->setMaximumSize(16777215, 34);
    m_pGridBaseDialog->addWidget(m_pTitleWidget, 0, 0);

    m_pContentFrame = new CFrame(m_pNoBottomWidget);
    m_pContentFrame->setObjectName(QStringLiteral("m_pContentFrame"));
    m_pContentFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pContentFrame->setFrameShape(QFrame::NoFrame);
    m_pContentFrame->setFrameShadow(QFrame::Plain);
    m_pGridBaseDialog->addWidget(m_pContentFrame, 1, 0);

    m_pDialogCloseBtn = CreateTitleButton(m_pTitleWidget, "m_pDialogCloseBtn");
    m_pDialogSizeBtn = CreateTitleButton(m_pTitleWidget, "m_pDialogSizeBtn");
    m_pDialogMinBtn = CreateTitleButton(m_pTitleWidget, "m_pDialogMinBtn");

    // Needs the title widget and content frame to exist, as it sets their DropShadow property and
    // repolishes them.
    SetDropShadowVisible(true);

    m_pTitleWidget->SetLayoutContentsMargins(4, 0, 4, 0);
    m_pTitleWidget->SetLayoutSpacing(1);
    // Widgets from AddTitleWidget go into this layout, which is added before the buttons, so they
    // come ahead of them in the title's layout.
    m_pTitleExtrasLayout = new QHBoxLayout;
    m_pTitleExtrasLayout->setSpacing(1);
    m_pTitleWidget->AddLayout(m_pTitleExtrasLayout);
    // Gives the size button its object name and tooltip before it is first shown.
    OnUpdateSizeBtnState();

    m_pTitleWidget->AddWidget(m_pDialogMinBtn);
    m_pTitleWidget->AddWidget(m_pDialogSizeBtn);
    // The minimise and size buttons start hidden until SetMinBtnVisible or SetSizeBtnVisible shows
    // them; the close button stays visible.
    m_pDialogMinBtn->hide();
    m_pDialogSizeBtn->hide();
    // The size button reuses the title's double-click handling instead of maximising here, and
    // SignalWndSizeStatusChanged then updates the button.
    connect(m_pDialogSizeBtn, &QPushButton::clicked, m_pTitleWidget, &CFancyTitle::OnImitateDoubleClick);

    m_pTitleWidget->AddWidget(m_pDialogCloseBtn);
    connect(m_pDialogCloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pDialogMinBtn, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_pTitleWidget, &CFancyTitle::SignalWndSizeStatusChanged, this, &CBaseDialog::OnUpdateSizeBtnState);

    m_pDialogCloseBtn->setToolTip(tr("Close"));
    m_pDialogMinBtn->setToolTip(tr("Minimize"));
}

CBaseDialog::~CBaseDialog() = default;

void CBaseDialog::SetTitle(const QString& title)
{
    m_pTitleWidget->SetTitle(title);
}

QString CBaseDialog::GetTitle() const
{
    return m_pTitleWidget->GetTitle();
}

void CBaseDialog::HideTitle()
{
    m_pTitleWidget->hide();
}

void CBaseDialog::SetTitleDoubleClickEnable(bool enable)
{
    m_pTitleWidget->SetOpenDoubleClickEnable(enable);
}

void CBaseDialog::SetCloseBtnVisible(bool visible)
{
    m_pDialogCloseBtn->setVisible(visible);
}

void CBaseDialog::SetMinBtnVisible(bool visible)
{
    m_pDialogMinBtn->setVisible(visible);
}

void CBaseDialog::SetSizeBtnVisible(bool visible)
{
    m_pDialogSizeBtn->setVisible(visible);
}

CPushButton* CBaseDialog::GetCloseBtn() const
{
    return m_pDialogCloseBtn;
}

CPushButton* CBaseDialog::GetSizeBtn() const
{
    return m_pDialogSizeBtn;
}

void CBaseDialog::AddTitleWidget(QWidget* widget)
{
    m_pTitleExtrasLayout->addWidget(widget, 0);
}

void CBaseDialog::SetContentWnd(QWidget* widget)
{
    // A null widget only logs a warning and leaves the content unchanged.
    if (!widget) {
        qWarning("CBaseDialog::SetContentWnd: Attempt to insert null QWidget");
        return;
    }
    auto* layout = qobject_cast<QGridLayout*>(m_pContentFrame->layout());
    if (!layout) {
        // A second call adds to the grid made by the first instead of failing.
        layout = new QGridLayout(m_pContentFrame);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(widget);
}

QWidget* CBaseDialog::GetSetUpUiWidget() const
{
    return m_pContentFrame;
}

QWidget* CBaseDialog::GetWidget() const
{
    return m_pNoBottomWidget;
}

void CBaseDialog::SetDropShadowVisible(bool visible)
{
    SetTranslucentWindow(this, visible);
    // The shadow object is made on the first call and reused, so later calls only switch it on or
    // off.
    if (!m_pShadow)
        m_pShadow = CastDialogShadow(m_pNoBottomWidget);
    m_pShadow->SetCast(visible);
    // The outer margin is the shadow's room: 4 pixels each side with it, 0 without.
    const int margin = visible ? 4 : 0;
    m_pGLayout->setContentsMargins(margin, margin, margin, margin);
    // Style sheet selectors on the DropShadow property are not re-evaluated when it changes, so
    // both widgets are repolished.
    m_pTitleWidget->setProperty("DropShadow", visible);
    m_pContentFrame->setProperty("DropShadow", visible);
    Repolish(m_pTitleWidget);
    Repolish(m_pContentFrame);
}

bool CBaseDialog::IsMaximize()
{
    return IsFullScreen(this) || IsMaximized(this);
}

void CBaseDialog::Maximize()
{
    // The app-wide singleton's mode chooses between full screen and maximised.
    if (CUiSingleton<CWidgetMaximizeManager>::Instance().GetWidgetMaximizeMode()
        == CWidgetMaximizeManager::WidgetFullScreen)
        ShowFullScreen(this);
    else
        ShowMaximized(this);
}

int CBaseDialog::ShadowExtra() const
{
    // A graphics effect on the dialog itself adds 6 pixels to each fixed dimension:
    // setFixedSize(400, 300) then gives 406x306.
    return graphicsEffect() ? 6 : 0;
}

void CBaseDialog::setFixedSize(const QSize& size)
{
    // Routed through the two-int overload so the extra is added only once.
    setFixedSize(size.width(), size.height());
}

void CBaseDialog::setFixedSize(int width, int height)
{
    QWidget::setFixedSize(width + ShadowExtra(), height + ShadowExtra());
}

void CBaseDialog::setFixedWidth(int width)
{
    QWidget::setFixedWidth(width + ShadowExtra());
}

void CBaseDialog::setFixedHeight(int height)
{
    QWidget::setFixedHeight(height + ShadowExtra());
}

void CBaseDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // Accepted and dropped, so QDialog's own handling of these keys never runs: it rejects on
        // Escape and presses the default button on Return.
        event->accept();
        return;
    default:
        // Every other key keeps the base behaviour.
        CDialog::keyPressEvent(event);
    }
}

void CBaseDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
}

QGridLayout* CBaseDialog::GetBaseGridLayout() const
{
    return m_pGridBaseDialog;
}

CFrame* CBaseDialog::GetContentFrame() const
{
    return m_pContentFrame;
}

CTitleWidget* CBaseDialog::GetTitleWidget() const
{
    return m_pTitleWidget;
}

void CBaseDialog::Repolish(QWidget* widget)
{
    // Unpolish then polish makes the style re-read its rules for the widget's current object name
    // and properties; update repaints it.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void CBaseDialog::OnUpdateSizeBtnState()
{
    // Full screen counts as maximised here too, so the button offers Restore Down in both states.
    if (IsFullScreen(this) || IsMaximized(this)) {
        // The object name selects the button's skin rule, hence the repolish after renaming.
        m_pDialogSizeBtn->setObjectName(QStringLiteral("m_pNormalSizeBtn"));
        m_pDialogSizeBtn->setToolTip(tr("Restore Down"));
    } else {
        m_pDialogSizeBtn->setObjectName(QStringLiteral("m_pFullSizeBtn"));
        m_pDialogSizeBtn->setToolTip(tr("Maximize"));
    }
    Repolish(m_pDialogSizeBtn);
}

} // namespace QarvelGUIToolKit
