/*
 * Shows a play's picture on the GUI thread. A CVideoSink is a named child widget laid over a play
 * window and found again by that name through SinkOf. SetFrame and SetMessage each store what to
 * show and schedule a repaint. FindPlayWindow turns a native window id into its widget, and
 * RunOnGuiThread carries work to the GUI thread from any other thread.
 */
#include "camera/CamxVideoSink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

namespace Camx {

namespace {
const char kSinkName[] = "CamxVideoSink";
}

CVideoSink::CVideoSink(QWidget* window) : QWidget(window)
{
    // SinkOf finds the sink by this object name among the window's direct children.
    setObjectName(kSinkName);
    // Clicks pass through to the play window underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window->rect());
    window->installEventFilter(this);
    show();
    raise();
}

void CVideoSink::SetFrame(const QImage& frame)
{
    m_frame = frame;
    m_strMessage.clear();
    ++m_nFrames;
    update();
}

void CVideoSink::SetMessage(const QString& text)
{
    m_strMessage = text;
    update();
}

bool CVideoSink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CVideoSink::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Stretched over the whole widget, so the frame's aspect ratio is not kept.
        painter.drawImage(rect(), m_frame);
    }
    if (!m_strMessage.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_strMessage);
    }
}

QWidget* FindPlayWindow(int windowId)
{
    if (windowId == 0)
        return nullptr;
    // Cast through unsigned int first, so a negative id is not sign-extended into a larger WId.
    return QWidget::find(static_cast<WId>(static_cast<unsigned int>(windowId)));
}

CVideoSink* SinkOf(QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    return window->findChild<CVideoSink*>(kSinkName, Qt::FindDirectChildrenOnly);
}

void RunOnGuiThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    // Without an application, the work is dropped. Otherwise it is posted to the application
    // object, so it runs later in that object's thread.
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace Camx
