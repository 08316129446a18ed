#pragma once
// A read-only element tree over a received text of the plain form the servers write:
// an optional XML declaration at the start, one root element, elements holding either
// text or elements, attributes in quotes, ASCII only, no references, comments, CDATA or
// other markup. Such a text reads here as the full parser (CMsgDispatcher::ParseDocument)
// reads it: same elements, names, texts and attributes. Anything else is refused and
// goes to the full parser; refusing costs one scan up to the first unusual byte.
//
// The tree points into the text, which must outlive it; nothing is copied or changed.
// The status, by far the most frequent message, is read from here without building the
// full parser's document.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Qarvel {

class CQuickDoc
{
public:
    struct Node
    {
        const char* name;
        std::uint32_t nameSize;
        std::uint32_t textSize;
        const char* text;        // the element's text when it holds no elements
        int parent;              // -1: the root
        int firstChild;          // -1: none
        int nextSibling;         // -1: none
        int lastChild;
        std::uint32_t attrBegin;
        std::uint32_t attrEnd;
    };
    struct Attr
    {
        const char* name;
        std::uint32_t nameSize;
        std::uint32_t valueSize;
        const char* value;
    };

    // False when the text is not of the plain form (the tree is then empty).
    bool Read(const char* text, std::size_t size);

    // The root element (0) or -1 when nothing was read.
    int Root() const { return m_nodes.empty() ? -1 : 0; }
    const Node& At(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }
    const Attr& AttrAt(std::uint32_t index) const { return m_attrs[index]; }

    static bool NameIs(const Node& node, const char* name, std::size_t size)
    {
        if (node.nameSize != size)
            return false;
        // Names are short: a plain loop beats a library call.
        for (std::size_t i = 0; i < size; ++i)
            if (node.name[i] != name[i])
                return false;
        return true;
    }
    // The first child of parent (-1: the top level, which holds the root) named so, or -1.
    int FirstChildNamed(int parent, const char* name, std::size_t size) const
    {
        int at = parent < 0 ? Root() : At(parent).firstChild;
        for (; at >= 0; at = At(at).nextSibling)
            if (NameIs(At(at), name, size))
                return at;
        return -1;
    }
    // The next sibling of node named so, or -1.
    int NextSiblingNamed(int node, const char* name, std::size_t size) const
    {
        for (int at = At(node).nextSibling; at >= 0; at = At(at).nextSibling)
            if (NameIs(At(at), name, size))
                return at;
        return -1;
    }

private:
    bool Scan(const char* text, std::size_t size);

    std::vector<Node> m_nodes;
    std::vector<Attr> m_attrs;
};

} // namespace Qarvel
