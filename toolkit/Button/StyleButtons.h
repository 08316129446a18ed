#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Button/PushButton.h"

#include <QRadioButton>

namespace QarvelGUIToolKit {

// Kinds without behaviour of their own: each exists so that the skin can give it its own
// look by class selector.

class QARVELGUITOOLKIT_EXPORT CBtn01 : public CPushButton
{
    Q_OBJECT
public:
    using CPushButton::CPushButton;
};

class QARVELGUITOOLKIT_EXPORT CBtn02 : public CPushButton
{
    Q_OBJECT
public:
    using CPushButton::CPushButton;
};

class QARVELGUITOOLKIT_EXPORT CBtn03 : public CPushButton
{
    Q_OBJECT
public:
    using CPushButton::CPushButton;
};

class QARVELGUITOOLKIT_EXPORT CBtn04 : public CPushButton
{
    Q_OBJECT
public:
    using CPushButton::CPushButton;
};

class QARVELGUITOOLKIT_EXPORT CCommandButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CCommandButton(QWidget* parent = nullptr);
};

class QARVELGUITOOLKIT_EXPORT CSecondCommandButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CSecondCommandButton(QWidget* parent = nullptr);
};

class QARVELGUITOOLKIT_EXPORT CFunctionButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CFunctionButton(QWidget* parent = nullptr);
};

// A style-sheet kind outside the CPushButton behaviour.
class QARVELGUITOOLKIT_EXPORT CTabPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CTabPushButton(QWidget* parent = nullptr);
};

class QARVELGUITOOLKIT_EXPORT CRadioBtn : public QRadioButton
{
    Q_OBJECT
public:
    explicit CRadioBtn(const QString& text, QWidget* parent = nullptr);
    explicit CRadioBtn(QWidget* parent = nullptr);
};

} // namespace QarvelGUIToolKit
