/*
 * A QTextEdit whose constructors both swap in the toolkit's vertical and horizontal scroll bars.
 */
#include "TextEdit.h"

#include "toolkit/Scroll/ScrollBar.h"

namespace QarvelGUIToolKit {

CTextEdit::CTextEdit(const QString& text, QWidget* parent)
    : QTextEdit(text, parent)
{
    InstallScrollBars();
}

CTextEdit::CTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    InstallScrollBars();
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::InstallScrollBars()
{
    // The scroll area takes ownership of the bars it is given.
    setVerticalScrollBar(new CVerScrollBar(this));
    setHorizontalScrollBar(new CHorScrollBar(this));
}

} // namespace QarvelGUIToolKit
