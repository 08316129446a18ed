/*
 * Builds a frameless, translucent, shadowed message box with a close button, an icon, a wrapping
 * title, optional body text and Confirm and Cancel buttons. ShowPromptInfo and ShowInquiryInfo
 * fill a box on the stack and pass it to Run, which returns exec's result. If an answer hook is
 * set, Run first lets the hook act on the box. The box keeps the fixed width kWidth: SetText picks
 * a base height, FitTitle sets the title row's margins, FitHeight grows the height to fit, and
 * showEvent measures again. Left-button drags move the window.
 */
#include "WarnDialog.h"

#include "DropShadow.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Core/WindowUtil.h"
#include "toolkit/Window/TranslucentWindow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace QarvelGUIToolKit {

namespace {

const char* const PromptIcon = ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_prompt.svg";
const char* const InquiryIcon = ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_inquiry.svg";

// One hook per process; it stays empty until SetAnswerHook is called.
CWarnDialog::AnswerHook& Hook()
{
    static CWarnDialog::AnswerHook hook;
    return hook;
}

QPushButton* CreateBoxButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(86, 24);
    // Translated at run time in the "CWarnDialog" context; callers mark the text with
    // QT_TRANSLATE_NOOP so the text can still be extracted.
    button->setText(QCoreApplication::translate("CWarnDialog", text));
    return button;
}

} // namespace

int CWarnDialog::ShowPromptInfo(const QString& title, const QString& text, QWidget* parent)
{
    CWarnDialog box(parent);
    // SetText comes before SetTitle because it sets m_baseHeight, which FitTitle uses.
    box.SetText(text);
    // true hides Cancel and shows the prompt icon.
    box.SetCancelHide(true);
    box.SetTitle(title);
    return Run(box);
}

bool CWarnDialog::ShowPromptInfo(const QString& title, QWidget* parent)
{
    // Empty text hides the body, leaving only the title.
    return ShowPromptInfo(title, QString(), parent) == QDialog::Accepted;
}

int CWarnDialog::ShowInquiryInfo(const QString& title, const QString& text, const QString& confirmText,
                                 QWidget* parent)
{
    CWarnDialog box(parent);
    box.SetText(text);
    box.SetTitle(title);
    box.SetConfirmBtnText(confirmText);
    box.SetCancelHide(false);
    return Run(box);
}

int CWarnDialog::ShowInquiryInfo(const QString& title, const QString& text, QWidget* parent)
{
    return ShowInquiryInfo(title, text, tr("Confirm"), parent);
}

bool CWarnDialog::ShowInquiryInfo(const QString& title, QWidget* parent)
{
    return ShowInquiryInfo(title, QString(), parent) == QDialog::Accepted;
}

void CWarnDialog::SetAnswerHook(AnswerHook hook)
{
    // Passing an empty hook removes it.
    Hook() = std::move(hook);
}

int CWarnDialog::Run(CWarnDialog& box)
{
    if (Hook()) {
        // The hook is copied, so a later SetAnswerHook does not change this run.
        const AnswerHook hook = Hook();
        // The zero timer fires once exec's event loop is running. The box is the timer's context,
        // so the call is dropped if the box is gone.
        QTimer::singleShot(0, &box, [&box, hook]() {
            hook(&box);
            // If the hook neither accepted nor rejected, the box is rejected so that exec returns
            // instead of waiting.
            if (box.isVisible())
                box.reject();
        });
    }
    return box.exec();
}

CWarnDialog::CWarnDialog(QWidget* parent)
    : CDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    SetTranslucentWindow(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CWarnDialog"));
    // Only an initial size; FitTitle and FitHeight fix the final one.
    resize(278, 143);

    auto* gridLayout_4 = new QGridLayout(this);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(0);
    gridLayout_4->setContentsMargins(4, 4, 4, 4);

    m_pWidgetContent = new QWidget(this);
    m_pWidgetContent->setObjectName(QStringLiteral("m_pWidgetContent"));
    gridLayout_4->addWidget(m_pWidgetContent, 0, 0);

    m_pContentLayout = new QGridLayout(m_pWidgetContent);
    m_pContentLayout->setObjectName(QStringLiteral("gridLayout_3"));
    m_pContentLayout->setSpacing(0);
    m_pContentLayout->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new QWidget(m_pWidgetContent);
    m_pWidgetTitle->setObjectName(QStringLiteral("m_pWidgetTitle"));
    m_pContentLayout->addWidget(m_pWidgetTitle, 0, 0);

    auto* gridLayout_2 = new QGridLayout(m_pWidgetTitle);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 4, 0);
    gridLayout_2->addItem(new QSpacerItem(214, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_pBtnClose = new QToolButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(32, 32);
    gridLayout_2->addWidget(m_pBtnClose, 0, 1);
    gridLayout_2->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    // Keeps the close button above the spacers in the title row.
    m_pBtnClose->raise();

    m_pVerticalLayout = new QVBoxLayout;
    m_pVerticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pVerticalLayout->setSpacing(10);
    m_pVerticalLayout->setContentsMargins(18, -1, 18, -1);

    auto* iconWidget = new QWidget(m_pWidgetContent);
    iconWidget->setObjectName(QStringLiteral("ptr_icon_widget"));
    iconWidget->setMinimumSize(234, 36);
    m_pGLayoutIcon = new QGridLayout(iconWidget);
    m_pGLayoutIcon->setObjectName(QStringLiteral("m_pGLayoutIcon"));
    m_pGLayoutIcon->setSpacing(6);
    m_pGLayoutIcon->setHorizontalSpacing(7);
    m_pGLayoutIcon->setVerticalSpacing(0);
    // A 17 left margin plus the 28-wide icon plus 7 spacing puts the title at x = 52.
    m_pGLayoutIcon->setContentsMargins(17, 0, 0, 0);
    m_pIconLabel = new QLabel(iconWidget);
    m_pIconLabel->setObjectName(QStringLiteral("m_pIconLabel"));
    m_pIconLabel->setFixedSize(28, 28);
    m_pGLayoutIcon->addWidget(m_pIconLabel, 0, 0);
    m_pLabelText = new QLabel(iconWidget);
    m_pLabelText->setObjectName(QStringLiteral("m_pLabelText"));
    m_pLabelText->setWordWrap(true);
    m_pGLayoutIcon->addWidget(m_pLabelText, 0, 1);
    m_pVerticalLayout->addWidget(iconWidget);

    auto* horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    m_pLabelSpace = new QLabel(m_pWidgetContent);
    m_pLabelSpace->setObjectName(QStringLiteral("m_pLabelSpace"));
    // 52 matches the title's start, so the body text lines up under the title.
    m_pLabelSpace->setFixedWidth(52);
    horizontalLayout_3->addWidget(m_pLabelSpace);
    m_pLabel = new QLabel(m_pWidgetContent);
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    m_pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabel->setWordWrap(true);
    horizontalLayout_3->addWidget(m_pLabel);
    m_pVerticalLayout->addLayout(horizontalLayout_3);
    m_pContentLayout->addLayout(m_pVerticalLayout, 1, 0);

    // SetText changes this spacer's height.
    m_pSpacer = new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pContentLayout->addItem(m_pSpacer, 2, 0);

    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(8);
    horizontalLayout_2->setContentsMargins(-1, -1, -1, 14);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnConfirm = CreateBoxButton(m_pWidgetContent, "m_pBtnConfirm", QT_TRANSLATE_NOOP("CWarnDialog", "Confirm"));
    horizontalLayout_2->addWidget(m_pBtnConfirm);
    m_pBtnCancel = CreateBoxButton(m_pWidgetContent, "m_pBtnCancel", QT_TRANSLATE_NOOP("CWarnDialog", "Cancel"));
    horizontalLayout_2->addWidget(m_pBtnCancel);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pContentLayout->addLayout(horizontalLayout_2, 3, 0);

    CastDialogShadow(m_pWidgetContent);

    m_pBtnConfirm->setFocus();
    // Closing the dialog ends exec with Rejected, just as Cancel does.
    connect(m_pBtnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(m_pBtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CWarnDialog::~CWarnDialog() = default;

void CWarnDialog::SetTitle(const QString& title)
{
    // The title is stored as the tooltip; GetTitle and showEvent read it back from there.
    m_pLabelText->setToolTip(title);
    FitTitle(title);
    FitHeight();
}

void CWarnDialog::SetText(const QString& text)
{
    // Without body text, the title widget is 42 high and the base height is 152. With text they
    // are 30 and 164.
    if (text.isEmpty()) {
        m_pLabel->hide();
        m_pLabelSpace->hide();
        m_pVerticalLayout->setSpacing(0);
        m_pSpacer->changeSize(20, 28, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_pWidgetTitle->setFixedHeight(42);
        m_baseHeight = 152;
    } else {
        m_pLabel->setText(text);
        m_pLabel->setToolTip(text);
        m_pLabel->show();
        m_pLabelSpace->show();
        m_pVerticalLayout->setSpacing(10);
        m_pSpacer->changeSize(20, 12, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_pWidgetTitle->setFixedHeight(30);
        m_baseHeight = 164;
    }
    // The layout is invalidated so the resized spacer is used.
    m_pContentLayout->invalidate();
    FitHeight();
}

void CWarnDialog::SetConfirmBtnText(const QString& text)
{
    m_pBtnConfirm->setText(text);
}

void CWarnDialog::SetCancelHide(bool hide)
{
    m_pBtnCancel->setVisible(!hide);
    // The prompt icon goes with no Cancel button, and the inquiry icon goes with Cancel.
    m_pIconLabel->setPixmap(QIcon(QLatin1String(hide ? PromptIcon : InquiryIcon)).pixmap(28, 28));
}

QString CWarnDialog::GetTitle() const
{
    return m_pLabelText->toolTip();
}

QString CWarnDialog::GetText() const
{
    // A hidden body returns empty, not text left over from an earlier SetText.
    return m_pLabel->isHidden() ? QString() : m_pLabel->text();
}

void CWarnDialog::FitTitle(const QString& title)
{
    // The skin's font and the layout's widths first, at the box's normal width.
    ensurePolished();
    // Resets to the one-line layout first, so an earlier long title does not leave narrow margins
    // behind.
    m_pGLayoutIcon->setContentsMargins(17, 0, 0, 0);
    m_pLabelSpace->setFixedWidth(52);
    // Measured at base height and normal width, so the label width is the one-line width.
    setFixedSize(kWidth, m_baseHeight);
    // The layouts are activated now so the widths are real even before the box is shown.
    layout()->activate();
    m_pGLayoutIcon->activate();
    m_pLabelText->setText(title);
    // A title wider than its line takes the icon row's margin and wraps onto further lines.
    if (m_pLabelText->fontMetrics().horizontalAdvance(title) > m_pLabelText->width()) {
        // With the margin gone, the title starts at 28 + 7 = 35, and the body indent follows at
        // 35.
        m_pGLayoutIcon->setContentsMargins(0, 0, 0, 0);
        m_pLabelSpace->setFixedWidth(35);
    }
}

void CWarnDialog::FitHeight()
{
    // The box keeps its width and grows downwards until the title and the text fit whole.
    ensurePolished();
    layout()->invalidate();
    // totalHeightForWidth counts wrapped lines, so a long title or text makes the box taller. When
    // it reports -1, the base height wins.
    setFixedSize(kWidth, std::max(m_baseHeight, layout()->totalHeightForWidth(kWidth)));
    layout()->activate();
}

void CWarnDialog::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    // A look changed since the box was filled is measured again.
    FitTitle(m_pLabelText->toolTip());
    FitHeight();
}

void CWarnDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press is stored in widget coordinates.
        m_ptPress = event->pos();
        m_bSystemMoving = false;
    }
}

void CWarnDialog::mouseMoveEvent(QMouseEvent* event)
{
    // After a release the position is (-1,-1), which this check stops; a press exactly on column
    // or row 0 also starts no drag.
    if (m_ptPress.x() <= 0 || m_ptPress.y() <= 0 || m_bSystemMoving)
        return;
    // Once the system move has started, later moves return early until the release.
    if (StartWindowSystemMove(this)) {
        m_bSystemMoving = true;
        return;
    }
    // Manual fallback: subtracting the press offset keeps the grabbed point under the cursor.
    move(GetAvailablePoint(event->globalPos()) - m_ptPress);
}

void CWarnDialog::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    m_ptPress = QPoint(-1, -1);
    m_bSystemMoving = false;
}

} // namespace QarvelGUIToolKit
