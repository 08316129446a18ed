#pragma once
// The GUI-thread side of one play: a child laid over the play window that shows the latest
// frame, scaled to the window, or a short text when there is no picture.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Camx {

class CVideoSink : public QWidget
{
    Q_OBJECT
public:
    // Lays itself over window and follows its size.
    explicit CVideoSink(QWidget* window);

    void SetFrame(const QImage& frame);
    void SetMessage(const QString& text);
    int FrameCount() const { return m_nFrames; }
    QImage LastFrame() const { return m_frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    QString m_strMessage;
    int m_nFrames = 0;
};

// The widget whose native window id this is (created on this GUI), or null. GUI thread.
QWidget* FindPlayWindow(int windowId);
// The sink a play laid over this window, or null. GUI thread.
CVideoSink* SinkOf(QWidget* window);
// Runs work on the GUI thread: at once when called there, else posted (never waited for).
void RunOnGuiThread(std::function<void()> work);

} // namespace Camx
