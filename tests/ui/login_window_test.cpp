// The login window as the operator meets it (offscreen): the input checks in their order
// with their messages, a valid attempt recorded before the web service answers and then
// accepted, a refused one left open with the server's text, the history keeping a password
// only when asked to, and the platform choice storing its type.
#include "LoginFixture.h"

#include "Login/DoLogInZorWeb.h"
#include "Login/LoginWindow.h"
#include "Login/PlatformTypeWindow.h"

#include "LoginManage/HistoryData.h"

#include "base/Digest.h"

#include "WaitUntil.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "toolkit/Input/CheckBox.h"

using Qarvel::CLoginWindow;
using Qarvel::CPlatformTypeWindow;

namespace {

// Looks the child up by type and object name. When none matches, the EXPECT records a failure
// carrying the name and nullptr is returned, so callers that go on to use the result depend on the
// widget being there.
template <typename T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, child) << name;
    return child;
}

// The four texts the login form takes, all kept as strings so that empty, blank or non-numeric
// ports can be fed to the checks.
struct LoginInput
{
    QString address;
    QString port;
    QString user;
    QString password;
};

// Writes each field straight into its widget, replacing what it held, so one window can run many
// cases in a row. The two combo boxes get edit text rather than a chosen item, so any text can be
// tried.
void Fill(CLoginWindow& window, const LoginInput& input)
{
    Child<QComboBox>(&window, "m_pComboBoxIP")->setEditText(input.address);
    Child<QLineEdit>(&window, "m_pLineEditPort")->setText(input.port);
    Child<QComboBox>(&window, "m_pComboBoxUserName")->setEditText(input.user);
    Child<QLineEdit>(&window, "m_pLineEditPassword")->setText(input.password);
}

// The text of the window's error label, where a failed check leaves its message.
QString Error(CLoginWindow& window)
{
    return Child<QLabel>(&window, "m_pLabelErrorMsg")->text();
}

// Each test gets its own login folder and a running web site to log in against. They are built in
// declaration order, folder first, before SetUp runs.
class LoginWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A site that did not start would only make every later wait time out, so the test stops
        // here.
        ASSERT_TRUE(site.started);
        // Platform type 2 is set on the shared login manager before any window is built, so each
        // test starts from the same type. The tests later expect 2 to be recorded with a login.
        CLoginManage::Instance().SetPlatformType(2);
    }

    // Input that passes every check and that the site accepts: the loopback address, the site's
    // own web port, user op and password secret.
    LoginInput Valid() const
    {
        return {QStringLiteral("127.0.0.1"), QString::number(site.WebPort()), QStringLiteral("op"),
                QStringLiteral("secret")};
    }

    LoginFolder folder;
    UiSite site;
};

// Only the first failing check is reported. The order shown is: address empty, port empty, user
// empty, password empty, user length, user characters, password characters, address characters,
// port range, address format.
TEST_F(LoginWindowTest, ChecksRunInOrderAndTheFirstFaultIsNamed)
{
    struct Case
    {
        LoginInput input;
        const char* message;
    };
    const QString chinese8 = QString::fromUtf8("操作员操作员操作");   // 8 characters, 24 bytes
    // The user length limit counts bytes. Seventeen ASCII letters and the 8-character, 24-byte
    // name both fail, while the 16-letter user of the port-0 case passes this check and reaches
    // the port one. A blank address counts as empty, and the wholly empty case names only the
    // address.
    const Case cases[] = {
        {{"", "80", "op", "pw"}, "The address of service is empty."},
        {{"   ", "80", "op", "pw"}, "The address of service is empty."},
        {{"", "", "", ""}, "The address of service is empty."},
        {{"1.2.3.4", "", "op", "pw"}, "The Port of service is empty."},
        {{"1.2.3.4", "80", "", "pw"}, "User is empty."},
        {{"1.2.3.4", "80", "op", ""}, "Pwd is empty."},
        {{"1.2.3.4", "80", "abcdefghijklmnopq", "pw"}, "The maximum size of the username is 16 bits."},
        {{"1.2.3.4", "80", chinese8, "pw"}, "The maximum size of the username is 16 bits."},
        {{"1.2.3.4", "80", "o p", "pw"}, "Please Input Invalid Username."},
        {{"1.2.3.4", "80", "op@site", "pw"}, "Please Input Invalid Username."},
        {{"1.2.3.4", "80", "op[1]", "pw"}, "Please Input Invalid Username."},
        {{"1.2.3.4", "80", "op", QString::fromUtf8("密码")}, "The Password is not chinese."},
        {{QString::fromUtf8("地址"), "80", "op", "pw"}, "The IP is not chinese."},
        {{"1.2.3.4", "0", "abcdefghijklmnop", "pw"}, "The port range is 1 to 65535."},
        {{"1.2.3.4", "x80", "op", "pw"}, "The port range is 1 to 65535."},
        {{"1.2.3.4", "65536", "op", "pw"}, "The port range is 1 to 65535."},
        {{"1.2.3", "9999", "op", "pw"}, "The format of service Ip address is Invalid."},
        {{"1.2.3.4.5.6.7.8.9.10.11.12", "80", "op", "pw"}, "The format of service Ip address is Invalid."},
    };
    // One window serves every case, so each Fill overwrites the previous case's input.
    CLoginWindow window;
    // Counts outgoing login requests; no invalid case may emit one.
    QSignalSpy requests(&window, &CLoginWindow::SignalDoLogInZorWeb);
    for (const Case& c : cases) {
        Fill(window, c.input);
        Child<QPushButton>(&window, "m_pBtnLogin")->click();
        // The message must match exactly; the stream names the input of a failing case.
        EXPECT_EQ(QString::fromUtf8(c.message), Error(window))
            << "address '" << c.input.address.toStdString() << "' port '" << c.input.port.toStdString() << "' user '"
            << c.input.user.toStdString() << "'";
        // A refused check never leaves the window busy.
        EXPECT_FALSE(window.IsBusy());
    }
    // None of the invalid inputs sent a request or wrote the login history file.
    EXPECT_EQ(0, requests.count());
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("login.dat"))));
}

// Checks that the port field caps typed input at five characters and that the top port value
// passes the range check.
TEST_F(LoginWindowTest, PortFieldTakesFiveCharactersAndHighPortsPass)
{
    CLoginWindow window;
    QLineEdit* port = Child<QLineEdit>(&window, "m_pLineEditPort");
    EXPECT_EQ(5, port->maxLength());
    port->clear();
    // Six typed digits keep only the first five, so 654321 becomes 65432.
    QTest::keyClicks(port, QStringLiteral("654321"));
    EXPECT_EQ(QStringLiteral("65432"), port->text());
    // 65535 is the highest value of the range 1 to 65535. The malformed three-part address makes
    // the label show which check was reached.
    Fill(window, {QStringLiteral("1.2.3"), QStringLiteral("65535"), QStringLiteral("op"), QStringLiteral("pw")});
    Child<QPushButton>(&window, "m_pBtnLogin")->click();
    // Past the port check: the address check is the next one.
    EXPECT_EQ(QStringLiteral("The format of service Ip address is Invalid."), Error(window));
}

// The attempt is stored and the request is emitted inside the click itself; acceptance comes only
// once the event loop runs.
TEST_F(LoginWindowTest, ValidAttemptIsRecordedBeforeTheAnswerAndAccepted)
{
    CLoginWindow window;
    window.show();
    QSignalSpy requests(&window, &CLoginWindow::SignalDoLogInZorWeb);
    const LoginInput input = Valid();
    // Blanks inside and around the address are removed before it is checked, stored and sent, so "
    // 127. 0.0.1 " becomes 127.0.0.1.
    Fill(window, {QStringLiteral(" 127. 0.0.1 "), input.port, input.user, input.password});
    Child<QPushButton>(&window, "m_pBtnLogin")->click();

    // The answer is queued back to this thread: right after the click the attempt is
    // recorded and the window is busy.
    EXPECT_TRUE(window.IsBusy());
    // While busy, the login button shows this text and the user box is disabled, so a second
    // attempt cannot start.
    EXPECT_EQ(QStringLiteral("On Logining"), Child<QPushButton>(&window, "m_pBtnLogin")->text());
    EXPECT_FALSE(Child<QComboBox>(&window, "m_pComboBoxUserName")->isEnabled());
    // The history file exists before any answer, so it is written during the click.
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("login.dat"))));
    int type = 0;
    std::string address;
    int port = 0;
    std::string user;
    // The stored selection is what the click recorded: type 2 from SetUp, the stripped address,
    // the site's port and the user.
    CLoginManage::Instance().GetSelectedLogin(type, address, port, user);
    EXPECT_EQ(2, type);
    EXPECT_EQ("127.0.0.1", address);
    EXPECT_EQ(site.WebPort(), port);
    EXPECT_EQ("op", user);
    ASSERT_EQ(1, requests.count());
    // Argument 2 of the request signal is the MD5 digest of the password, and argument 3 is the
    // address.
    const QList<QVariant> request = requests.at(0);
    EXPECT_EQ(QString::fromStdString(Base::MD5Encode("secret")), request.at(2).toString())
        << "the digest goes out, never the password";
    EXPECT_EQ(QStringLiteral("127.0.0.1"), request.at(3).toString());

    // Waits up to 15 s for the queued answer to accept the dialog; the error label is printed if
    // it never does.
    ASSERT_TRUE(WaitUntil([&] { return window.result() == QDialog::Accepted; }, 15000)) << Error(window).toStdString();
    // A login result of 0 goes with acceptance. The login manager then holds the server address,
    // the port and the digest rather than the typed password.
    EXPECT_EQ(0, window.LoginResult());
    EXPECT_FALSE(window.IsBusy());
    EXPECT_TRUE(Error(window).isEmpty());
    EXPECT_EQ("127.0.0.1", CLoginManage::Instance().GetServerIP());
    EXPECT_EQ(site.WebPort(), CLoginManage::Instance().GetServerPort());
    EXPECT_EQ(Base::MD5Encode("secret"), CLoginManage::Instance().GetPassword());
    // The simulator's request log must show a web-server request whose name contains Login, within
    // one second.
    EXPECT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "web" && r.strName.find("Login") != std::string::npos; }, 1000));
}

// A wrong password is refused by the site. The window stays open and unaccepted, shows a non-empty
// text, and its button reads Login again.
TEST_F(LoginWindowTest, RefusedLoginStaysOpenWithTheServersTextAndIsStillRemembered)
{
    CLoginWindow window;
    window.show();
    LoginInput input = Valid();
    input.password = QStringLiteral("wrong");
    Fill(window, input);
    Child<QPushButton>(&window, "m_pBtnLogin")->click();
    // Only idleness is awaited, since a refused attempt never sets the accepted result.
    ASSERT_TRUE(WaitUntil([&] { return !window.IsBusy(); }, 15000));
    EXPECT_NE(0, window.LoginResult());
    EXPECT_NE(QDialog::Accepted, window.result());
    EXPECT_FALSE(Error(window).isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QStringLiteral("Login"), Child<QPushButton>(&window, "m_pBtnLogin")->text());

    // A new window (as after a restart) preselects the failed user and address.
    CLoginWindow again;
    // The refused attempt was still recorded, so a window built afterwards reads the address, user
    // and port back.
    EXPECT_EQ(QStringLiteral("127.0.0.1"), Child<QComboBox>(&again, "m_pComboBoxIP")->currentText());
    EXPECT_EQ(QStringLiteral("op"), Child<QComboBox>(&again, "m_pComboBoxUserName")->currentText());
    EXPECT_EQ(QString::number(site.WebPort()), Child<QLineEdit>(&again, "m_pLineEditPort")->text());
}

// For each state of the remember box, a refused login still writes the history. The typed password
// is stored only when the box was ticked; otherwise an empty one is stored.
TEST_F(LoginWindowTest, HistoryKeepsThePasswordOnlyWhenAskedTo)
{
    struct Case
    {
        bool remember;
        const char* user;
        std::string kept;
    };
    // With the box unticked the kept password is empty; ticked, it is the plain typed text wrong.
    const Case cases[] = {{false, "op", ""}, {true, "op", "wrong"}};
    for (const Case& c : cases) {
        CLoginWindow window;
        LoginInput input = Valid();
        input.password = QStringLiteral("wrong");
        Fill(window, input);
        Child<QarvelGUIToolKit::CCheckBox>(&window, "m_pCheckBoxPassword")->setChecked(c.remember);
        Child<QPushButton>(&window, "m_pBtnLogin")->click();
        ASSERT_TRUE(WaitUntil([&] { return !window.IsBusy(); }, 15000));
        // The outputs are preset to values that differ from the expected ones, so a lookup that
        // writes nothing fails the comparisons.
        std::string password = "untouched";
        bool remember = !c.remember;
        bool autoLogin = true;
        bool ecs = true;
        // The lookup key is platform type 2, the user and the address, and the entry must be
        // found.
        ASSERT_TRUE(CHistoryData::Instance().GetUserPassword(2, c.user, "127.0.0.1", password, remember, autoLogin, ecs));
        EXPECT_EQ(c.kept, password);
        EXPECT_EQ(c.remember, remember);

        // A reread of the file shows the same.
        CHistoryData reread;
        // Parses the file on disk into a separate history object, so the in-memory store and the
        // file are shown to agree.
        ReadHistory(folder.File(QStringLiteral("login.dat")), reread);
        password = "untouched";
        ASSERT_TRUE(reread.GetUserPassword(2, c.user, "127.0.0.1", password, remember, autoLogin, ecs));
        EXPECT_EQ(c.kept, password);
    }
}

// A first window logs in with both remember and auto-login ticked. A second window then fills in
// the password from the history and is already busy right after it is built.
TEST_F(LoginWindowTest, RememberedAutoLoginRunsAtOnceAndOnlyOnTheFirstPass)
{
    {
        CLoginWindow window;
        Fill(window, Valid());
        Child<QarvelGUIToolKit::CCheckBox>(&window, "m_pCheckBoxPassword")->setChecked(true);
        Child<QarvelGUIToolKit::CCheckBox>(&window, "m_pCheckBoxAutoLogin")->setChecked(true);
        Child<QPushButton>(&window, "m_pBtnLogin")->click();
        ASSERT_TRUE(WaitUntil([&] { return window.result() == QDialog::Accepted; }, 15000));
    }
    CLoginWindow window;
    // The remembered password comes back as the plain typed text.
    EXPECT_EQ(QStringLiteral("secret"), Child<QLineEdit>(&window, "m_pLineEditPassword")->text());
    EXPECT_TRUE(Child<QarvelGUIToolKit::CCheckBox>(&window, "m_pCheckBoxAutoLogin")->isChecked());
    EXPECT_FALSE(window.AutoLogin());   // the answer comes later
    // Busy right after construction shows that the automatic attempt was started while the window
    // was built.
    EXPECT_TRUE(window.IsBusy());
    ASSERT_TRUE(WaitUntil([&] { return window.result() == QDialog::Accepted; }, 15000));
    // Resetting the result to 0 readies the same window for a second pass, in which nothing new
    // starts.
    window.setResult(0);
    EXPECT_FALSE(window.AutoLogin());
    EXPECT_FALSE(window.IsBusy()) << "a second pass never logs in by itself";
}

// The system box offers types 1, 2, 3 and 5, in that order. Choosing a type selects its item,
// empties the password and sets the port to 80, and the ECS box shows only for type 1.
TEST_F(LoginWindowTest, PlatformTypeChangeEmptiesThePasswordAndShowsEcsOnlyForTamselA)
{
    CLoginWindow window;
    window.show();
    QComboBox* system = Child<QComboBox>(&window, "m_pComboBoxSystem");
    ASSERT_EQ(4, system->count());
    const int types[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(types[i], system->itemData(i).toInt());
    Child<QLineEdit>(&window, "m_pLineEditPassword")->setText(QStringLiteral("pw"));
    // Type 5 is the fourth item, at index 3.
    window.OnSetCurrentPlatformType(5);
    EXPECT_EQ(3, system->currentIndex());
    EXPECT_EQ(5, window.PlatformType());
    EXPECT_TRUE(Child<QLineEdit>(&window, "m_pLineEditPassword")->text().isEmpty());
    EXPECT_EQ(QStringLiteral("80"), Child<QLineEdit>(&window, "m_pLineEditPort")->text());
    // isVisible depends on the window being shown, which is why show() is called first.
    EXPECT_FALSE(Child<QarvelGUIToolKit::CCheckBox>(&window, "m_pCheckBoxECS")->isVisible());
    window.OnSetCurrentPlatformType(1);
    EXPECT_TRUE(Child<QarvelGUIToolKit::CCheckBox>(&window, "m_pCheckBoxECS")->isVisible());
    window.OnSetCurrentPlatformType(4);   // not offered: nothing changes
    // Index 0 remains from the change to type 1, so an unoffered type leaves the last choice in
    // place.
    EXPECT_EQ(0, system->currentIndex());
}

// Command-line options fill the address, port, user and platform type; none sets the password, and
// its field stays empty.
TEST_F(LoginWindowTest, CommandLineFillsTheWindowInButNeverThePassword)
{
    const QStringList arguments = {QStringLiteral("Qarvel"), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                                   QStringLiteral("--port"), QStringLiteral("8090"), QStringLiteral("--user"),
                                   QStringLiteral("op"), QStringLiteral("--platform-type"), QStringLiteral("3")};
    // Turns the argument list into a prefill record, with the port and type as numbers.
    const Qarvel::CLoginPrefill prefill = Qarvel::ParseLoginPrefill(arguments);
    EXPECT_EQ(3, prefill.platformType);
    EXPECT_EQ(8090, prefill.port);
    CLoginWindow window;
    // Copies the record into the widgets and the window's platform type.
    window.ApplyPrefill(prefill);
    EXPECT_EQ(QStringLiteral("127.0.0.1"), Child<QComboBox>(&window, "m_pComboBoxIP")->currentText());
    EXPECT_EQ(QStringLiteral("8090"), Child<QLineEdit>(&window, "m_pLineEditPort")->text());
    EXPECT_EQ(QStringLiteral("op"), Child<QComboBox>(&window, "m_pComboBoxUserName")->currentText());
    EXPECT_TRUE(Child<QLineEdit>(&window, "m_pLineEditPassword")->text().isEmpty());
    EXPECT_EQ(3, window.PlatformType());
    // A picture of the filled-in window for the eye (build folder).
    window.show();
    QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/login-window-filled.png")));
    // Type 4, which is not among the offered types, and port 70000, which is past 65535, both give
    // 0.
    EXPECT_EQ(0, Qarvel::ParseLoginPrefill({QStringLiteral("--platform-type"), QStringLiteral("4")}).platformType);
    EXPECT_EQ(0, Qarvel::ParseLoginPrefill({QStringLiteral("--port"), QStringLiteral("70000")}).port);
}

// The worker is called directly, without a thread in between, so its answer is already in the spy
// when the call returns.
TEST_F(LoginWindowTest, WorkerAnswersWithTheRequestedAddressAndTheLeadingPortNumber)
{
    // Registered so that the spy can record signal arguments of this type.
    qRegisterMetaType<RabbitmqInfoDef>("RabbitmqInfoDef");
    Qarvel::CDoLogInZorWeb worker;
    QSignalSpy answers(&worker, &Qarvel::CDoLogInZorWeb::SignalReturnResult);
    // The port text has letters after its digits. The answer still names the site's port, taken
    // from the leading number.
    worker.OnSlotDoLogInZorWeb(false, QStringLiteral("op"), QString::fromStdString(Base::MD5Encode("wrong")),
                               QStringLiteral("127.0.0.1"), QString::number(site.WebPort()) + QStringLiteral("abc"));
    ASSERT_EQ(1, answers.count());
    // The answer arguments are a nonzero result for the refusal, then the requested address, then
    // the parsed port.
    EXPECT_NE(0, answers.at(0).at(0).toInt());
    EXPECT_EQ(QStringLiteral("127.0.0.1"), answers.at(0).at(1).toString());
    EXPECT_EQ(site.WebPort(), answers.at(0).at(2).toInt());
    // Text that does not start with a digit yields 0.
    EXPECT_EQ(0, Qarvel::LeadingNumber(QStringLiteral("x12")));
}

// For every tile, a single click leaves the type at 1 and the window open. Only a double click
// accepts the window and stores the tile's type, both in the login manager and at once in the
// history file.
TEST(PlatformTypeWindow, DoubleClickStoresTheTilesTypeAndSingleClickDoesNothing)
{
    LoginFolder folder;
    struct Case
    {
        const char* tile;
        int type;
    };
    const Case cases[] = {{"m_pBtnTamselA", 1}, {"m_pBtnZORB", 2}, {"m_pBtnZORC", 3}, {"m_pBtnZORD", 5}};
    for (const Case& c : cases) {
        // Resetting to 0 before each tile makes sure the stored type comes from this double click.
        CLoginManage::Instance().SetPlatformType(0);
        CPlatformTypeWindow window;
        window.show();
        QWidget* tile = Child<QWidget>(&window, c.tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        // The single click chose nothing, even on tiles of other types.
        EXPECT_EQ(1, window.GetPlatformType());
        EXPECT_TRUE(window.isVisible());
        QTest::mouseDClick(tile, Qt::LeftButton);
        EXPECT_EQ(QDialog::Accepted, window.result()) << c.tile;
        EXPECT_EQ(c.type, window.GetPlatformType());
        EXPECT_EQ(c.type, CLoginManage::Instance().GetPlatformType());
        CHistoryData reread;
        ReadHistory(folder.File(QStringLiteral("login.dat")), reread);
        EXPECT_EQ(c.type, reread.GetPlatformType()) << "written at once";
    }
    // The close button rejects the window.
    CPlatformTypeWindow closed;
    closed.show();
    Child<QPushButton>(&closed, "m_pBtnClose")->click();
    EXPECT_EQ(QDialog::Rejected, closed.result());
}

} // namespace
