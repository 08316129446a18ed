/*
 * Builds a frameless, movable dialog with four platform tiles and stores the type the user picks.
 * Each tile is a CPlatformStyle button showing a translated name above an untranslated one.
 * Hovering swaps its labels' object names and repolishes them, so style rules keyed on those names
 * can restyle the tile. The constructor connects each tile's double-click signal to its own slot,
 * and every slot calls Choose, which writes the type into the login state, saves the history and
 * accepts the dialog. The close button rejects instead and stores nothing.
 */
#include "Login/PlatformTypeWindow.h"

#include "LoginManage/LoginManage.h"

#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

QString Tr(const char* text)
{
    // Looks texts up in the CPlatformTypeWindow context, the same context the QT_TRANSLATE_NOOP
    // entries of the tile table are marked with, so their translations are found.
    return QCoreApplication::translate("CPlatformTypeWindow", text);
}

void Repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

CPlatformStyle::CPlatformStyle(QWidget* parent) : QPushButton(parent)
{
    // The labels get no parent here; setLayout below reparents them to the button, which then owns
    // and deletes them.
    m_pLabelChineseName = new QLabel;
    m_pLabelChineseName->setObjectName(QStringLiteral("m_pLabelChineseName"));
    m_pLabelEnglishName = new QLabel;
    m_pLabelEnglishName->setObjectName(QStringLiteral("m_pLabelEnglishName"));
    for (QLabel* label : {m_pLabelChineseName, m_pLabelEnglishName})
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLayout = new QVBoxLayout;
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer sits above both names and pushes them to the bottom of the tile.
    m_pLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Expanding));
    m_pLayout->addWidget(m_pLabelChineseName);
    m_pLayout->addWidget(m_pLabelEnglishName);
    setLayout(m_pLayout);
    setAttribute(Qt::WA_StyledBackground);
}

CPlatformStyle::~CPlatformStyle() = default;   // the labels and the layout are children

QString CPlatformStyle::ChineseName() const
{
    return m_pLabelChineseName->text();
}

QString CPlatformStyle::EnglishName() const
{
    return m_pLabelEnglishName->text();
}

void CPlatformStyle::OnSetChineseName(QString name)
{
    m_pLabelChineseName->setText(name);
    m_pLabelChineseName->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
}

void CPlatformStyle::OnSetEnglishName(QString name)
{
    m_pLabelEnglishName->setText(name);
    m_pLabelEnglishName->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
}

void CPlatformStyle::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first; the signal is connected directly, so the window's Choose runs
    // inside this emit.
    QPushButton::mouseDoubleClickEvent(event);
    emit SignalDoubleClicked();
}

void CPlatformStyle::SetHover(bool hover)
{
    // The hover names are the normal names with "Hover" appended; renaming alone changes nothing
    // until the repolish below.
    m_pLabelChineseName->setObjectName(hover ? QStringLiteral("m_pLabelChineseNameHover")
                                             : QStringLiteral("m_pLabelChineseName"));
    m_pLabelEnglishName->setObjectName(hover ? QStringLiteral("m_pLabelEnglishNameHover")
                                             : QStringLiteral("m_pLabelEnglishName"));
    Repolish(m_pLabelChineseName);
    Repolish(m_pLabelEnglishName);
}

void CPlatformStyle::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    SetHover(true);
}

void CPlatformStyle::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    SetHover(false);
}

CPlatformTypeWindow::CPlatformTypeWindow(QWidget* parent)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("CPlatformTypeWindow"));
    resize(915, 522);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    QWidget* central = new QWidget(this);
    central->setObjectName(QStringLiteral("m_pWidgetCentral"));
    grid->addWidget(central, 0, 0);
    QVBoxLayout* column = new QVBoxLayout(central);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 3, 0, 0);

    QHBoxLayout* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setContentsMargins(0, 0, 3, 20);
    top->addStretch(1);
    QPushButton* close = new QPushButton(central);
    close->setObjectName(QStringLiteral("m_pBtnClose"));
    close->setFixedSize(32, 32);
    top->addWidget(close);
    column->addLayout(top);

    QLabel* title = new QLabel(central);
    title->setObjectName(QStringLiteral("m_pLabelPlatformSelect"));
    title->setFixedHeight(25);
    title->setAlignment(Qt::AlignCenter);
    title->setText(Tr("Platform Select"));
    column->addWidget(title);

    QHBoxLayout* tiles = new QHBoxLayout;
    tiles->setObjectName(QStringLiteral("horizontalLayout_2"));
    tiles->setSpacing(5);
    tiles->setContentsMargins(40, 30, 40, 0);
    struct Tile
    {
        const char* objectName;
        const char* name;
        void (CPlatformTypeWindow::*slot)();
    };
    // QT_TRANSLATE_NOOP only marks each name for extraction. The raw English text stays in the
    // table: Tr translates it for the upper label, and the lower label shows it as is.
    const Tile table[] = {{"m_pBtnTamselA", QT_TRANSLATE_NOOP("CPlatformTypeWindow", "Tamsel-A"),
                           &CPlatformTypeWindow::OnDoubleClickedTamselA},
                          {"m_pBtnZORB", QT_TRANSLATE_NOOP("CPlatformTypeWindow", "ZOR-B"),
                           &CPlatformTypeWindow::OnDoubleClickedZORB},
                          {"m_pBtnZORC", QT_TRANSLATE_NOOP("CPlatformTypeWindow", "ZOR-C"),
                           &CPlatformTypeWindow::OnDoubleClickedZORC},
                          {"m_pBtnZORD", QT_TRANSLATE_NOOP("CPlatformTypeWindow", "ZOR-D"),
                           &CPlatformTypeWindow::OnDoubleClickedZORD}};
    for (const Tile& tile : table) {
        CPlatformStyle* button = new CPlatformStyle(central);
        button->setObjectName(QString::fromLatin1(tile.objectName));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        button->OnSetChineseName(Tr(tile.name));
        button->OnSetEnglishName(QString::fromLatin1(tile.name));
        tiles->addWidget(button);
        // The pointer-to-member in the table sends each tile's double click to its own slot; a
        // single click does nothing.
        connect(button, &CPlatformStyle::SignalDoubleClicked, this, tile.slot);
    }
    column->addLayout(tiles);
    column->addItem(new QSpacerItem(13, 232, QSizePolicy::Minimum, QSizePolicy::Expanding));

    new QarvelGUIToolKit::CDropShadow(central, {QPoint(0, 0), 20, QColor(0, 22, 56, 255)});
    QarvelGUIToolKit::MoveToScreenCenter(this);
    setWindowTitle(QApplication::applicationDisplayName());
    setAttribute(Qt::WA_TranslucentBackground);
    // Rejecting bypasses Choose, so nothing is saved and m_nPlatformType keeps its initial value.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CPlatformTypeWindow::Choose(int type)
{
    m_nPlatformType = type;
    CLoginManage::Instance().SetPlatformType(type);
    // The choice holds for this run either way, and the login saves the history again.
    QString reason;
    // A failed save only brings up a prompt with the reason; the type stays set and the dialog is
    // still accepted.
    if (!CLoginManage::Instance().SaveHistory(&reason))
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(Tr("The login history was not saved"), reason, this);
    accept();
}

void CPlatformTypeWindow::OnDoubleClickedTamselA()
{
    Choose(PlatformType_TamselA);
}

void CPlatformTypeWindow::OnDoubleClickedZORB()
{
    Choose(PlatformType_ZorB);
}

void CPlatformTypeWindow::OnDoubleClickedZORC()
{
    Choose(PlatformType_ZorC);
}

void CPlatformTypeWindow::OnDoubleClickedZORD()
{
    Choose(PlatformType_ZorD);
}

void CPlatformTypeWindow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the drag, and the anchor is the press point in window coordinates.
    if (event->button() == Qt::LeftButton)
        m_dragAnchor = event->pos();
    QarvelGUIToolKit::CDialog::mousePressEvent(event);
}

void CPlatformTypeWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // (-1, -1) disarms the drag until the next left press.
    m_dragAnchor = QPoint(-1, -1);
    QarvelGUIToolKit::CDialog::mouseReleaseEvent(event);
}

void CPlatformTypeWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Both coordinates must be positive, so the initial (0, 0), the released (-1, -1) and a press
    // exactly on the left or top edge all leave the window still. The window's new top-left is the
    // point GetAvailablePoint gives minus the anchor: a returned (500, 300) with anchor (40, 10)
    // moves it to (460, 290).
    if (m_dragAnchor.x() > 0 && m_dragAnchor.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(event->globalPos()) - m_dragAnchor);
    QarvelGUIToolKit::CDialog::mouseMoveEvent(event);
}

} // namespace Qarvel
