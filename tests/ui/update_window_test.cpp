// The self-update window against the simulator's update folder: progress per file, the
// lists renamed and the updater started with "command" once every file arrived; a missing
// file stops the rest; a refused name is never written; a file whose MD5 differs from the
// list does not count; a slow but steady file arrives; closing the window during a
// transfer that never answers does not freeze it.
#include "UiSite.h"

#include "Update/UpdateWindow.h"

#include "LoginManage/LoginManage.h"
#include "SiteSimulator.h"

#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTextEdit>

using Qarvel::CUpdateWindow;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        ASSERT_TRUE(program.isValid());
        CLoginManage::Instance().SetServerIP("127.0.0.1");
        CLoginManage::Instance().SetServerPort(site.WebPort());
        QFile updater(Folder() + QStringLiteral("Update"));
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    }

    CSimFileService& Files() { return site.sim->Web().Files(); }
    QString Folder() const { return program.path() + QStringLiteral("/"); }

    void Offer(const std::string& name, const std::string& bytes)
    {
        Files().PutFile(name, bytes);
        Files().SetListed(name);
    }
    void Notes(const QStringList& lines)
    {
        QByteArray text;
        for (const QString& line : lines)
            text += QTextCodec::codecForName("GBK")->fromUnicode(line) + "\r\n";
        Files().PutFile("UpdateInfo.txt", text.toStdString());
    }

    // The window with a starter that only records what it was asked to start.
    std::unique_ptr<CUpdateWindow> Window()
    {
        auto window = std::make_unique<CUpdateWindow>(nullptr, program.path());
        window->SetUpdaterStarter([this](const QString& path, const QStringList& arguments) {
            started << path << arguments;
            return true;
        });
        return window;
    }

    UiSite site;
    QTemporaryDir program;
    QStringList started;
};

} // namespace

TEST_F(UpdateWindowTest, FetchesEveryFileShowsEachStepAndStartsTheUpdater)
{
    Offer("a.txt", "first");
    Offer("b.txt", "second");
    Offer("c.txt", "third");
    Offer("plugins/styles/x.so", std::string("\x7f" "ELF\0\1", 6));
    Notes({QString::fromUtf8("修复地图显示"), QStringLiteral("<b>not bold</b> & more")});

    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    ASSERT_EQ(2, window->Notes().size());
    EXPECT_EQ(QString::fromUtf8("修复地图显示"), window->Notes().at(0));
    const QString html = CUpdateWindow::NotesHtml(window->Notes());
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; more"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(window->findChild<QTextEdit*>(QStringLiteral("m_pTextEdit"))->toPlainText().contains(QStringLiteral("<b>not bold</b>")));

    QSignalSpy progress(window.get(), &CUpdateWindow::SignalUpdateProgress);
    ASSERT_TRUE(window->StartUpdate());
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    QList<int> percentages;
    for (const QList<QVariant>& report : progress)
        percentages << report.at(0).toInt();
    EXPECT_EQ((QList<int>{25, 50, 75, 100}), percentages);
    EXPECT_EQ(QStringLiteral("100%"), window->findChild<QLabel*>(QStringLiteral("m_pLabelRatio"))->text());
    EXPECT_EQ((QStringList{Folder() + QStringLiteral("Update"), QStringLiteral("command")}), started);
    EXPECT_EQ(QByteArray::fromStdString(Files().FileListText()), ReadAll(Folder() + QStringLiteral("filelist.update")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("filelistTemp.update")));
    EXPECT_EQ(QByteArray("second"), ReadAll(Folder() + QStringLiteral("Temp/b.txt")));
    EXPECT_EQ(QByteArray("\x7f" "ELF\0\1", 6), ReadAll(Folder() + QStringLiteral("Temp/plugins/styles/x.so")));

    // The next start finds nothing to fetch.
    auto next = Window();
    EXPECT_FALSE(next->IsNeedUpdate());
}

TEST_F(UpdateWindowTest, ThreeFilesReportThirds)
{
    Offer("a.txt", "1");
    Offer("b.txt", "2");
    Offer("c.txt", "3");
    Notes({QStringLiteral("three")});
    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    QSignalSpy progress(window.get(), &CUpdateWindow::SignalUpdateProgress);
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    QList<int> percentages;
    for (const QList<QVariant>& report : progress)
        percentages << report.at(0).toInt();
    EXPECT_EQ((QList<int>{33, 66, 100}), percentages);
}

TEST_F(UpdateWindowTest, MissingFileStopsTheRestAndKeepsTheInstalledList)
{
    Offer("a.txt", "1");
    Files().SetListed("b.txt", "0cc175b9c0f1b6a831c399e269772661");   // listed, not served
    Offer("c.txt", "3");
    Offer("d.txt", "4");
    Notes({QStringLiteral("four")});
    QFile installed(Folder() + QStringLiteral("filelist.update"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write("<FileList></FileList>");
    installed.close();

    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    QSignalSpy progress(window.get(), &CUpdateWindow::SignalUpdateProgress);
    window->StartUpdate();
    QLabel* tip = window->findChild<QLabel*>(QStringLiteral("m_pLabelTip"));
    ASSERT_TRUE(WaitUntil([&] { return tip->text() == QStringLiteral("download failed, please check Network"); }, 20000));
    QTest::qWait(300);
    QList<int> percentages;
    for (const QList<QVariant>& report : progress)
        percentages << report.at(0).toInt();
    EXPECT_EQ((QList<int>{25, 50}), percentages);
    EXPECT_TRUE(window->Failed());
    EXPECT_NE(QDialog::Accepted, window->result());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/c.txt")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/d.txt")));
    EXPECT_EQ(QByteArray("<FileList></FileList>"), ReadAll(Folder() + QStringLiteral("filelist.update")));
}

TEST_F(UpdateWindowTest, FileWhoseMd5DiffersFromTheListDoesNotCount)
{
    Files().PutFile("a.txt", "tampered");
    Files().SetListed("a.txt", "900150983cd24fb0d6963f7d28e17f72");   // MD5 of "abc"
    Notes({QStringLiteral("one")});
    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->Failed(); }, 20000));
    QTest::qWait(100);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("filelist.update")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/a.txt")));
}

TEST_F(UpdateWindowTest, NameLeavingTheProgramFolderIsNeverFetched)
{
    Offer("../escaped.txt", "outside");
    Offer("/etc/absolute.txt", "outside");
    Offer("good.txt", "inside");
    Notes({QStringLiteral("names")});
    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ(QByteArray("inside"), ReadAll(Folder() + QStringLiteral("Temp/good.txt")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("/../escaped.txt")));
    EXPECT_TRUE(site.sim->RequestLog().Snapshot().size() > 0);
    for (const SimRequest& request : site.sim->RequestLog().Snapshot())
        EXPECT_EQ(std::string::npos, request.strDetail.find("escaped")) << request.strName;
}

TEST_F(UpdateWindowTest, NothingOfferedWhenFilesMatchOrNotesAreMissing)
{
    Offer("a.txt", "same");
    // No notes on the server: no update without its notes.
    {
        auto window = Window();
        EXPECT_FALSE(window->IsNeedUpdate());
    }
    // The installed list equals the server's: nothing differs.
    Notes({QStringLiteral("n")});
    QFile installed(Folder() + QStringLiteral("filelist.update"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write(QByteArray::fromStdString(Files().FileListText()));
    installed.close();
    auto window = Window();
    EXPECT_FALSE(window->IsNeedUpdate());
}

TEST_F(UpdateWindowTest, NotesThatAreAnErrorPageLeaveTheListEmptyAndTheUpdateGoesOn)
{
    Offer("a.txt", "1");
    Files().PutFile("UpdateInfo.txt", "line one\r\nline two\r\n<h1>HTTP Status 404 - not found</h1>\r\n");
    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    EXPECT_TRUE(window->Notes().isEmpty());
    window->StartUpdate();
    EXPECT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
}

TEST_F(UpdateWindowTest, SlowButSteadyFileArrivesTheLimitIsOnSilence)
{
    Offer("slow.bin", std::string(4000, 'x'));
    Files().SetDribble("slow.bin", 6, 300);   // about 1.8 s in all, never 1 s silent
    Notes({QStringLiteral("slow")});
    auto window = Window();
    window->SetIdleLimit(1000);
    ASSERT_TRUE(window->IsNeedUpdate());
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted || window->Failed(); }, 30000));
    EXPECT_EQ(QDialog::Accepted, window->result());
    EXPECT_EQ(4000, ReadAll(Folder() + QStringLiteral("Temp/slow.bin")).size());
}

TEST_F(UpdateWindowTest, ClosingDuringASilentTransferDoesNotWaitForIt)
{
    Offer("held.bin", "never sent");
    Files().SetSilent("held.bin", true);
    Notes({QStringLiteral("held")});
    auto window = Window();
    window->SetIdleLimit(120000);
    ASSERT_TRUE(window->IsNeedUpdate());
    window->StartUpdate();
    ASSERT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strDetail.find("held.bin") != std::string::npos; }, 10000));
    QElapsedTimer closing;
    closing.start();
    window.reset();
    EXPECT_LT(closing.elapsed(), 30000);   // far below the idle limit it would wait for
    EXPECT_TRUE(started.isEmpty());
    site.sim->Web().Files().Release();
}

TEST_F(UpdateWindowTest, ManyFilesEndAndFailByTheTransfersNotByThePercentage)
{
    // 150 files: neighbouring files share a percentage (3 and 4 of 150 both give 2 %).
    for (int i = 0; i < 150; ++i)
        Offer(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QLatin1Char('0')).toStdString(), std::to_string(i));
    Notes({QStringLiteral("many")});
    {
        auto window = Window();
        ASSERT_TRUE(window->IsNeedUpdate());
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 60000));
        EXPECT_EQ(2, started.size());
    }
    // Again, with the fourth file gone: its failure shares 2 % with the third file's success.
    QFile::remove(Folder() + QStringLiteral("filelist.update"));
    started.clear();
    Files().RemoveFile("many/f003.txt");
    auto window = Window();
    ASSERT_TRUE(window->IsNeedUpdate());
    window->StartUpdate();
    QLabel* tip = window->findChild<QLabel*>(QStringLiteral("m_pLabelTip"));
    ASSERT_TRUE(WaitUntil([&] { return tip->text() == QStringLiteral("download failed, please check Network"); }, 20000));
    EXPECT_EQ(QStringLiteral("2%"), window->findChild<QLabel*>(QStringLiteral("m_pLabelRatio"))->text());
    EXPECT_TRUE(started.isEmpty());
}
