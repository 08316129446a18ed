#pragma once
// The map's background texts, owned here by id. A change to the set is reported to the owner;
// code that changes a text in place notes it itself.

#include "maplib/ZandorExport.h"

#include <functional>
#include <map>
#include <memory>

class CDrawWordObject;

class ZANDOR_EXPORT CMapTextObjects
{
public:
    explicit CMapTextObjects(std::function<void()> changed);
    ~CMapTextObjects();
    CMapTextObjects(const CMapTextObjects&) = delete;
    CMapTextObjects& operator=(const CMapTextObjects&) = delete;

    const std::map<int, std::unique_ptr<CDrawWordObject>>& All() const { return m_texts; }
    CDrawWordObject* Find(int id) const;
    // Takes the text, replacing one with the same id.
    void Set(int id, std::unique_ptr<CDrawWordObject> text);
    // Removes the first selected text; false when none is selected.
    bool RemoveSelected();
    void Clear();
    // For a text changed in place (its box fitted while painting): the next tick shows it.
    void NoteChanged() const { m_changed(); }

private:
    std::map<int, std::unique_ptr<CDrawWordObject>> m_texts;
    std::function<void()> m_changed;
};
