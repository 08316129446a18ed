#pragma once
// The form of the cards the monitor lists open in an extra row below a clicked row: the
// current position (caption and value) in a line and a row of buttons below it, 329 pixels
// wide. GUI thread only.

#include <QString>

#include <initializer_list>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;

namespace Qarvel {

struct CUnfoldCardForm
{
    QLabel* pLabelCurrentPosition = nullptr;
    QLabel* pLabelCurrentPositionValue = nullptr;
};

// Lays the form out on card, which gets strName when it has no object name yet. The buttons
// are created in the order given, each stored through its pointer and named by its name.
CUnfoldCardForm SetupUnfoldCardForm(QWidget* card, const QString& strName,
                                    std::initializer_list<std::pair<QPushButton**, QString>> buttons);

} // namespace Qarvel
