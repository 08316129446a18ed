#include "toolkit/Dialog/WarnDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace QarvelGUIToolKit;

namespace {

struct Seen
{
    QSize size;
    bool cancelVisible = false;
    QString title;
    QString text;
    QString confirmText;
    QString titleShown;
    int labelSpace = 0;
};

// Installs a hook that records the box and then answers it with `answer`.
class HookGuard
{
public:
    HookGuard(Seen& seen, std::function<void(CWarnDialog*)> answer)
    {
        CWarnDialog::SetAnswerHook([&seen, answer](CWarnDialog* box) {
            seen.size = box->size();
            seen.cancelVisible = box->findChild<QPushButton*>("m_pBtnCancel")->isVisible();
            seen.title = box->GetTitle();
            seen.text = box->GetText();
            seen.confirmText = box->findChild<QPushButton*>("m_pBtnConfirm")->text();
            seen.titleShown = box->findChild<QLabel*>("m_pLabelText")->text();
            seen.labelSpace = box->findChild<QLabel*>("m_pLabelSpace")->width();
            answer(box);
        });
    }
    ~HookGuard() { CWarnDialog::SetAnswerHook(nullptr); }
};

void ClickConfirm(CWarnDialog* box) { box->findChild<QPushButton*>("m_pBtnConfirm")->click(); }
void ClickCancel(CWarnDialog* box) { box->findChild<QPushButton*>("m_pBtnCancel")->click(); }
void ClickClose(CWarnDialog* box) { box->findChild<QToolButton*>("m_pBtnClose")->click(); }
void PressEscape(CWarnDialog* box) { QTest::keyClick(box, Qt::Key_Escape); }
void PressEnter(CWarnDialog* box)
{
    box->activateWindow();
    box->findChild<QPushButton*>("m_pBtnConfirm")->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
}
void LeaveOpen(CWarnDialog*) {}

} // namespace

TEST(WarnDialog, PromptWithTitleOnly)
{
    Seen seen;
    HookGuard hook(seen, ClickConfirm);
    EXPECT_TRUE(CWarnDialog::ShowPromptInfo(QStringLiteral("Saved"), nullptr));
    EXPECT_EQ(seen.size, QSize(278, 152));
    EXPECT_FALSE(seen.cancelVisible);
    EXPECT_EQ(seen.title, QStringLiteral("Saved"));
    EXPECT_TRUE(seen.text.isEmpty());
}

TEST(WarnDialog, InquiryWithTextAndItsAnswers)
{
    const struct { void (*answer)(CWarnDialog*); int result; const char* how; } rows[] = {
        {ClickConfirm, 1, "confirm"}, {ClickCancel, 0, "cancel"}, {ClickClose, 0, "close button"},
        {PressEscape, 0, "escape"},   {PressEnter, 1, "enter"},   {LeaveOpen, 0, "left open"},
    };
    for (const auto& row : rows) {
        Seen seen;
        HookGuard hook(seen, row.answer);
        const int result = CWarnDialog::ShowInquiryInfo(QStringLiteral("Pause robot 7?"),
                                                        QStringLiteral("It stops where it is."), nullptr);
        EXPECT_EQ(result, row.result) << row.how;
        EXPECT_EQ(seen.size, QSize(278, 164));
        EXPECT_TRUE(seen.cancelVisible);
        EXPECT_EQ(seen.text, QStringLiteral("It stops where it is."));
        EXPECT_EQ(seen.confirmText, QStringLiteral("Confirm"));
        EXPECT_EQ(seen.labelSpace, 52);
    }
}

TEST(WarnDialog, BoolFormsAndOwnConfirmText)
{
    Seen seen;
    {
        HookGuard hook(seen, ClickCancel);
        EXPECT_FALSE(CWarnDialog::ShowInquiryInfo(QStringLiteral("Exit?"), nullptr));
        EXPECT_FALSE(CWarnDialog::ShowPromptInfo(QStringLiteral("Note"), nullptr));
    }
    {
        HookGuard hook(seen, ClickConfirm);
        EXPECT_EQ(CWarnDialog::ShowInquiryInfo(QStringLiteral("Delete?"), QString(), QStringLiteral("Delete"),
                                               nullptr), 1);
        EXPECT_EQ(seen.confirmText, QStringLiteral("Delete"));
        EXPECT_EQ(seen.size, QSize(278, 152));
    }
}

TEST(WarnDialog, LongTitleIsShortenedToTwoLabelWidths)
{
    Seen seen;
    HookGuard hook(seen, ClickConfirm);
    const QString title = QString(QStringLiteral("a very long question ")).repeated(12);
    CWarnDialog::ShowInquiryInfo(title, QStringLiteral("detail"), nullptr);
    EXPECT_EQ(seen.title, title);
    EXPECT_NE(seen.titleShown, title);
    EXPECT_TRUE(seen.titleShown.endsWith(QChar(0x2026)));
    EXPECT_EQ(seen.labelSpace, 35);
}

TEST(WarnDialog, DragDoesNotStartAtTheEdge)
{
    CWarnDialog box;
    box.SetText(QString());
    box.move(100, 100);
    box.show();
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(0, 20));
    QMouseEvent move(QEvent::MouseMove, QPoint(40, 60), box.mapToGlobal(QPoint(40, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    EXPECT_EQ(box.pos(), QPoint(100, 100));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(0, 20));

    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    const QPoint target = box.mapToGlobal(QPoint(40, 60));
    QMouseEvent move2(QEvent::MouseMove, QPoint(40, 60), target, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move2);
    EXPECT_EQ(box.pos(), target - QPoint(10, 20));
}
