#pragma once

class QDialog;
class QLabel;
class QWidget;

namespace QarvelGUIToolKit {

// The small shadowed panel shared by the result toast and the loading dialog: an icon and
// one line of text, centred. Object names are what the skin selects on.
struct CSmallWindowForm
{
    QWidget* m_pWidgetContent = nullptr;
    QWidget* m_pWidget = nullptr;
    QLabel* m_pLabelIcon = nullptr;
    QLabel* m_pLabelText = nullptr;

    void SetupUi(QDialog* window);
};

} // namespace QarvelGUIToolKit
