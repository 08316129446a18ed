#include "base/MarkupSTL.h"

#include "base/Log.h"

#include <pugixml.hpp>

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace Base {

namespace {

// Keep bytes as received: no line-end or attribute white-space normalisation. A text that
// is only blanks is kept when it is an element's only content.
constexpr unsigned kParseFlags =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol & ~pugi::parse_wconv_attribute;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Length of the text before the first element: byte-order mark, declaration, processing
// instructions, comments, document type and blanks.
size_t PrologLength(const std::string& text)
{
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        const char* close = nullptr;
        if (text.compare(pos, 2, "<?") == 0)
            close = "?>";
        else if (text.compare(pos, 4, "<!--") == 0)
            close = "-->";
        else if (text.compare(pos, 2, "<!") == 0)
            close = ">";
        if (!close)
            return pos;
        const size_t end = text.find(close, pos + 2);
        if (end == std::string::npos)
            return pos;
        pos = end + std::strlen(close);
    }
}

// The name searched for: one trailing blank is not part of it.
std::string SearchName(const char* name)
{
    std::string result(name);
    if (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

bool Matches(const pugi::xml_node& node, const std::string& name)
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
    const std::string wanted = SearchName(name);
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
    if (!node || !*name)
        return false;
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        attr = node.append_attribute(name);
    return attr.set_value(value);
}

void AppendEscaped(std::string& out, const char* text)
{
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
    start(root);
    while (!open.empty()) {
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
    pugi::xml_document doc;
    std::string prolog;      // text before the first element, written as given
    std::string loadedText;  // GetDoc's answer while the document is unmodified
    bool modified = true;
    pugi::xml_node parent;
    pugi::xml_node main;
    pugi::xml_node child;

    void Clear()
    {
        doc.reset();
        prolog.clear();
        loadedText.clear();
        modified = true;
        parent = doc;
        main = child = pugi::xml_node();
    }

    std::string LineEnd() const
    {
        if (prolog.size() >= 1 && prolog.back() == '\n')
            return prolog.size() >= 2 && prolog[prolog.size() - 2] == '\r' ? "\r\n" : "\n";
        return "\r\n";
    }

    // Names the element just made and gives it its data.
    pugi::xml_node Fill(pugi::xml_node node, const char* name, const char* data)
    {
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
        if (!before)
            before = FirstElement(under);
        return Fill(before ? under.insert_child_before(pugi::node_element, before)
                           : under.append_child(pugi::node_element),
                    name, data);
    }
};

CMarkupSTL::CMarkupSTL() : d(new Impl)
{
    d->Clear();
}

CMarkupSTL::CMarkupSTL(const Text& doc) : CMarkupSTL()
{
    SetDoc(doc);
}

CMarkupSTL::~CMarkupSTL() = default;

bool CMarkupSTL::SetDoc(const Text& doc)
{
    d->Clear();
    const std::string text(doc.c_str());
    const size_t prologLength = PrologLength(text);
    // Parsed as a fragment so that stray text outside the elements is seen and refused.
    const pugi::xml_parse_result result = d->doc.load_buffer(text.data(), text.size(),
                                                             kParseFlags | pugi::parse_fragment,
                                                             pugi::encoding_utf8);
    bool ok = static_cast<bool>(result);
    bool hasElement = false;
    for (pugi::xml_node n = d->doc.first_child(); ok && n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            hasElement = true;
        else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            ok = std::all_of(n.value(), n.value() + std::strlen(n.value()), IsBlank);
    }
    // Without an element, only a declaration (starting a new document) is accepted.
    if (ok && !hasElement)
        ok = text.compare(0, 2, "<?") == 0 && prologLength == text.size();
    // No file of ours comes near this depth; refusing deeper ones here keeps every later
    // walk (the parser's own removal of elements among them) within sane bounds.
    if (ok && DeeperThan(d->doc, kMaxDepth)) {
        QLOG_ERROR("Base", "XML document refused: elements nested deeper than %d levels", kMaxDepth);
        ok = false;
    }
    if (!ok) {
        d->Clear();
        return false;
    }
    d->prolog = text.substr(0, prologLength);
    d->loadedText = text;
    d->modified = false;
    return true;
}

std::string CMarkupSTL::GetDoc() const
{
    if (!d->modified)
        return d->loadedText;
    std::string out = d->prolog;
    const std::string eol = d->LineEnd();
    for (pugi::xml_node n = d->doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            WriteElement(out, n, eol);
            out += eol;
        }
    }
    return out;
}

bool CMarkupSTL::Load(const Text& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) {
        d->Clear();
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return SetDoc(text);
}

bool CMarkupSTL::Save(const Text& path) const
{
    // Written to a temporary of a unique name, flushed, then renamed over the file: a
    // reader never sees it half written, and a failed save leaves the old file.
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = GetDoc();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void CMarkupSTL::ResetPos()
{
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
    const pugi::xml_node found = FindAfter(d->parent, fromFirst ? pugi::xml_node() : d->main, name.c_str());
    if (!found)
        return false;
    d->main = found;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkupSTL::FindChildElem(const Text& name, bool fromFirst)
{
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
    d->parent = d->main;
    d->main = d->child;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkupSTL::OutOfElem()
{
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
    return d->MakeCurrent(d->Add(d->parent, d->main, name.c_str(), data.c_str()));
}

bool CMarkupSTL::AddElem(const Text& name, int data, int flags)
{
    return AddElem(name, std::to_string(data), flags);
}

bool CMarkupSTL::InsertElem(const Text& name, const Text& data, int /*flags*/)
{
    return d->MakeCurrent(d->Insert(d->parent, d->main, name.c_str(), data.c_str()));
}

bool CMarkupSTL::AddChildElem(const Text& name, const Text& data, int /*flags*/)
{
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
    const pugi::xml_node previous = PreviousElement(d->child);
    d->main.remove_child(d->child);
    d->child = previous;
    d->modified = true;
    return true;
}

} // namespace Base
