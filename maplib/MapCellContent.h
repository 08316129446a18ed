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
    void SetText(int cell, int slot, std::wstring text);

    // By type code.
    const std::map<int, EMapCellTypeName>& TypeNames() const { return m_typeNames; }
    std::map<int, EMapCellTypeName>& EditTypeNames();

private:
    std::map<int, std::map<int, std::wstring>> m_texts;
    std::map<int, EMapCellTypeName> m_typeNames;
    std::function<void()> m_changed;
};
