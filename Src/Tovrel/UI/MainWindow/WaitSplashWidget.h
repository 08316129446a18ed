#pragma once
// A frameless picture window: the file "Splash.png" of the program folder, scaled into its
// label keeping its proportions. The main window makes it hidden and the exit deletes it.

#include <QWidget>

class QImage;
class QLabel;

namespace Tovrel {

class CWaitSplashWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWaitSplashWidget(QWidget* parent = nullptr);

    // The picture scaled to fit a box: to its width when the picture is relatively wider,
    // else to its height.
    static QImage FitInto(const QImage& image, const QSize& box);

private:
    QLabel* m_pLbShowGif = nullptr;
};

} // namespace Tovrel
