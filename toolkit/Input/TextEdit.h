#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QTextEdit>

namespace QarvelGUIToolKit {

// A text edit with the toolkit's scroll bars.
class QARVELGUITOOLKIT_EXPORT CTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CTextEdit(const QString& text, QWidget* parent = nullptr);
    explicit CTextEdit(QWidget* parent = nullptr);
    ~CTextEdit() override;

private:
    void InstallScrollBars();
};

} // namespace QarvelGUIToolKit
