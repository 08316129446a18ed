/*
 * Tests CWarnDialog's static prompt and question boxes without anyone answering them.
 * SetAnswerHook installs a function that is called with each box the statics show. Here it records
 * the box's size, texts and named child widgets into a Seen, then answers with a click or a key.
 * HookGuard removes the hook at scope exit, so a later box never reaches a lambda that refers to a
 * destroyed Seen. The fit test sets and clears its hook by hand. The last test drags a box shown
 * directly.
 */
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
    // Width of m_pLabelSpace, the indent beside the title.
    int labelSpace = 0;
};

// Installs a hook that records the box and then answers it with `answer`.
class HookGuard
{
public:
    HookGuard(Seen& seen, std::function<void(CWarnDialog*)> answer)
    {
        // `seen` is captured by reference and must outlive the guard; `answer` is copied into the
        // lambda.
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
    // The window is activated and the confirm button focused, so Return reaches that button.
    box->activateWindow();
    box->findChild<QPushButton*>("m_pBtnConfirm")->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
}
// Answers nothing; the table expects 0 for a box left open.
void LeaveOpen(CWarnDialog*) {}

} // namespace

TEST(WarnDialog, PromptWithTitleOnly)
{
    Seen seen;
    HookGuard hook(seen, ClickConfirm);
    EXPECT_TRUE(CWarnDialog::ShowPromptInfo(QStringLiteral("Saved"), nullptr));
    // A prompt with a title only is 278 x 152, and it has no cancel button.
    EXPECT_EQ(seen.size, QSize(278, 152));
    EXPECT_FALSE(seen.cancelVisible);
    EXPECT_EQ(seen.title, QStringLiteral("Saved"));
    EXPECT_TRUE(seen.text.isEmpty());
}

TEST(WarnDialog, InquiryWithTextAndItsAnswers)
{
    // Confirm and Enter give 1; cancel, close, Escape and an unanswered box give 0.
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
        // A short title gets the 52 px indent.
        EXPECT_EQ(seen.labelSpace, 52);
    }
}

TEST(WarnDialog, BoolFormsAndOwnConfirmText)
{
    Seen seen;
    {
        HookGuard hook(seen, ClickCancel);
        // Used as bool, a cancelled question and a cancelled prompt both give false.
        EXPECT_FALSE(CWarnDialog::ShowInquiryInfo(QStringLiteral("Exit?"), nullptr));
        EXPECT_FALSE(CWarnDialog::ShowPromptInfo(QStringLiteral("Note"), nullptr));
    }
    {
        HookGuard hook(seen, ClickConfirm);
        // The four-argument form sets the confirm button's text; the text is empty, so the box
        // keeps the title-only height of 152.
        EXPECT_EQ(CWarnDialog::ShowInquiryInfo(QStringLiteral("Delete?"), QString(), QStringLiteral("Delete"),
                                               nullptr), 1);
        EXPECT_EQ(seen.confirmText, QStringLiteral("Delete"));
        EXPECT_EQ(seen.size, QSize(278, 152));
    }
}

TEST(WarnDialog, LongTitleWrapsWholeWithTheWiderIndent)
{
    Seen seen;
    HookGuard hook(seen, ClickConfirm);
    // 21 characters repeated 12 times make a 252-character title.
    const QString title = QString(QStringLiteral("a very long question ")).repeated(12);
    CWarnDialog::ShowInquiryInfo(title, QStringLiteral("detail"), nullptr);
    EXPECT_EQ(seen.title, title);
    // The title is wrapped, not cut short: the label shows all of it.
    EXPECT_EQ(seen.titleShown, title);
    // The long title gets the narrower 35 px indent, keeps the 278 px width, and the box grows
    // taller than 164.
    EXPECT_EQ(seen.labelSpace, 35);
    EXPECT_EQ(seen.size.width(), 278);
    EXPECT_GT(seen.size.height(), 164);
}

// The height the label's text takes when laid out at the label's width, against the
// label's height; and the label must end above the buttons.
TEST(WarnDialog, LongTitlesAndTextsFitTheirLabels)
{
    const QString sentence = QStringLiteral("The save path of the record file is not set, please set up the path first. ");
    const QString texts[] = {
        sentence,
        sentence.repeated(6),
        QString::fromUtf8("未设定录制文件的保存路径，请先设定路径。").repeated(5),
        QStringLiteral("Line one\nLine two\nLine three\nLine four"),
    };
    struct Form { const char* name; bool prompt; bool asText; };
    const Form forms[] = {{"prompt, title only", true, false}, {"prompt with text", true, true},
                          {"question, title only", false, false}, {"question with text", false, true}};
    for (const Form& form : forms) {
        for (const QString& text : texts) {
            SCOPED_TRACE(std::string(form.name) + ": " + text.toStdString());
            QStringList faults;
            // For each visible label, lays out its text at the label's contents width with word
            // wrap and practically no height limit, then checks that the result fits the contents
            // height and that the label ends above the confirm button.
            CWarnDialog::SetAnswerHook([&](CWarnDialog* box) {
                auto* confirm = box->findChild<QPushButton*>("m_pBtnConfirm");
                for (const char* name : {"m_pLabelText", "m_pLabel"}) {
                    auto* label = box->findChild<QLabel*>(name);
                    if (!label->isVisible())
                        continue;
                    const QRect laid = label->fontMetrics().boundingRect(
                        QRect(0, 0, label->contentsRect().width(), 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                        label->text());
                    if (laid.height() > label->contentsRect().height())
                        faults << QStringLiteral("%1 needs %2 px, has %3").arg(name).arg(laid.height())
                                      .arg(label->contentsRect().height());
                    // The label's bottom and the confirm button's top are both mapped into the
                    // box, so they can be compared.
                    if (label->mapTo(box, QPoint(0, label->height())).y() > confirm->mapTo(box, QPoint(0, 0)).y())
                        faults << QStringLiteral("%1 reaches the buttons").arg(name);
                }
                if (box->findChild<QLabel*>("m_pLabelText")->text() != box->GetTitle() ||
                    (!box->GetText().isEmpty() && box->GetText() != text))
                    faults << QStringLiteral("the text is not shown whole");
                // Accepting closes the box, so the static call below returns.
                box->accept();
            });
            // With asText the sample goes below the fixed title "Note"; otherwise the sample
            // itself is the title, with no text.
            const QString title = form.asText ? QStringLiteral("Note") : text;
            const QString body = form.asText ? text : QString();
            if (form.prompt)
                CWarnDialog::ShowPromptInfo(title, body, nullptr);
            else
                CWarnDialog::ShowInquiryInfo(title, body, nullptr);
            // Cleared by hand, since no HookGuard holds this hook.
            CWarnDialog::SetAnswerHook(nullptr);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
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
    // A press at x = 0, on the edge, starts no drag, so the move leaves the box in place.
    EXPECT_EQ(box.pos(), QPoint(100, 100));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(0, 20));

    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    const QPoint target = box.mapToGlobal(QPoint(40, 60));
    QMouseEvent move2(QEvent::MouseMove, QPoint(40, 60), target, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move2);
    // A press at (10, 20) inside the box starts a drag, and the box moves so that this point lands
    // on the target: pos = target - (10, 20).
    EXPECT_EQ(box.pos(), target - QPoint(10, 20));
}
