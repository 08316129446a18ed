/*
 * Builds the side panel and keeps the three icon tabs and the three stacked pages in step by
 * position, so tab i carries index i and selects page i. Choosing a tab, by click or by
 * SetCurrentTab, marks that tab selected, switches the page and emits SignalCurrentChanged. If the
 * stack is folded, it also unfolds it by clicking the fold button, whose OnFold toggles the stack
 * and emits SignalHide. SetPage swaps a page in place and keeps both the page count and the
 * current page.
 */
#include "MainWindow/TabWidget.h"

#include "Common/IconWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVariant>

namespace Qarvel {

namespace {

// Translates under the "Qarvel::CTabWidget" context, so these strings share the class's
// translation context without needing a tr() member.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CTabWidget", text);
}

} // namespace

CTabWidget::CTabWidget(QWidget* parent) : QarvelGUIToolKit::CWidget(parent)
{
    setObjectName(QStringLiteral("CTabWidget"));
    resize(588, 479);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    QFrame* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("m_pFrame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    grid->addWidget(frame, 0, 0);
    QGridLayout* columns = new QGridLayout(frame);
    columns->setObjectName(QStringLiteral("gridLayout_3"));
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);

    m_pWidgetLeft = new QWidget(frame);
    m_pWidgetLeft->setObjectName(QStringLiteral("m_pWidgetLeft"));
    QGridLayout* left = new QGridLayout(m_pWidgetLeft);
    left->setObjectName(QStringLiteral("gridLayout_2"));
    left->setHorizontalSpacing(0);
    left->setVerticalSpacing(30);
    left->setContentsMargins(1, 0, 0, 0);
    // Rows 1 and 6 are expanding spacers that centre the tabs, which fill rows 2 to 4; the fold
    // row sits at row 8, at the bottom.
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    const char* names[] = {"m_pWidgetMonitor", "m_pWidgetControl", "m_pWidgetDashboard"};
    for (int i = 0; i < 3; ++i) {
        CIconWidget* button = new CIconWidget(m_pWidgetLeft);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setFixedSize(48, 63);
        left->addWidget(button, 2 + i, 0);
        // The order here fixes each tab's index below and must match the order of the pages in
        // pages.
        m_buttons << button;
    }
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    QGridLayout* foldRow = new QGridLayout;
    foldRow->setObjectName(QStringLiteral("gridLayout_4"));
    foldRow->setSpacing(0);
    foldRow->setContentsMargins(2, -1, -1, 6);
    m_pBtnFlex = new QPushButton(m_pWidgetLeft);
    m_pBtnFlex->setObjectName(QStringLiteral("m_pBtnFlex"));
    m_pBtnFlex->setCheckable(true);
    m_pBtnFlex->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnFlex->setFixedSize(25, 25);
    foldRow->addWidget(m_pBtnFlex, 0, 0);
    left->addLayout(foldRow, 8, 0);
    columns->addWidget(m_pWidgetLeft, 0, 0);

    m_pStackedWidget = new QStackedWidget(frame);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    const char* pages[] = {"m_pPageMonitor", "m_pPageControlCenter", "m_pPageDashboard"};
    for (const char* name : pages) {
        QWidget* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        m_pStackedWidget->addWidget(page);
    }
    columns->addWidget(m_pStackedWidget, 0, 1);
    // Only the page column stretches, so the tab column keeps its width.
    columns->setColumnStretch(1, 1);

    for (int i = 0; i < m_buttons.size(); ++i) {
        // OnBtnClicked compares this index with the chosen page index.
        m_buttons.at(i)->SetIndex(i);
        m_buttons.at(i)->SetContentsMargins(0, 0, 0, 0);
        connect(m_buttons.at(i), &CIconWidget::SignalMouseClicked, this, &CTabWidget::OnBtnClicked);
    }
    connect(m_pBtnFlex, &QPushButton::clicked, this, &CTabWidget::OnFold);
    m_pBtnFlex->setProperty("selected", false);
    // A dynamic property is re-read only when the widget is polished again, so style-sheet rules
    // keyed on "selected" apply.
    m_pBtnFlex->style()->polish(m_pBtnFlex);
    m_buttons.at(0)->SetText(Tr("Monitor"));
    m_buttons.at(1)->SetText(Tr("Control"));
    m_buttons.at(2)->SetText(Tr("Dashborad"));
}

void CTabWidget::SetCurrentTab(int index)
{
    OnBtnClicked(index);
}

bool CTabWidget::IsPageVisible() const
{
    return m_pStackedWidget->isVisible();
}

void CTabWidget::SetPage(int index, QWidget* page)
{
    if (index < 0 || index >= m_pStackedWidget->count() || !page)
        return;
    QWidget* old = m_pStackedWidget->widget(index);
    const bool current = m_pStackedWidget->currentIndex() == index;
    // Inserting at index pushes the old page to index + 1, and removing it leaves the count
    // unchanged. The stack does not delete a removed page, so deleteLater disposes of it. Removing
    // the current page moves the stack elsewhere, so a page that was being shown is made current
    // again.
    m_pStackedWidget->insertWidget(index, page);
    m_pStackedWidget->removeWidget(old);
    old->deleteLater();
    if (current)
        m_pStackedWidget->setCurrentIndex(index);
}

QWidget* CTabWidget::Page(int index) const
{
    return m_pStackedWidget->widget(index);
}

void CTabWidget::OnBtnClicked(int index)
{
    // A negative index (a damaged stored tab) is refused like one past the end.
    if (index < 0 || index >= m_pStackedWidget->count())
        return;
    // Exactly the button whose index equals the chosen one ends up selected; all the others are
    // cleared.
    for (CIconWidget* button : m_buttons)
        button->SetSelected(button->GetIndex() == index);
    m_pStackedWidget->setCurrentIndex(index);
    emit SignalCurrentChanged(index);
    // click() toggles the checkable fold button and emits clicked, so OnFold runs and shows the
    // stack; choosing a tab therefore always unfolds a folded panel.
    if (!m_pStackedWidget->isVisible())
        m_pBtnFlex->click();
}

void CTabWidget::OnFold()
{
    const bool visible = m_pStackedWidget->isVisible();
    m_pStackedWidget->setVisible(!visible);
    // The tooltip names the next action: after hiding the stack it offers Unfold, after showing it
    // Shrink.
    m_pBtnFlex->setToolTip(visible ? Tr("Unfold") : Tr("Shrink"));
    m_pBtnFlex->setProperty("selected", m_pBtnFlex->isChecked());
    style()->unpolish(m_pBtnFlex);
    style()->polish(m_pBtnFlex);
    // Emits true when the stack has just been hidden.
    emit SignalHide(visible);
}

} // namespace Qarvel
