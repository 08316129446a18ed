#include "maplib/MapCellContent.h"

CMapCellContent::CMapCellContent(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::map<int, std::map<int, std::wstring>>& CMapCellContent::EditTexts()
{
    m_changed();
    return m_texts;
}

void CMapCellContent::SetText(int cell, int slot, std::wstring text)
{
    m_texts[cell][slot] = std::move(text);
    m_changed();
}

std::map<int, EMapCellTypeName>& CMapCellContent::EditTypeNames()
{
    m_changed();
    return m_typeNames;
}
