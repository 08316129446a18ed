/*
 * Keeps the host's texts by cell and then slot, and the cell type names by type code. The owner's
 * change callback fires whenever a caller takes write access, and when SetText really changes a
 * text.
 */
#include "maplib/MapCellContent.h"

CMapCellContent::CMapCellContent(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::map<int, std::map<int, std::wstring>>& CMapCellContent::EditTexts()
{
    // The callback fires on every call, before the caller edits and whether or not anything is
    // then changed.
    m_changed();
    return m_texts;
}

bool CMapCellContent::SetText(int cell, int slot, std::wstring text)
{
    // Comparing first keeps a repeated text from reporting a change. A missing cell or slot
    // compares as the empty text.
    if (Text(cell, slot) == text)
        return false;
    m_texts[cell][slot] = std::move(text);
    m_changed();
    return true;
}

const std::wstring& CMapCellContent::Text(int cell, int slot) const
{
    static const std::wstring kNone;
    auto texts = m_texts.find(cell);
    if (texts == m_texts.end())
        return kNone;
    auto found = texts->second.find(slot);
    return found == texts->second.end() ? kNone : found->second;
}

std::map<int, EMapCellTypeName>& CMapCellContent::EditTypeNames()
{
    m_changed();
    return m_typeNames;
}
