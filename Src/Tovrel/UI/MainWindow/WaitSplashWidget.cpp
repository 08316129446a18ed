/*
 * Builds a frameless, always-on-top, application-modal tool window with a translucent background
 * that shows Splash.png from the program folder in a fixed 251 x 171 label. FitInto scales the
 * picture into that box, keeping its proportions.
 */
#include "Tovrel/UI/MainWindow/WaitSplashWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace Tovrel {

CWaitSplashWidget::CWaitSplashWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CWaitSplashWidget"));
    resize(400, 300);
    m_pLbShowGif = new QLabel(this);
    m_pLbShowGif->setObjectName(QStringLiteral("m_pLbShowGif"));
    m_pLbShowGif->setGeometry(63, 51, 251, 171);
    setWindowTitle(QCoreApplication::translate("CWaitSplashWidget", "WaitSplashWidget"));
    m_pLbShowGif->setText(QString());

    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);

    // A missing or unreadable file gives a null image, so FitInto returns a null image and the
    // label stays empty.
    const QImage image(QCoreApplication::applicationDirPath() + QStringLiteral("/Splash.png"));
    m_pLbShowGif->setPixmap(QPixmap::fromImage(FitInto(image, m_pLbShowGif->size())));
    m_pLbShowGif->setAlignment(Qt::AlignCenter);
    m_pLbShowGif->show();
}

QImage CWaitSplashWidget::FitInto(const QImage& image, const QSize& box)
{
    // An empty box gives a null image instead of dividing by zero below.
    if (image.isNull() || box.width() <= 0 || box.height() <= 0)
        return QImage();
    // For example, 800 x 400 into 251 x 171 gives rW 3.19 and rH 2.34, so the picture is scaled to
    // width 251 and about 125 pixels high, which fits.
    const double rW = static_cast<double>(image.width()) / box.width();
    const double rH = static_cast<double>(image.height()) / box.height();
    if (rW > rH)
        return image.scaledToWidth(box.width(), Qt::FastTransformation);
    return image.scaledToHeight(box.height(), Qt::FastTransformation);
}

} // namespace Tovrel
