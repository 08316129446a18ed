// The prompt and question boxes with the client's look and translations: every long text the
// client has, in each of its languages, is shown whole in each kind of box (as the title
// line of a prompt and as the text of a question), and the map bar's "Map Record" without a
// recording folder says why in full.
#include "MapLibRecorder.h"
#include "ShippedLook.h"
#include "ShippedTranslations.h"
#include "TextFit.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "BasicParamManage/ParamSetupInfo.h"
#include "About/AboutWindow.h"
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "MainWindow/MenuWidget.h"
#include "MainWindow/Title/MapTitle/MapPopups.h"
#include "Setup/ParamSetup.h"

#include "toolkit/Dialog/WarnDialog.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using QarvelGUIToolKit::CWarnDialog;
using namespace shipped_translations;

namespace {

const char* const kLanguages[] = {"zh_cn", "zh_tw", "en"};

// What is wrong with the box on screen: a text not shown whole, a label cut, text lying over
// the buttons, or buttons not of their own size.
QStringList Faults(CWarnDialog* box, const QString& title, const QString& text)
{
    QStringList faults = text_fit::CutTexts(box);
    auto* titleLine = box->findChild<QLabel*>(QStringLiteral("m_pLabelText"));
    auto* textLine = box->findChild<QLabel*>(QStringLiteral("m_pLabel"));
    auto* confirm = box->findChild<QPushButton*>(QStringLiteral("m_pBtnConfirm"));
    if (!titleLine || !textLine || !confirm)
        return {QStringLiteral("the box's form has changed")};
    if (titleLine->text() != title)
        faults << QStringLiteral("the title line shows \"%1\"").arg(titleLine->text());
    if (!text.isEmpty() && textLine->text() != text)
        faults << QStringLiteral("the text shows \"%1\"").arg(textLine->text());
    const int buttonsTop = confirm->mapTo(box, QPoint(0, 0)).y();
    for (QLabel* label : {titleLine, textLine})
        if (label->isVisible() && label->mapTo(box, QPoint(0, label->height())).y() > buttonsTop)
            faults << QStringLiteral("%1 reaches below the buttons' top").arg(label->objectName());
    // The box is no narrower than the form asks, its buttons keep their sizes.
    if (box->width() < 278)
        faults << QStringLiteral("the box is %1 px wide").arg(box->width());
    if (confirm->size() != QSize(86, 24))
        faults << QStringLiteral("Confirm is %1 x %2").arg(confirm->width()).arg(confirm->height());
    if (auto* close = box->findChild<QToolButton*>(QStringLiteral("m_pBtnClose")); close && close->size() != QSize(32, 32))
        faults << QStringLiteral("the close button is %1 x %2").arg(close->width()).arg(close->height());
    return faults;
}

// Shows the text in a prompt (as its title line) and in a question (as its text under a
// short title) through the boxes' entry points, asked by the parent; the faults of each, by form.
QStringList ShowInBoth(const QString& longText, QWidget* parent = nullptr)
{
    QStringList faults;
    const auto check = [&faults](const char* form, const QString& title, const QString& text) {
        return [&faults, form, title, text](CWarnDialog* box) {
            for (const QString& fault : Faults(box, title, text))
                faults << QStringLiteral("%1: %2").arg(QLatin1String(form), fault);
            box->accept();
        };
    };
    CWarnDialog::SetAnswerHook(check("prompt", longText, QString()));
    CWarnDialog::ShowPromptInfo(longText, QString(), parent);
    CWarnDialog::SetAnswerHook(check("question", QStringLiteral("Confirm?"), longText));
    CWarnDialog::ShowInquiryInfo(QStringLiteral("Confirm?"), longText, parent);
    CWarnDialog::SetAnswerHook(check("question title", longText, QString()));
    CWarnDialog::ShowInquiryInfo(longText, parent);
    CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
    return faults;
}

// Every text of the client's and the toolkit's sources that does not fit one line of a box,
// as the language shows it.
QStringList LongTexts(const QString& language)
{
    const QDir sources(QStringLiteral(QARVEL_TRANSLATION_SOURCES));
    const QFontMetrics metrics(QApplication::font());
    QStringList texts;
    for (const char* component : {"Qarvel", "QarvelGUIToolKit"}) {
        const QString file = QStringLiteral("%1_%2.ts").arg(QLatin1String(component), language == "en" ? "zh_cn" : language);
        for (const Message& m : ReadTs(sources.filePath(file))) {
            if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                continue;
            const QString shown =
                QCoreApplication::translate(m.context.toUtf8().constData(), m.source.toUtf8().constData());
            if (metrics.horizontalAdvance(shown) > 180 && !texts.contains(shown))
                texts << shown;
        }
    }
    return texts;
}

} // namespace

TEST(PromptBoxes, LongTextsOfTheClientShowWholeInEachLanguage)
{
    ShippedLook look;
    ASSERT_TRUE(look.skinLoaded && look.styleLoaded);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const QStringList files = ClientFiles(QString::fromLatin1(language));
        ASSERT_EQ(2, files.size());
        InstalledTranslators translators(files);
        const QStringList texts = LongTexts(QString::fromLatin1(language));
        EXPECT_GT(texts.size(), 20);
        QStringList faults;
        for (const QString& text : texts)
            for (const QString& fault : ShowInBoth(text))
                faults << fault;
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, the first: "
                                      << faults.mid(0, 8).join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PromptBoxes, TextsBeyondTheProgramsShowWhole)
{
    ShippedLook look;
    const QString word = QStringLiteral("/very/long/recording/folder/without/any/blank/").repeated(4);
    const QStringList texts = {
        QStringLiteral("The robot could not be reached. ").repeated(12),
        QString::fromUtf8("机器人无法连接，请检查网络后重试。").repeated(10),
        QStringLiteral("First line\nSecond line\nThird line\nFourth line"),
        word,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QStringList faults = ShowInBoth(text);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// A box is a child of the window that asks; that window's style rules for its own labels and
// buttons must not reach into the box.
TEST(PromptBoxes, KeepTheirMeasuresInsideTheWindowsThatAsk)
{
    ShippedLook look;
    MapLibRecorder lib;
    const QString text = QStringLiteral("The save path Of the record file is not setted, Please set up the path first.");
    const std::pair<const char*, std::function<QWidget*(QWidget*)>> askers[] = {
        {"map options", [](QWidget* w) { return new Qarvel::CMapOptionWidget(w); }},
        {"settings", [](QWidget* w) { return new Qarvel::CParamSetup(w); }},
        {"menu", [](QWidget* w) { return new Qarvel::CMenuWidget(w); }},
        {"about", [](QWidget* w) { return new Qarvel::CAboutWindow(w); }},
        {"control tab", [](QWidget* w) { return new Qarvel::CControlCenterWidget(w); }},
        {"operate pages", [](QWidget* w) { return new Qarvel::CControlOperateWidget(w); }},
    };
    for (const auto& asker : askers) {
        SCOPED_TRACE(asker.first);
        QWidget window;
        QWidget* parent = asker.second(&window);
        const QStringList faults = ShowInBoth(text, parent);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PromptBoxes, MapRecordWithoutAFolderSaysWhyInFull)
{
    ShippedLook look;
    MapLibRecorder lib;
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    const std::string folder = setup.strVedioSavePath;
    setup.strVedioSavePath.clear();
    CXmlParamOperate::Instance().SetParamSetup(setup);
    const QString shots = QStringLiteral(QARVEL_SCREENSHOT_DIR "/prompt-boxes");
    QDir().mkpath(shots);

    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        InstalledTranslators translators(ClientFiles(QString::fromLatin1(language)));
        const QString expected = QCoreApplication::translate(
            "Qarvel::CMapOptionWidget", "The save path Of the record file is not setted, Please set up the path first.");
        QWidget window;
        Qarvel::CMapOptionWidget popup(&window);
        QStringList asked;
        QStringList faults;
        CWarnDialog::SetAnswerHook([&](CWarnDialog* box) {
            asked << box->GetTitle();
            faults << Faults(box, expected, QString());
            box->grab().save(QStringLiteral("%1/map-record-%2.png").arg(shots, QLatin1String(language)));
            box->accept();
        });
        popup.findChild<QPushButton*>(QStringLiteral("m_pBtnMapRecord"))->click();
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        EXPECT_EQ(QStringList{expected}, asked);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    setup.strVedioSavePath = folder;
    CXmlParamOperate::Instance().SetParamSetup(setup);
}
