/*
 * A map-editing button strip and the text popup it opens. Edit type 1 edits road blocks and edit
 * type 2 edits background objects; SetEditType decides which buttons are shown. Each mode slot
 * sets the map library's operation mode, highlights exactly one button through
 * ResetModeButtonStyles and MarkModeButton, emits its signal and hides the popup. m_bRoam is set
 * only by the pan slot and gates attribute editing. Road-block add and delete check the control
 * right, read the selection, confirm, then send a keyed robot command. Background save writes the
 * XML locally, then uploads it.
 */
#include "MapEditModeWidget.h"

#include "ColorDialog.h"
#include "Common/RobotCommand.h"
#include "MapView/MapLibCalls.h"

#include "BasicParamManage/ClientPoint.h"
#include "BasicParamManage/MapFileName.h"
#include "BasicParamManage/ParamSetupInfo.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "NetworkAccessManager/NetworkAccessManager.h"
#include "zor/ZorObject.h"

#include "base/FileUtil.h"
#include "base/Log.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace Qarvel {

namespace {

// The keys of the road-block commands: one of each out at a time.
const QString kAddBlock = QStringLiteral("set road block");
const QString kCancelBlock = QStringLiteral("cancel road block");

// Four-state sheet built from one word. For example, "roam" uses Control_btn_roam_normal.svg,
// _hover.svg, _click.svg and _disable.svg.
QString RestingStyle(const char* word)
{
    const QString base = QStringLiteral(":/Qarvel/Control/Images/Qarvel/Control/Control_btn_%1_").arg(word);
    return QStringLiteral("QPushButton{ background: url(%1normal.svg) no-repeat;}"
                          "QPushButton:hover{ background: url(%1hover.svg) no-repeat;}"
                          "QPushButton:pressed{ background: url(%1click.svg) no-repeat;}"
                          "QPushButton:disabled{ background: url(%1disable.svg) no-repeat;}")
        .arg(base);
}

// Only the click image is used and no hover or pressed rule exists, so the chosen button keeps its
// pressed look in every state.
QString ChosenStyle(const char* word)
{
    return QStringLiteral("QPushButton{ background: url(:/Qarvel/Control/Images/Qarvel/Control/Control_btn_%1_click.svg) no-repeat;}")
        .arg(word);
}

} // namespace

// ---------------------------------------------------------------------------------------------
CMapEditWordWidget::CMapEditWordWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("CMapEditWordWidget");
    setWindowTitle(QString());
    setAttribute(Qt::WA_StyledBackground);
    resize(399, 45);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pEdtMapWordInfo = new QLineEdit(this);
    m_pEdtMapWordInfo->setObjectName("m_pEdtMapWordInfo");
    layout->addWidget(m_pEdtMapWordInfo);
    connect(m_pEdtMapWordInfo, &QLineEdit::textChanged, this, &CMapEditWordWidget::OnTextChanged);
}

CMapEditWordWidget::~CMapEditWordWidget() = default;

void CMapEditWordWidget::OnTextChanged(const QString& text)
{
    MapLib().SetTextInfo(QarvelGUIToolKit::ConvertFromUnicode(text).toStdString());
}

void CMapEditWordWidget::ClearText()
{
    // The blocker stops clear() from firing OnTextChanged. The empty text is then sent once,
    // explicitly.
    const QSignalBlocker blocker(m_pEdtMapWordInfo);
    m_pEdtMapWordInfo->clear();
    MapLib().SetTextInfo(std::string());
}

// ---------------------------------------------------------------------------------------------
CMapEditModeWidget::CMapEditModeWidget(QWidget* parent)
    : QWidget(parent), m_pColorDialog(std::make_unique<CColorDialog>())
{
    // A kind of -1 matches neither branch in OnClickedWordAttr or OnSetAttr until a real attribute
    // has been read.
    m_attr.nIndex = -1;
    m_attr.nKind = -1;
    // The buttons must exist before OnMapFreeMode styles them. The popup does not exist yet, so
    // its HideWordWidget does nothing.
    BuildForm();
    setAttribute(Qt::WA_StyledBackground);
    OnMapFreeMode();

    connect(m_pBtnTextMode, &QPushButton::clicked, this, &CMapEditModeWidget::OnClickedEditWordInfo);
    connect(m_pBtnPolygonMode, &QPushButton::clicked, this, &CMapEditModeWidget::OnMapPolygonMode);
    connect(m_pBtnDeleteMode, &QPushButton::clicked, this, &CMapEditModeWidget::OnMapDeleteMode);
    connect(m_pBtnEditMode, &QPushButton::clicked, this, &CMapEditModeWidget::OnMapEditMode);
    connect(m_pBtnFreeMode, &QPushButton::clicked, this, &CMapEditModeWidget::OnMapFreeMode);
    connect(m_pBtnReviseAttr, &QPushButton::clicked, this, &CMapEditModeWidget::OnClickedWordAttr);
    connect(m_pBtnAddRect, &QPushButton::clicked, this, &CMapEditModeWidget::OnMapAddRect);
    connect(m_pBtnDeleteRect, &QPushButton::clicked, this, &CMapEditModeWidget::OnMapDeleteRect);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CMapEditModeWidget::OnWidgetClose);
    connect(m_pColorDialog.get(), &CColorDialog::SignalColorSelected, this, &CMapEditModeWidget::OnSetAttr);

    m_pBtnTextMode->setToolTip(tr("Text"));
    m_pBtnPolygonMode->setToolTip(tr("Polygon"));
    m_pBtnDeleteMode->setToolTip(tr("Delete"));
    m_pBtnEditMode->setToolTip(tr("Edit"));
    m_pBtnFreeMode->setToolTip(tr("Pan"));
    m_pBtnReviseAttr->setToolTip(tr("ReciseAttr"));
    m_pBtnAddRect->setText(tr("Add"));
    m_pBtnDeleteRect->setText(tr("Delete"));
    m_pBtnClose->setToolTip(tr("Close"));

    // These run after OnMapFreeMode set m_bRoam to true, so the strip starts with m_bRoam false.
    // Attribute editing is therefore refused until the pan button is clicked.
    m_bCameraMode = false;
    m_nEditType = 0;
    m_bTextMode = false;
    m_bRoam = false;
}

CMapEditModeWidget::~CMapEditModeWidget() = default;

// Row order: spacer, six mode buttons, separator, the add/delete container, separator, close
// button.
void CMapEditModeWidget::BuildForm()
{
    setObjectName("CMapEditModeWidget");
    resize(398, 36);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto button = [](const char* name, QWidget* parent) {
        auto* b = new QPushButton(parent);
        b->setObjectName(name);
        return b;
    };
    m_pBtnTextMode = button("m_pBtnTextMode", this);
    m_pBtnTextMode->setCheckable(true);
    m_pBtnPolygonMode = button("m_pBtnPolygonMode", this);
    m_pBtnDeleteMode = button("m_pBtnDeleteMode", this);
    m_pBtnEditMode = button("m_pBtnEditMode", this);
    m_pBtnFreeMode = button("m_pBtnFreeMode", this);
    m_pBtnReviseAttr = button("m_pBtnReviseAttr", this);
    m_pBtnReviseAttr->setFixedSize(32, 32);
    for (QPushButton* b : {m_pBtnTextMode, m_pBtnPolygonMode, m_pBtnDeleteMode, m_pBtnEditMode, m_pBtnFreeMode,
                           m_pBtnReviseAttr})
        row->addWidget(b);
    m_pLineRect = new QFrame(this);
    m_pLineRect->setObjectName("m_pLineRect");
    m_pLineRect->setFrameShape(QFrame::VLine);
    m_pLineRect->setFrameShadow(QFrame::Sunken);
    row->addWidget(m_pLineRect);
    m_pWidgetRect = new QWidget(this);
    m_pWidgetRect->setObjectName("m_pWidgetRect");
    auto* rect = new QHBoxLayout(m_pWidgetRect);
    rect->setContentsMargins(0, 0, 0, 0);
    rect->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pBtnAddRect = button("m_pBtnAddRect", m_pWidgetRect);
    m_pBtnDeleteRect = button("m_pBtnDeleteRect", m_pWidgetRect);
    rect->addWidget(m_pBtnAddRect);
    rect->addWidget(m_pBtnDeleteRect);
    rect->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(m_pWidgetRect);
    m_pLineClose = new QFrame(this);
    m_pLineClose->setObjectName("m_pLineClose");
    m_pLineClose->setFrameShape(QFrame::VLine);
    m_pLineClose->setFrameShadow(QFrame::Sunken);
    row->addWidget(m_pLineClose);
    m_pBtnClose = button("m_pBtnClose", this);
    row->addWidget(m_pBtnClose);

    const QString pub = QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Public/");
    m_pBtnAddRect->setStyleSheet(QStringLiteral("QPushButton{ background: url(%1ic_add.svg) no-repeat left;}"
                                                "QPushButton:hover{ background: url(%1ic_add.svg) no-repeat left;}"
                                                "QPushButton:pressed{ background: url(%1ic_add.svg) no-repeat left;}")
                                     .arg(pub));
    const QString del = QStringLiteral(":/Qarvel/Control/Images/Qarvel/Control/Control_btn_delete_normal.svg");
    m_pBtnDeleteRect->setStyleSheet(QStringLiteral("QPushButton{ background: url(%1) no-repeat left;}"
                                                   "QPushButton:hover{ background: url(%1) no-repeat left;}"
                                                   "QPushButton:pressed{ background: url(%1) no-repeat left;}")
                                        .arg(del));
    const QString font = QStringLiteral(":/Qarvel/Control/Images/Qarvel/Control/Control_btn_font_");
    m_pBtnReviseAttr->setStyleSheet(QStringLiteral("QPushButton{ border-image: url(%1normal.svg.svg);}"
                                                   "QPushButton:hover{ border-image: url(%1hover.svg);}"
                                                   "QPushButton:pressed{ border-image: url(%1click.svg);}"
                                                   "QPushButton:disabled{ border-image: url(%1disable.svg);}")
                                        .arg(font));
    // The five mode buttons start in their resting look. The revise-attribute button keeps the
    // sheet set above.
    ResetModeButtonStyles();
}

// Resets the five mode buttons only. m_pBtnReviseAttr, the add/delete pair and the close button
// keep their own sheets.
void CMapEditModeWidget::ResetModeButtonStyles()
{
    m_pBtnTextMode->setStyleSheet(RestingStyle("text"));
    m_pBtnPolygonMode->setStyleSheet(RestingStyle("polyon"));
    m_pBtnEditMode->setStyleSheet(RestingStyle("select"));
    m_pBtnDeleteMode->setStyleSheet(RestingStyle("delete"));
    m_pBtnFreeMode->setStyleSheet(RestingStyle("roam"));
}

void CMapEditModeWidget::MarkModeButton(QPushButton* button, const char* word)
{
    ResetModeButtonStyles();
    // Resetting first leaves only one highlighted mode button.
    button->setStyleSheet(ChosenStyle(word));
}

// Type 1 shows edit, pan, add ("Add") and delete-rect. Type 2 shows text, polygon, edit, pan,
// revise-attribute and add ("Save"). The delete-mode button is hidden for every type. Any other
// type hides all these buttons, and the add button keeps its previous text.
void CMapEditModeWidget::SetEditType(int type)
{
    m_nEditType = type;
    const bool roads = type == 1;
    const bool background = type == 2;
    m_pBtnTextMode->setVisible(background);
    m_pBtnPolygonMode->setVisible(background);
    m_pBtnDeleteMode->setVisible(false);
    m_pBtnEditMode->setVisible(roads || background);
    m_pBtnFreeMode->setVisible(roads || background);
    m_pBtnReviseAttr->setVisible(background);
    m_pBtnAddRect->setVisible(roads || background);
    m_pBtnDeleteRect->setVisible(roads);
    if (roads)
        m_pBtnAddRect->setText(tr("Add"));
    else if (background)
        m_pBtnAddRect->setText(tr("Save"));
    if (roads) {
        // Road blocks change where robots may drive: only for operators with the control right.
        const bool right = CLoginManage::Instance().HasControlRight();
        m_pBtnAddRect->setEnabled(right);
        m_pBtnDeleteRect->setEnabled(right);
    } else {
        // Every type except 1 enables both buttons, whatever the login.
        m_pBtnAddRect->setEnabled(true);
        m_pBtnDeleteRect->setEnabled(true);
    }
}

void CMapEditModeWidget::SetCameraMode(bool on)
{
    m_bCameraMode = on;
}

void CMapEditModeWidget::SetEditButtonsVisible(bool visible)
{
    // Overrides the per-type visibility chosen by SetEditType. The revise-attribute and close
    // buttons are not touched.
    for (QPushButton* b : {m_pBtnTextMode, m_pBtnPolygonMode, m_pBtnDeleteMode, m_pBtnEditMode, m_pBtnFreeMode,
                           m_pBtnAddRect, m_pBtnDeleteRect})
        b->setVisible(visible);
    HideWordWidget();
}

void CMapEditModeWidget::HideWordWidget()
{
    // The popup is created lazily by OnClickedEditWordInfo. Until then m_bTextMode is never true,
    // so nothing needs to be cleared.
    if (m_pWordWidget) {
        m_pWordWidget->hide();
        m_bTextMode = false;
    }
}

void CMapEditModeWidget::OnMapFreeMode()
{
    // The only place m_bRoam becomes true. OnClickedWordAttr requires it.
    m_bRoam = true;
    // The same value is passed by OnMapDeleteMode, by OnMapPolygonMode for type 1, and by
    // ApplyClosedModes.
    MapLib().SetMapOperMode(-10);
    MarkModeButton(m_pBtnFreeMode, "roam");
    emit SignalMapFreeMode();
    HideWordWidget();
}

void CMapEditModeWidget::OnMapEditMode()
{
    m_bRoam = false;
    // Background editing (type 2) uses 5. Every other type uses 2.
    MapLib().SetMapOperMode(m_nEditType == 2 ? 5 : 2);
    MarkModeButton(m_pBtnEditMode, "select");
    emit SignalMapEditMode();
    HideWordWidget();
}

void CMapEditModeWidget::OnMapPolygonMode()
{
    m_bRoam = false;
    // Type 1 passes -10 and type 2 passes 4. Any other type leaves the library's mode unchanged
    // but still highlights the polygon button.
    if (m_nEditType == 1)
        MapLib().SetMapOperMode(-10);
    else if (m_nEditType == 2)
        MapLib().SetMapOperMode(4);
    MarkModeButton(m_pBtnPolygonMode, "polyon");
    emit SignalMapEditMode();
    HideWordWidget();
}

void CMapEditModeWidget::OnMapDeleteMode()
{
    m_bRoam = false;
    MapLib().SetMapOperMode(-10);
    // In camera mode the delete button is not highlighted, and whatever highlight was there stays.
    if (!m_bCameraMode)
        MarkModeButton(m_pBtnDeleteMode, "delete");
    emit SignalMapDeleteMode();
    HideWordWidget();
}

void CMapEditModeWidget::OnClickedEditWordInfo()
{
    // Cleared even when the early return below is taken.
    m_bRoam = false;
    if (m_nEditType != 2)
        return;
    if (!m_bTextMode) {
        // The popup is parented to the top-level window so it floats over the map. It is made once
        // and reused.
        QWidget* main = window();
        if (!m_pWordWidget)
            m_pWordWidget = new CMapEditWordWidget(main);
        MapLib().SetMapOperMode(6);
        MarkModeButton(m_pBtnTextMode, "text");
        emit SignalMapEditMode();
        // When the window contains this strip, pos() is passed through mapTo into window
        // coordinates. Otherwise pos() is used unchanged.
        m_pWordWidget->move(main && main->isAncestorOf(this) ? mapTo(main, pos()) : pos());
        m_pWordWidget->show();
    } else if (m_pWordWidget) {
        m_pWordWidget->hide();
        MapLib().SetMapOperMode(-10);
        ResetModeButtonStyles();
    }
    // Flipped in both branches, then the popup text is emptied. Each opening and each closing
    // therefore leaves the library with empty text.
    m_bTextMode = !m_bTextMode;
    if (m_pWordWidget)
        m_pWordWidget->ClearText();
}

void CMapEditModeWidget::OnClickedWordAttr()
{
    // Attributes are only edited in pan mode and with a background object selected. Both refusals
    // tell the operator.
    if (!m_bRoam) {
        CWarnDialog::ShowPromptInfo(tr("The Mode Must be Roam"), QString(), nullptr);
        return;
    }
    char selected = 0;
    MapLib().GetBackObjectSelected(&selected);
    if (selected == 0) {
        CWarnDialog::ShowPromptInfo(tr("No object is selected"), QString(), nullptr);
        return;
    }
    // A fresh read replaces m_attr. OnSetAttr later writes back this same record with the dialog's
    // choices applied.
    EMapBackObjAttr fresh;
    MapLib().GetBackObjectAttr(&fresh);
    m_attr = fresh;
    m_pColorDialog->OnSetColor(QColor(m_attr.nRed, m_attr.nGreen, m_attr.nBlue, 255));
    m_pColorDialog->InitFontAndSizeList();
    // Kind 0 preloads font and size. Kind 1 clears the font lists and sets size 0. Any other kind
    // only sets the colour.
    if (m_attr.nKind == 0) {
        m_pColorDialog->SelectTextFont(QString::fromStdWString(m_attr.strFontName));
        m_pColorDialog->SelectTextSize(m_attr.fFontSize);
    } else if (m_attr.nKind == 1) {
        m_pColorDialog->ClearFontAndSize();
        m_pColorDialog->SelectTextSize(0.0f);
    }
    // Modal. A choice arrives through SignalColorSelected into OnSetAttr.
    m_pColorDialog->exec();
}

void CMapEditModeWidget::OnSetAttr(QColor color, QString strFont, float fFontSize)
{
    // Font and size are only written for kind 0. Every kind takes the new red, green and blue, and
    // the alpha is dropped.
    if (m_attr.nKind == 0) {
        m_attr.fFontSize = fFontSize;
        m_attr.strFontName = strFont.toStdWString();
    }
    m_attr.nRed = color.red();
    m_attr.nGreen = color.green();
    m_attr.nBlue = color.blue();
    MapLib().SetMapBackObjAttr(m_attr);
}

bool CMapEditModeWidget::CheckControlRight()
{
    if (CLoginManage::Instance().HasControlRight())
        return true;
    CWarnDialog::ShowPromptInfo(tr("No right to control robots."), QString(), nullptr);
    return false;
}

// Marked points get th -1000. Area names are filled directly by the library. 400 points pass and
// 401 are refused. The number of areas is not limited.
bool CMapEditModeWidget::ReadBlockSelection(std::vector<_CLIENT_POINT>& points, std::vector<std::string>& areas)
{
    std::vector<EMapPoint> marked;
    MapLib().GetMapBlckCoor(marked, &areas);
    for (const EMapPoint& point : marked)
        points.push_back(_CLIENT_POINT{point.x, point.y, -1000});
    if (points.empty() && areas.empty()) {
        CWarnDialog::ShowPromptInfo(tr("please select map point first"), QString(), nullptr);
        return false;
    }
    if (static_cast<int>(points.size()) > kMaxBlockPoints) {
        CWarnDialog::ShowPromptInfo(tr("select map point more"), QString(), nullptr);
        return false;
    }
    return true;
}

void CMapEditModeWidget::OnMapAddRect()
{
    // A refused right or selection returns without a signal. A busy key or a declined confirmation
    // still emits SignalMapAddRect and hides the popup.
    if (m_nEditType == 1) {
        if (!CheckControlRight())
            return;
        std::vector<_CLIENT_POINT> points;
        std::vector<std::string> areas;
        if (!ReadBlockSelection(points, areas))
            return;
        // The key is checked before asking, so a command already out produces no prompt. The
        // points are captured by value, so the request owns its copy.
        if (MayRunRobotCommand(kAddBlock) &&
            CWarnDialog::ShowInquiryInfo(tr("make sure Set Road Block?"), QString(), nullptr) == 1)
            RunRobotCommand(this, kAddBlock, [points](CZorObject& zor) { return zor.AddDynamicBlockPath(points); },
                            ToastOutcome(nullptr));
        emit SignalMapAddRect();
        HideWordWidget();
    } else if (m_nEditType == 2) {
        // HideWordWidget runs as the continuation: after the upload answer, or at once on the
        // early failures. It does not run when the local write fails.
        SaveBackground([this] { HideWordWidget(); });
    } else {
        HideWordWidget();
    }
}

QString CMapEditModeWidget::ServerBackgroundPath(const std::string& mapCode)
{
    // Example: "A1" gives "/update/monitor/bin/MapBK/Background_A1.xml". An empty code, or one
    // IsSafeMapCode rejects, gives an empty string.
    if (mapCode.empty() || !MapFileName::IsSafeMapCode(mapCode))
        return QString();
    return QStringLiteral("/update/monitor/bin/MapBK/Background_") + QString::fromStdString(mapCode)
        + QStringLiteral(".xml");
}

void CMapEditModeWidget::SaveBackground(const std::function<void()>& then)
{
    const std::string document = MapLib().GetMapBk();
    if (document.empty()) {
        CHoverDialog::ShowInfoFail(tr("Info is Empty"), nullptr);
        // An empty document stops before the map code is even read.
        return then();
    }
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    // The map code names a file here and on the server: one that could leave either folder
    // is refused before anything is written.
    const QString serverPath = ServerBackgroundPath(mapCode);
    if (serverPath.isEmpty()) {
        CHoverDialog::ShowInfoFail(tr("Save Failed"), nullptr);
        return then();
    }
    // Nothing is uploaded when the file was not written (it would be the former one), and
    // the editor stays as it is for another try.
    QString reason;
    if (!CXmlParamOperate::Instance().SetBackGroundToXml(document, &reason)) {
        CWarnDialog::ShowPromptInfo(tr("The map background was not saved"), reason, nullptr);
        return;
    }
    // The executable's folder plus MapBK/Background_<code>.xml, built from the same map code as
    // the server path.
    const QString localPath =
        QDir(QString::fromLocal8Bit(Base::FileUtil::GetCurExeDir().c_str()))
            .absoluteFilePath(QStringLiteral("MapBK/Background_") + QString::fromStdString(mapCode) + QStringLiteral(".xml"));
    // ok shows a success toast. A failure with no text shows a failure toast. A failure with text
    // shows that text marked as saved only locally. In every case `then` runs afterwards.
    CNetworkAccessManager::Instance().StartUploadFiles(serverPath, localPath, this, [then](bool ok, const QString& error) {
        if (ok)
            CHoverDialog::ShowInfoOperate(true, nullptr);
        else if (error.isEmpty())
            CHoverDialog::ShowInfoOperate(false, nullptr);
        else
            CWarnDialog::ShowPromptInfo(error + "(" + tr("Only save local") + ")", QString(), nullptr);
        then();
    });
}

// Not gated by edit type. m_bRoam is cleared even when the control right is refused. Unlike
// adding, the request carries the selected area names as well as the points.
void CMapEditModeWidget::OnMapDeleteRect()
{
    m_bRoam = false;
    if (!CheckControlRight())
        return;
    std::vector<_CLIENT_POINT> points;
    std::vector<std::string> areas;
    if (!ReadBlockSelection(points, areas))
        return;
    if (MayRunRobotCommand(kCancelBlock) &&
        CWarnDialog::ShowInquiryInfo(tr("make sure Cancel Road Block?"), QString(), nullptr) == 1)
        RunRobotCommand(this, kCancelBlock,
                        [points, areas](CZorObject& zor) { return zor.DelDynamicBlockPath(points, areas); },
                        ToastOutcome(nullptr));
    emit SignalMapDeleteRect();
    HideWordWidget();
}

// Mode 1 when the simpleness option is on, otherwise 0. The operation mode is then reset.
void CMapEditModeWidget::ApplyClosedModes()
{
    MapLib().SetMapMode(CXmlParamOperate::Instance().GetMapOption(MapOption_EnableSimpleness) ? 1 : 0);
    MapLib().SetMapOperMode(-10);
}

// The close button hides the strip rather than closing it. OnMapFreeMode after ApplyClosedModes
// re-sends -10 and highlights pan again.
void CMapEditModeWidget::OnWidgetClose()
{
    ApplyClosedModes();
    OnMapFreeMode();
    HideWordWidget();
    hide();
}

void CMapEditModeWidget::closeEvent(QCloseEvent* event)
{
    // The same work as OnWidgetClose, with the popup hidden before the pan mode is restored.
    ApplyClosedModes();
    HideWordWidget();
    OnMapFreeMode();
    QWidget::closeEvent(event);
}

} // namespace Qarvel
