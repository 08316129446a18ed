#include "StyleButtons.h"

namespace QarvelGUIToolKit {

CBtn01::CBtn01(const QIcon& icon, const QString& text, QWidget* parent)
    : CPushButton(icon, text, parent)
{
}

CBtn01::CBtn01(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

CBtn01::CBtn01(QWidget* parent)
    : CPushButton(parent)
{
}

CBtn02::CBtn02(const QIcon& icon, const QString& text, QWidget* parent)
    : CPushButton(icon, text, parent)
{
}

CBtn02::CBtn02(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

CBtn02::CBtn02(QWidget* parent)
    : CPushButton(parent)
{
}

CBtn03::CBtn03(const QIcon& icon, const QString& text, QWidget* parent)
    : CPushButton(icon, text, parent)
{
}

CBtn03::CBtn03(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

CBtn03::CBtn03(QWidget* parent)
    : CPushButton(parent)
{
}

CBtn04::CBtn04(const QIcon& icon, const QString& text, QWidget* parent)
    : CPushButton(icon, text, parent)
{
}

CBtn04::CBtn04(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

CBtn04::CBtn04(QWidget* parent)
    : CPushButton(parent)
{
}

CCommandButton::CCommandButton(QWidget* parent)
    : CPushButton(parent)
{
}

CSecondCommandButton::CSecondCommandButton(QWidget* parent)
    : CPushButton(parent)
{
}

CFunctionButton::CFunctionButton(QWidget* parent)
    : CPushButton(parent)
{
}

CTabPushButton::CTabPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

CRadioBtn::CRadioBtn(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

CRadioBtn::CRadioBtn(QWidget* parent)
    : QRadioButton(parent)
{
}

} // namespace QarvelGUIToolKit
