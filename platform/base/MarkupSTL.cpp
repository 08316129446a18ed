/*
 * Holds an XML document as a pugixml tree with a three-node cursor: parent is the level being
 * searched, main is the current element in it, and child is the current element under main.
 * FindElem and FindChildElem move main and child, IntoElem and OutOfElem shift all three a level
 * down or up, and the Add, Insert, Set and Remove calls edit around them. SetDoc, TakeDoc and Load
 * parse through Impl::Read, which also keeps the received text. Until something changes
 * (modified), GetDoc returns that text byte for byte. After a change, GetDoc writes the kept
 * prolog followed by the elements, one per line.
 */
#include "base/MarkupSTL.h"

#include "base/CodePage.h"
#include "base/FileRead.h"
#include "base/FileReplacement.h"
#include "base/Log.h"

#include <pugixml.hpp>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace Base {

namespace {

// Keep bytes as received: no line-end or attribute white-space normalisation. A text that
// is only blanks is kept when it is an element's only content.
constexpr unsigned kParseFlags =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol & ~pugi::parse_wconv_attribute;

// The four XML white-space characters, used both to skip blanks in the prolog and to accept blank
// text between top-level elements.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Length of the text before the first element: byte-order mark, declaration, processing
// instructions, comments, document type and blanks.
size_t PrologLength(std::string_view text)
{
    // Example: "<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>" gives 33, which covers the declaration
    // (21), the newline, the comment (10) and the newline. Blanks after the last construct count
    // as prolog, and an unclosed construct ends the prolog at its start.
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        const char* close = nullptr;
        // "<!--" is tested before "<!" so that a comment is closed by "-->" and not by the first
        // ">" inside it.
        if (text.compare(pos, 2, "<?") == 0)
            close = "?>";
        else if (text.compare(pos, 4, "<!--") == 0)
            close = "-->";
        else if (text.compare(pos, 2, "<!") == 0)
            close = ">";
        if (!close)
            return pos;
        const size_t end = text.find(close, pos + 2);
        if (end == std::string_view::npos)
            return pos;
        pos = end + std::strlen(close);
    }
}

// The name searched for: one trailing blank is not part of it.
std::string_view SearchName(const char* name)
{
    // "item " searches for "item". Only one blank is removed, and an empty name matches any
    // element (see Matches).
    std::string_view result(name);
    if (!result.empty() && result.back() == ' ')
        result.remove_suffix(1);
    return result;
}

bool Matches(const pugi::xml_node& node, std::string_view name)
{
    return node.type() == pugi::node_element && (name.empty() || name == node.name());
}

pugi::xml_node FirstElement(const pugi::xml_node& parent)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return n;
    return {};
}

pugi::xml_node PreviousElement(const pugi::xml_node& node)
{
    for (pugi::xml_node n = node.previous_sibling(); n; n = n.previous_sibling())
        if (n.type() == pugi::node_element)
            return n;
    return {};
}

// Next element named `name` under `parent` after `after` (from the first when `after` is
// empty).
pugi::xml_node FindAfter(const pugi::xml_node& parent, const pugi::xml_node& after, const char* name)
{
    const std::string_view wanted = SearchName(name);
    // With no current element the search starts at the parent's first child; otherwise it
    // continues after `after`, so repeated calls walk the level in order.
    for (pugi::xml_node n = after ? after.next_sibling() : parent.first_child(); n; n = n.next_sibling())
        if (Matches(n, wanted))
            return n;
    return {};
}

bool HasElementChild(const pugi::xml_node& node)
{
    return static_cast<bool>(FirstElement(node));
}

std::string DataOf(const pugi::xml_node& node)
{
    // An element with child elements has no data. Otherwise its text and CDATA children are joined
    // in order, and any other children are skipped.
    if (!node || HasElementChild(node))
        return {};
    std::string data;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            data += n.value();
    return data;
}

bool SetDataOf(pugi::xml_node node, const char* data)
{
    // Refuses an element with child elements. Every other child (texts, CDATA) is removed and
    // replaced by one text. Empty data leaves the element empty, so it is written as "<x/>".
    if (!node || HasElementChild(node))
        return false;
    while (node.first_child())
        node.remove_child(node.first_child());
    if (*data)
        node.append_child(pugi::node_pcdata).set_value(data);
    return true;
}

bool SetAttribOf(pugi::xml_node node, const char* name, const char* value)
{
    // An empty name is refused. An existing attribute is overwritten where it stands, and a new
    // one goes last.
    if (!node || !*name)
        return false;
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        attr = node.append_attribute(name);
    return attr.set_value(value);
}

void AppendEscaped(std::string& out, const char* text)
{
    // Escapes &, <, > and the double quote that delimits attribute values. The same escaping
    // serves element text, so CDATA sections come back as escaped plain text.
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p; break;
        }
    }
}

void OpenTag(std::string& out, const pugi::xml_node& node)
{
    out += '<';
    out += node.name();
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscaped(out, a.value());
        out += '"';
    }
}

void CloseTag(std::string& out, const pugi::xml_node& node)
{
    out += "</";
    out += node.name();
    out += '>';
}

// One element with everything in it: an element per line, texts in place. Walks with its
// own stack, so a deeply nested document cannot exhaust the thread's stack.
void WriteElement(std::string& out, const pugi::xml_node& root, const std::string& eol)
{
    // The stack holds each open element together with its next child to write. The walk pops a
    // frame once that child is empty, closing the element.
    struct Frame
    {
        pugi::xml_node node;
        pugi::xml_node next;   // the next child to write
    };
    std::vector<Frame> open;
    // Writes the start of an element; false when it was closed at once (no content).
    auto start = [&](const pugi::xml_node& node) {
        OpenTag(out, node);
        if (!node.first_child()) {
            out += "/>";
            return false;
        }
        out += '>';
        if (HasElementChild(node))
            out += eol;
        open.push_back({node, node.first_child()});
        return true;
    };
    // A root without content is written as "<x/>" and pushes nothing, so the loop does not run;
    // the caller ends its line.
    start(root);
    while (!open.empty()) {
        // Trace with eol "\n" for <a><b>t</b><c/></a>: "<a>\n" (a has element children), then
        // "<b>t</b>\n", then "<c/>\n", then "</a>", giving "<a>\n<b>t</b>\n<c/>\n</a>". An element
        // with only text stays on one line.
        const pugi::xml_node n = open.back().next;
        if (!n) {
            CloseTag(out, open.back().node);
            open.pop_back();
            if (!open.empty())
                out += eol;   // every child element ends its line
            continue;
        }
        open.back().next = n.next_sibling();
        if (n.type() == pugi::node_element) {
            if (!start(n))
                out += eol;
        } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            AppendEscaped(out, n.value());
        }
    }
}

// True when an element lies deeper than maxDepth levels (top-level elements are level 1).
bool DeeperThan(const pugi::xml_node& doc, int maxDepth)
{
    // A preorder walk without recursion, where the depth rises on entering a child and falls on
    // climbing back. Only elements are checked: with maxDepth 2, <a><b><c/></b></a> is deeper,
    // because c lies at level 3.
    int depth = 0;
    pugi::xml_node n = doc.first_child();
    if (n)
        depth = 1;
    while (n) {
        if (n.type() == pugi::node_element && depth > maxDepth)
            return true;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbing back to the document node means every node has been visited.
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == doc)
                return false;
        }
        if (n)
            n = n.next_sibling();
    }
    return false;
}

} // namespace

struct CMarkupSTL::Impl
{
    // Text kept beside the tree, in the XML library's own memory: counted with the document.
    class XmlText
    {
    public:
        // The buffer comes from the allocation functions pugixml is set to use, so the same hooks
        // account for it. A new Allocate or Assign frees the previous text, which ends any view
        // taken of it.
        XmlText() = default;
        ~XmlText() { Reset(); }
        XmlText(const XmlText&) = delete;
        XmlText& operator=(const XmlText&) = delete;

        // Room for `size` bytes in place of the text; null (and empty) when the memory
        // cannot be had.
        char* Allocate(std::size_t size)
        {
            Reset();
            if (size == 0)
                return nullptr;
            m_data = static_cast<char*>(pugi::get_memory_allocation_function()(size));
            m_size = m_data ? size : 0;
            return m_data;
        }
        // False (and empty) when the memory cannot be had.
        bool Assign(std::string_view text)
        {
            if (text.empty()) {
                Reset();
                return true;
            }
            char* data = Allocate(text.size());
            if (data)
                std::memcpy(data, text.data(), text.size());
            return data != nullptr;
        }
        void Reset()
        {
            if (m_data)
                pugi::get_memory_deallocation_function()(m_data);
            m_data = nullptr;
            m_size = 0;
        }
        std::string_view View() const { return std::string_view(m_data ? m_data : "", m_size); }

    private:
        char* m_data = nullptr;
        std::size_t m_size = 0;
    };

    // The tree, the text kept beside it for GetDoc, and the cursor; the cursor's nodes are empty
    // when unset.
    pugi::xml_document doc;
    // GetDoc's answer while the document is unmodified: a copy, or the text handed over.
    XmlText loadedCopy;
    // TakeDoc's moved string. When it is non-empty it wins over loadedCopy, and only its first
    // loadedSize bytes (up to a zero byte) count.
    std::string loadedText;
    std::size_t loadedSize = 0;
    std::size_t prologLength = 0;   // its text before the first element, written as given
    XmlText joined;          // PeekData's data in several pieces
    // True for an empty document, so GetDoc writes the tree (nothing) instead of a stored text.
    bool modified = true;
    pugi::xml_node parent;
    pugi::xml_node main;
    pugi::xml_node child;

    void Clear()
    {
        doc.reset();
        loadedCopy.Reset();
        std::string().swap(loadedText);
        loadedSize = 0;
        prologLength = 0;
        joined.Reset();
        modified = true;
        // The cursor starts at the top level: FindElem searches the document's own children.
        parent = doc;
        main = child = pugi::xml_node();
    }

    std::string_view Loaded() const
    {
        return loadedText.empty() ? loadedCopy.View() : std::string_view(loadedText.data(), loadedSize);
    }
    std::string_view Prolog() const { return Loaded().substr(0, prologLength); }

    // Reads `text` (up to a first zero byte, as a C string) into the tree; false, and an
    // empty document, when refused.
    bool Read(std::string_view text);

    // Takes the line end that closes the prolog, e.g. "<?xml?>\n" gives "\n". A prolog that is
    // empty or does not end in a line end gives "\r\n".
    std::string LineEnd() const
    {
        const std::string_view prolog = Prolog();
        if (prolog.size() >= 1 && prolog.back() == '\n')
            return prolog.size() >= 2 && prolog[prolog.size() - 2] == '\r' ? "\r\n" : "\n";
        return "\r\n";
    }

    // Names the element just made and gives it its data.
    pugi::xml_node Fill(pugi::xml_node node, const char* name, const char* data)
    {
        // A failed insertion yields an empty node, which passes through here unchanged, and
        // MakeCurrent then refuses it.
        node.set_name(name);
        if (*data)
            node.append_child(pugi::node_pcdata).set_value(data);
        modified = true;
        return node;
    }

    // Adds an element under `under` after `after` (at the end when `after` is empty).
    pugi::xml_node Add(pugi::xml_node under, const pugi::xml_node& after, const char* name, const char* data)
    {
        if (!*name)
            return {};
        return Fill(after ? under.insert_child_after(pugi::node_element, after)
                          : under.append_child(pugi::node_element),
                    name, data);
    }

    // The new element becomes main and the child position is reset; parent stays the same.
    bool MakeCurrent(const pugi::xml_node& node)
    {
        if (!node)
            return false;
        main = node;
        child = pugi::xml_node();
        return true;
    }

    // Before `before`, or before the level's first element (after a declaration).
    pugi::xml_node Insert(pugi::xml_node under, pugi::xml_node before, const char* name, const char* data)
    {
        if (!*name)
            return {};
        // With no current element, the new element goes before the level's first element; in a
        // level without elements it is appended.
        if (!before)
            before = FirstElement(under);
        return Fill(before ? under.insert_child_before(pugi::node_element, before)
                           : under.append_child(pugi::node_element),
                    name, data);
    }
};

// Clear points parent at the document, so navigation works before any document is read.
CMarkupSTL::CMarkupSTL() : d(new Impl)
{
    d->Clear();
}

CMarkupSTL::CMarkupSTL(const Text& doc) : CMarkupSTL()
{
    // A refused text leaves an empty document.
    SetDoc(doc);
}

CMarkupSTL::~CMarkupSTL() = default;

bool CMarkupSTL::Impl::Read(std::string_view text)
{
    // Only the text up to the first zero byte is read.
    text = text.substr(0, std::min(text.size(), std::strlen(text.data())));
    // The prolog is measured on the raw text, because the tree does not keep the declaration.
    const size_t prolog = PrologLength(text);
    // Parsed as a fragment so that stray text outside the elements is seen and refused.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kParseFlags | pugi::parse_fragment, pugi::encoding_utf8);
    bool ok = static_cast<bool>(result);
    bool hasElement = false;
    // Several top-level elements are accepted, but any top-level text that is not blank refuses
    // the whole document.
    for (pugi::xml_node n = doc.first_child(); ok && n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            hasElement = true;
        else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            ok = std::all_of(n.value(), n.value() + std::strlen(n.value()), IsBlank);
    }
    // Without an element, only a declaration (starting a new document) is accepted.
    if (ok && !hasElement)
        ok = text.compare(0, 2, "<?") == 0 && prolog == text.size();
    // No file of ours comes near this depth; refusing deeper ones here keeps every later
    // walk (the parser's own removal of elements among them) within sane bounds.
    if (ok && DeeperThan(doc, kMaxDepth)) {
        QLOG_ERROR("Base", "XML document refused: elements nested deeper than %d levels", kMaxDepth);
        ok = false;
    }
    if (!ok) {
        // A refused text leaves an empty, modified document with the cursor at the top.
        Clear();
        return false;
    }
    prologLength = prolog;
    loadedSize = text.size();
    // GetDoc now returns the received text unchanged until an edit marks it modified.
    modified = false;
    return true;
}

bool CMarkupSTL::SetDoc(const Text& doc)
{
    // Parses the caller's text, then keeps its own copy for GetDoc. If memory for the copy cannot
    // be had, the document is emptied and the call returns false.
    d->Clear();
    // Read in place: a large document is not copied beside the parser's own copy.
    const std::string_view text(doc.c_str());
    if (!d->Read(text))
        return false;
    if (!d->loadedCopy.Assign(text)) {
        d->Clear();
        return false;
    }
    return true;
}

bool CMarkupSTL::TakeDoc(std::string&& doc)
{
    // The string is moved in only after it is accepted, so a refused string stays with the caller.
    d->Clear();
    if (!d->Read(doc))
        return false;
    d->loadedText = std::move(doc);
    return true;
}

std::string CMarkupSTL::GetDoc() const
{
    if (!d->modified)
        return std::string(d->Loaded());
    // Rebuilt text: the prolog as received, then each top-level element ending its line. Comments
    // and processing instructions after the prolog are not written.
    std::string out(d->Prolog());
    const std::string eol = d->LineEnd();
    for (pugi::xml_node n = d->doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            WriteElement(out, n, eol);
            out += eol;
        }
    }
    return out;
}

bool CMarkupSTL::Load(const Text& path, ReadOutcome* read, QString* reason, qint64 maxBytes)
{
    QByteArray bytes;
    // ReadBounded sets the outcome and the reason. On any outcome other than Read the document is
    // emptied; on a parse refusal only the reason is set here.
    const ReadOutcome outcome = ReadBounded(QFile::decodeName(path.c_str()), maxBytes, &bytes, reason);
    if (read)
        *read = outcome;
    if (outcome != ReadOutcome::Read) {
        d->Clear();
        return false;
    }
    if (TakeDoc(bytes.toStdString()))
        return true;
    if (reason)
        *reason = QStringLiteral("%1 holds no well-formed document").arg(QFile::decodeName(path.c_str()));
    return false;
}

bool CMarkupSTL::Save(const Text& path, std::string* error, std::string* warning) const
{
    // Put in place only once written whole: a failed save leaves the old file.
    const std::string text = GetDoc();
    // `error` is filled only when the save failed, while `warning` is always set (possibly empty).
    const SaveOutcome outcome =
        SaveFile(QFile::decodeName(path.c_str()), QByteArray::fromRawData(text.data(), static_cast<int>(text.size())));
    if (!outcome.saved && error)
        *error = QStringToLocal(outcome.error);
    if (warning)
        *warning = QStringToLocal(outcome.warning);
    return outcome.saved;
}

void CMarkupSTL::ResetPos()
{
    // Back to the top level, with no current element, so the next FindElem starts at the
    // document's first element.
    d->parent = d->doc;
    d->main = d->child = pugi::xml_node();
}

void CMarkupSTL::ResetMainPos()
{
    d->main = d->child = pugi::xml_node();
}

void CMarkupSTL::ResetChildPos()
{
    d->child = pugi::xml_node();
}

bool CMarkupSTL::FindElem(const Text& name, bool fromFirst)
{
    // Searches from the level's first element when fromFirst is set or no element is current,
    // otherwise after the current one; a found element resets the child position.
    const pugi::xml_node found = FindAfter(d->parent, fromFirst ? pugi::xml_node() : d->main, name.c_str());
    if (!found)
        return false;
    d->main = found;
    d->child = pugi::xml_node();
    return true;
}

std::size_t CMarkupSTL::CountElems(const Text& name) const
{
    std::size_t count = 0;
    // Counts matches after the current element. Example: in <a/><b/><a/> with the first a current,
    // CountElems("a") gives 1.
    for (pugi::xml_node n = FindAfter(d->parent, d->main, name.c_str()); n; n = FindAfter(d->parent, n, name.c_str()))
        ++count;
    return count;
}

bool CMarkupSTL::FindChildElem(const Text& name, bool fromFirst)
{
    // With no current element, FindElem() (its defaults) first makes one current.
    if (!d->main && !FindElem())
        return false;
    const pugi::xml_node found = FindAfter(d->main, fromFirst ? pugi::xml_node() : d->child, name.c_str());
    if (!found)
        return false;
    d->child = found;
    return true;
}

bool CMarkupSTL::IntoElem()
{
    if (!d->main && !FindElem())
        return false;
    // Shifts down a level: main becomes parent and child becomes main (possibly none, so the next
    // FindElem starts at the first element). OutOfElem undoes this exactly.
    d->parent = d->main;
    d->main = d->child;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkupSTL::OutOfElem()
{
    // Already at the top level: there is nothing to climb out of.
    if (d->parent == d->doc)
        return false;
    d->child = d->main;
    d->main = d->parent;
    d->parent = d->parent.parent();
    return true;
}

std::string CMarkupSTL::GetTagName() const
{
    return d->main ? d->main.name() : "";
}

std::string CMarkupSTL::GetChildTagName() const
{
    return d->child ? d->child.name() : "";
}

std::string CMarkupSTL::GetData() const
{
    return DataOf(d->main);
}

std::string CMarkupSTL::GetChildData() const
{
    return DataOf(d->child);
}

const char* CMarkupSTL::PeekTagName() const
{
    // The returned pointer is into the tree and stays valid while the element exists and keeps its
    // name.
    return d->main ? d->main.name() : "";
}

const char* CMarkupSTL::PeekData() const
{
    const pugi::xml_node& node = d->main;
    // Returns "" when there is no data, and nullptr only when joining cannot get memory.
    if (!node || HasElementChild(node))
        return "";
    pugi::xml_node piece;
    std::size_t pieces = 0;
    std::size_t length = 0;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            piece = n;
            ++pieces;
            length += std::strlen(n.value());
        }
    }
    if (pieces == 0)
        return "";
    // A single text is returned as a pointer into the tree.
    if (pieces == 1)
        return piece.value();
    // Joined, with its end mark, in memory counted with the document.
    char* joined = d->joined.Allocate(length + 1);
    if (!joined)
        return nullptr;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            const std::size_t size = std::strlen(n.value());
            std::memcpy(joined, n.value(), size);
            joined += size;
        }
    }
    *joined = '\0';
    return d->joined.View().data();
}

const char* CMarkupSTL::PeekAttrib(const Text& name) const
{
    // A missing attribute and an empty one both give "".
    return d->main ? d->main.attribute(name.c_str()).value() : "";
}

std::string CMarkupSTL::GetAttrib(const Text& name) const
{
    return d->main ? d->main.attribute(name.c_str()).value() : "";
}

std::string CMarkupSTL::GetChildAttrib(const Text& name) const
{
    return d->child ? d->child.attribute(name.c_str()).value() : "";
}

bool CMarkupSTL::AddElem(const Text& name, const Text& data, int /*flags*/)
{
    // The new element goes after the current one, or at the end of the level when none is current,
    // and becomes current.
    return d->MakeCurrent(d->Add(d->parent, d->main, name.c_str(), data.c_str()));
}

bool CMarkupSTL::AddElem(const Text& name, int data, int flags)
{
    return AddElem(name, std::to_string(data), flags);
}

bool CMarkupSTL::InsertElem(const Text& name, const Text& data, int /*flags*/)
{
    // The new element goes before the current one, or before the level's first element, and
    // becomes current.
    return d->MakeCurrent(d->Insert(d->parent, d->main, name.c_str(), data.c_str()));
}

bool CMarkupSTL::AddChildElem(const Text& name, const Text& data, int /*flags*/)
{
    // A child can only be added under a current element. It goes after the current child, or last,
    // and becomes the child; main is unchanged.
    if (!d->main)
        return false;
    const pugi::xml_node node = d->Add(d->main, d->child, name.c_str(), data.c_str());
    if (!node)
        return false;
    d->child = node;
    return true;
}

bool CMarkupSTL::AddChildElem(const Text& name, int data, int flags)
{
    return AddChildElem(name, std::to_string(data), flags);
}

bool CMarkupSTL::AddAttrib(const Text& name, const Text& value)
{
    return SetAttrib(name, value);
}

bool CMarkupSTL::AddAttrib(const Text& name, int value)
{
    return SetAttrib(name, std::to_string(value));
}

bool CMarkupSTL::SetAttrib(const Text& name, const Text& value)
{
    d->modified = true;
    // Acts on the current element; the change takes effect when GetDoc next rebuilds the text.
    return SetAttribOf(d->main, name.c_str(), value.c_str());
}

bool CMarkupSTL::SetAttrib(const Text& name, int value)
{
    return SetAttrib(name, std::to_string(value));
}

bool CMarkupSTL::AddChildAttrib(const Text& name, const Text& value)
{
    d->modified = true;
    return SetAttribOf(d->child, name.c_str(), value.c_str());
}

bool CMarkupSTL::AddChildAttrib(const Text& name, int value)
{
    return AddChildAttrib(name, std::to_string(value));
}

bool CMarkupSTL::SetData(const Text& data)
{
    d->modified = true;
    // Refused when the element has child elements (SetDataOf).
    return SetDataOf(d->main, data.c_str());
}

bool CMarkupSTL::SetData(int data)
{
    return SetData(std::to_string(data));
}

bool CMarkupSTL::SetChildData(const Text& data)
{
    d->modified = true;
    return SetDataOf(d->child, data.c_str());
}

bool CMarkupSTL::SetChildData(int data)
{
    return SetChildData(std::to_string(data));
}

bool CMarkupSTL::RemoveElem()
{
    if (!d->main)
        return false;
    // The previous element becomes current, so the next FindElem continues with the element after
    // the removed one. With no previous element, nothing is current and the search starts at the
    // first.
    const pugi::xml_node previous = PreviousElement(d->main);
    d->parent.remove_child(d->main);
    d->main = previous;
    d->child = pugi::xml_node();
    d->modified = true;
    return true;
}

bool CMarkupSTL::RemoveChildElem()
{
    if (!d->child)
        return false;
    // The same rule holds for the child: the previous child element becomes current, or none, and
    // the next FindChildElem continues after the removed one.
    const pugi::xml_node previous = PreviousElement(d->child);
    d->main.remove_child(d->child);
    d->child = previous;
    d->modified = true;
    return true;
}

} // namespace Base
