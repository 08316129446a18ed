// The login window and the screen lock waiting for a password (offscreen, with the client's
// skin, style and style sheets): the caret blinking in the password field repaints the
// caret's neighbourhood only, never a whole panel again for its shadow; and the windows with
// a shadow still cast it (their pictures, composed on a grey desktop, are kept in
// build/screenshots/shadows/).
#include "Lock/AutoLockMrg.h"
#include "Login/LoginWindow.h"
#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"

#include "toolkit/Dialog/BaseDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include "ShippedLook.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Notes every paint event of a window's widgets while it is on.
class CPaintLog : public QObject
{
public:
    explicit CPaintLog(QWidget* window, QWidget* field) : m_field(field)
    {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    void Start()
    {
        on = true;
        fieldPaints = 0;
        largest = QRect();
        largestName.clear();
    }

    bool on = false;
    int fieldPaints = 0;
    QRect largest;   // the bounding rectangle of the largest painted region
    QString largestName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        fieldPaints += watched == m_field ? 1 : 0;
        const QRect painted = static_cast<QPaintEvent*>(event)->region().boundingRect();
        if (on && painted.width() * painted.height() > largest.width() * largest.height()) {
            largest = painted;
            largestName = watched->objectName();
        }
        return false;
    }

private:
    QWidget* m_field;
};

// The caret blinks quickly while the test runs.
class CQuickCaret
{
public:
    CQuickCaret() : m_flash(QApplication::cursorFlashTime()) { QApplication::setCursorFlashTime(200); }
    ~CQuickCaret() { QApplication::setCursorFlashTime(m_flash); }

private:
    int m_flash;
};

struct WaitingWindow
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const WaitingWindow kWaitingWindows[] = {
    {"login window", [] { return std::make_unique<Qarvel::CLoginWindow>(nullptr); }},
    {"screen lock", [] { return std::make_unique<Qarvel::CLockWindow>(nullptr); }},
};

// The window as a desktop with a compositor shows it: its picture over a grey ground.
QImage OnDesktop(QWidget& window)
{
    const QImage picture = window.grab().toImage();
    QImage desktop(picture.size(), QImage::Format_RGB32);
    desktop.fill(QColor(200, 203, 208));
    QPainter(&desktop).drawImage(0, 0, picture);
    return desktop;
}

} // namespace

TEST(PasswordCaret, BlinkingRepaintsTheCaretOnlyNotTheShadowedPanel)
{
    ShippedLook look;
    ASSERT_TRUE(look.skinLoaded && look.styleLoaded) << "the skin or the style was not loaded";
    CQuickCaret quick;
    for (const WaitingWindow& kind : kWaitingWindows) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> window = kind.make();
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"));
        ASSERT_NE(field, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus(Qt::OtherFocusReason);
        CPaintLog log(window.get(), field);
        // Shown, focused and blinking before the watch starts.
        ASSERT_TRUE(WaitUntil([&] { return field->hasFocus() && log.fieldPaints >= 3; }, 30000))
            << "the caret does not blink";
        log.Start();
        ASSERT_TRUE(WaitUntil([&] { return log.fieldPaints >= 6; }, 30000)) << "the caret does not blink";
        EXPECT_LE(log.largest.width(), field->width())
            << qPrintable(log.largestName) << " repainted " << log.largest.width() << " x " << log.largest.height()
            << " for a blink of the caret";
        EXPECT_LE(log.largest.height(), field->height())
            << qPrintable(log.largestName) << " repainted " << log.largest.width() << " x " << log.largest.height()
            << " for a blink of the caret";
    }
}

TEST(PasswordCaret, WindowsKeepTheirShadows)
{
    ShippedLook look;
    ASSERT_TRUE(look.skinLoaded && look.styleLoaded);
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/shadows");
    QDir().mkpath(folder);
    struct Shadowed
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        // A point of the window that only the shadow covers.
        std::function<QPoint(const QWidget&)> shadowOnly;
    };
    const Shadowed windows[] = {
        {"login-window", [] { return std::make_unique<Qarvel::CLoginWindow>(nullptr); },
         [](const QWidget&) { return QPoint(0, 0); }},
        {"screen-lock", [] { return std::make_unique<Qarvel::CLockWindow>(nullptr); },
         [](const QWidget& w) { return QPoint(w.width() / 2, w.height() - 2); }},
        {"question-box",
         [] {
             auto box = std::make_unique<QarvelGUIToolKit::CWarnDialog>(nullptr);
             box->SetTitle(QStringLiteral("Are you sure close the client?"));
             return box;
         },
         [](const QWidget& w) { return QPoint(w.width() / 2, w.height() - 2); }},
        {"base-dialog",
         [] {
             auto dialog = std::make_unique<QarvelGUIToolKit::CBaseDialog>(nullptr);
             dialog->SetTitle(QStringLiteral("Settings"));
             dialog->resize(443, 318);
             return dialog;
         },
         [](const QWidget& w) { return QPoint(w.width() / 2, w.height() - 2); }},
        {"charging-pile-details",
         [] { return std::make_unique<Qarvel::CChargingPileDetailsWidget>(QString(), nullptr); },
         [](const QWidget& w) { return QPoint(w.width() / 2, w.height() - 5); }},
    };
    for (const Shadowed& kind : windows) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> window = kind.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        OnDesktop(*window).save(folder + QLatin1Char('/') + QLatin1String(kind.name) + QStringLiteral(".png"));
        const QPoint at = kind.shadowOnly(*window);
        EXPECT_GT(qAlpha(picture.pixel(at)), 0) << "no shadow at " << at.x() << "," << at.y();
    }
}
