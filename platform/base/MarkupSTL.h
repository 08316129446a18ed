#pragma once
// XML reader and writer with a cursor, over pugixml.
//
// Navigation keeps three positions: the parent (the level being walked), the current
// ("main") element at that level, and a child position inside the current element.
// Readers search forward, so element order is part of every format read with this class:
//  - FindElem(name) looks among the siblings AFTER the current element; on a miss it
//    returns false and leaves every position as it was. A null or empty name matches any
//    element; a name with one trailing blank ("Blocks ") matches the plain name.
//  - FindElem(name, true) searches the level again from its first element.
//  - IntoElem() makes the current element the parent and its child position (set by
//    FindChildElem) the current element. Before any element was found at a level it enters
//    the first element of that level, so a body with a single top-level element can be
//    entered directly.
//  - OutOfElem() returns to the parent's level with the element left as the current one.
// Writers add after the current element (at the end of the level when none is current) and
// make the new element current; several top-level elements are allowed. Text and attribute
// values are escaped on write (& < > "). Integers are written in decimal.
//
// Bytes are kept as they are (no code-page conversion, no line-end normalisation). A
// document's memory (its tree and the text it keeps) is the XML library's, counted to the
// thread's memory account when there is one (base/MemoryAccount.h): a document that would
// take more than the account has left is not loaded.
// GetDoc gives the loaded text unchanged until the document is modified; after that it is
// rebuilt: the leading declaration as given, then one element per line, no indentation,
// lines ended like the declaration ("\r\n" when there is none).

#include "base/FileRead.h"

#include <cstddef>
#include <memory>
#include <string>

class QString;

namespace Base {

class CMarkupSTL
{
public:
    // Accepts a C string (null reads as "") or a std::string wherever text is expected.
    class Text
    {
    public:
        Text(const char* text) : m_text(text ? text : "") {}
        Text(const std::string& text) : m_text(text.c_str()) {}
        const char* c_str() const { return m_text; }

    private:
        const char* m_text;
    };

    // Deepest nesting of elements a document may have (top-level elements are level 1).
    // SetDoc and Load refuse deeper documents with a logged reason.
    static constexpr int kMaxDepth = 256;

    CMarkupSTL();
    explicit CMarkupSTL(const Text& doc);
    ~CMarkupSTL();
    CMarkupSTL(const CMarkupSTL&) = delete;
    CMarkupSTL& operator=(const CMarkupSTL&) = delete;

    // Loads a document, or, for text holding only a declaration, starts an empty document
    // whose initial text is that declaration. False (and an empty document) for malformed
    // text, text without any element or declaration, or elements nested deeper than
    // kMaxDepth. Positions are reset.
    bool SetDoc(const Text& doc);
    // As SetDoc, keeping the text itself rather than a copy of it.
    bool TakeDoc(std::string&& doc);
    std::string GetDoc() const;
    // A settings or side file is read whole up to this many bytes unless its reader says
    // otherwise: a longer one is refused.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Loads the document of the file at `path`, read through Base::ReadBounded (only a
    // regular file, without blocking, at most maxBytes). False, with an empty document, when
    // nothing was loaded; `read` then tells why: Missing, Refused (`reason` says what and
    // why), or Read for bytes that are no document (SetDoc's rules).
    bool Load(const Text& path, ReadOutcome* read = nullptr, QString* reason = nullptr,
              qint64 maxBytes = kMaxFileBytes);
    // Replaces the file whole (CFileReplacement); false leaves it as it was, with the reason
    // in `error` when given. True once the file is in place; `warning`, when given, then says
    // why it may not survive a power cut (else empty).
    bool Save(const Text& path, std::string* error = nullptr, std::string* warning = nullptr) const;

    void ResetPos();       // back to the top level, nothing current
    void ResetMainPos();   // nothing current at this level (keeps the level)
    void ResetChildPos();

    bool FindElem(const Text& name = nullptr, bool fromFirst = false);
    // How many elements FindElem(name) would find one after the other from here; positions
    // unchanged. A reader counts what it is to keep before it takes room for it.
    std::size_t CountElems(const Text& name) const;
    bool FindChildElem(const Text& name = nullptr, bool fromFirst = false);
    bool IntoElem();
    bool OutOfElem();

    std::string GetTagName() const;
    std::string GetChildTagName() const;
    std::string GetData() const;        // "" when none or when the element holds elements
    std::string GetChildData() const;
    std::string GetAttrib(const Text& name) const;   // "" when absent
    std::string GetChildAttrib(const Text& name) const;
    // As GetTagName, GetData and GetAttrib without a copy, for reading large documents: the
    // text as the document holds it, valid until the document changes or the next PeekData.
    // Data in several pieces (text beside character data) is joined in the document's own
    // memory; null when that memory cannot be had.
    const char* PeekTagName() const;
    const char* PeekData() const;
    const char* PeekAttrib(const Text& name) const;

    bool AddElem(const Text& name, const Text& data = nullptr, int flags = 0);
    bool AddElem(const Text& name, int data, int flags = 0);
    // Before the current element, or first in the level when none is current.
    bool InsertElem(const Text& name, const Text& data = nullptr, int flags = 0);
    bool AddChildElem(const Text& name, const Text& data = nullptr, int flags = 0);
    bool AddChildElem(const Text& name, int data, int flags = 0);
    bool AddAttrib(const Text& name, const Text& value);
    bool AddAttrib(const Text& name, int value);
    bool SetAttrib(const Text& name, const Text& value);
    bool SetAttrib(const Text& name, int value);
    bool AddChildAttrib(const Text& name, const Text& value);
    bool AddChildAttrib(const Text& name, int value);
    bool SetData(const Text& data);
    bool SetData(int data);
    bool SetChildData(const Text& data);
    bool SetChildData(int data);

    // Removes the current element; the element before it becomes current, so a following
    // FindElem goes on with the element after the removed one.
    bool RemoveElem();
    bool RemoveChildElem();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Base
