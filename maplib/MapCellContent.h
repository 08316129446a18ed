#pragma once
// What the cells say beyond their values: the host's texts per cell (by slot) and the names of
// the cell types. A change is reported to the owner.

#include "maplib/EMapRecords.h"
#include "maplib/ZandorExport.h"

#include <functional>
#include <map>
#include <string>

class ZANDOR_EXPORT CMapCellContent
{
public:
    explicit CMapCellContent(std::function<void()> changed);

    // By cell, then by slot: 0 content, 1 and 2 details, 3 the type's text.
    const std::map<int, std::map<int, std::wstring>>& Texts() const { return m_texts; }
    std::map<int, std::map<int, std::wstring>>& EditTexts();
    // False, and nothing reported, when the slot already holds the text (an empty slot reads
    // as an empty text).
    bool SetText(int cell, int slot, std::wstring text);
    const std::wstring& Text(int cell, int slot) const;

    // By type code.
    const std::map<int, EMapCellTypeName>& TypeNames() const { return m_typeNames; }
    std::map<int, EMapCellTypeName>& EditTypeNames();

private:
    std::map<int, std::map<int, std::wstring>> m_texts;
    std::map<int, EMapCellTypeName> m_typeNames;
    std::function<void()> m_changed;
};
