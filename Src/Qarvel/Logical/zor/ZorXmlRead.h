#pragma once
// Reading helpers of the adapters' parsers: numbers follow the C conversions (no error is
// ever reported), lookups are forward-only as the reader does them.
//
// CDocReader walks a document the dispatcher already parsed with the same cursor rules as
// Base::CMarkupSTL (parent, current element, child position; FindElem searches after the
// current element; IntoElem/OutOfElem), without copying names or texts it does not need.
// The helpers below take either reader.

#include "base/MarkupSTL.h"
#include "mq/MsgDispatcher.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Qarvel {
namespace ZorXml {

// std::atoi, with the common case read here: a sign or none and at most nine digits, which
// cannot overflow. Anything else (blanks in front, longer numbers, no number) is left to
// atoi itself, so every text gives what atoi gives. A status carries twenty numbers, and the
// library's conversion costs as much as finding their elements.
inline int AtoiText(const char* text)
{
    const char* at = text;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    int value = 0;
    int digits = 0;
    while (digits < 9 && *at >= '0' && *at <= '9') {
        value = value * 10 + (*at - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || (*at >= '0' && *at <= '9'))
        return std::atoi(text);
    return negative ? -value : value;
}

class CDocReader
{
public:
    // Positioned at the top level of doc, nothing current.
    explicit CDocReader(const pugi::xml_node& doc) : m_top(doc), m_parent(doc) {}
    // Positioned inside parent with current as its current element.
    CDocReader(const pugi::xml_node& top, const pugi::xml_node& parent, const pugi::xml_node& current)
        : m_top(top), m_parent(parent), m_main(current)
    {
    }

    bool FindElem(const char* name = nullptr)
    {
        pugi::xml_node found;
        if (!name || !*name) {
            for (found = IsNullNode(m_main) ? m_parent.first_child() : m_main.next_sibling(); !IsNullNode(found);
                 found = found.next_sibling())
                if (found.type() == pugi::node_element)
                    break;
        } else {
            // Only elements have names, so a search by name finds elements only.
            found = IsNullNode(m_main) ? m_parent.child(name) : m_main.next_sibling(name);
            if (IsNullNode(found)) {
                // One trailing blank is not part of the name (no element name holds one).
                const std::size_t size = std::strlen(name);
                if (name[size - 1] == ' ')
                    return FindElem(std::string(name, size - 1).c_str());
                return false;
            }
        }
        if (IsNullNode(found))
            return false;
        m_main = found;
        m_child = pugi::xml_node();
        return true;
    }

    bool IntoElem()
    {
        if (IsNullNode(m_main) && !FindElem())
            return false;
        m_parent = m_main;
        m_main = m_child;
        m_child = pugi::xml_node();
        return true;
    }

    bool OutOfElem()
    {
        if (m_parent == m_top)
            return false;
        m_child = m_main;
        m_main = m_parent;
        m_parent = m_parent.parent();
        return true;
    }

    // The current element's text: "" when none or when it holds elements.
    std::string GetData() const
    {
        if (const char* single = SingleText())
            return single;
        std::string data;
        if (IsNullNode(m_main) || HoldsElements())
            return data;
        for (pugi::xml_node n = m_main.first_child(); !IsNullNode(n); n = n.next_sibling())
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
                data += n.value();
        return data;
    }

    int GetDataInt() const
    {
        if (const char* single = SingleText())
            return AtoiText(single);
        return AtoiText(GetData().c_str());
    }

    std::string GetAttrib(const char* name) const { return IsNullNode(m_main) ? "" : m_main.attribute(name).value(); }
    int GetAttribInt(const char* name) const
    {
        return IsNullNode(m_main) ? 0 : AtoiText(m_main.attribute(name).value());
    }

private:
    // The text of an element with at most one child, which is all the reader sees of it: the
    // parser keeps elements, texts and CDATA sections only, and the value of the first text
    // is "" for an element child. Null for an element with several children.
    const char* SingleText() const
    {
        if (IsNullNode(m_main))
            return nullptr;
        const pugi::xml_node first = m_main.first_child();
        if (IsNullNode(first))
            return "";
        if (!IsNullNode(first.next_sibling()))
            return nullptr;
        return m_main.child_value();
    }

    bool HoldsElements() const
    {
        for (pugi::xml_node n = m_main.first_child(); !IsNullNode(n); n = n.next_sibling())
            if (n.type() == pugi::node_element)
                return true;
        return false;
    }

    pugi::xml_node m_top;
    pugi::xml_node m_parent;
    pugi::xml_node m_main;
    pugi::xml_node m_child;
};

inline int ToInt(const std::string& text)
{
    return AtoiText(text.c_str());
}

inline int DataInt(const Base::CMarkupSTL& xml)
{
    return ToInt(xml.GetData());
}

inline int DataInt(const CDocReader& xml)
{
    return xml.GetDataInt();
}

inline int AttribInt(const Base::CMarkupSTL& xml, const char* name)
{
    return ToInt(xml.GetAttrib(name));
}

inline int AttribInt(const CDocReader& xml, const char* name)
{
    return xml.GetAttribInt(name);
}

// Loads the text and enters Message after finding Type; false when either is missing.
inline bool OpenMessage(Base::CMarkupSTL& xml, const char* text)
{
    return text && xml.SetDoc(text) && xml.FindElem("Message") && xml.IntoElem() && xml.FindElem("Type");
}

// The next element of that name at this level; false, and out untouched, when absent.
template <class Reader>
inline bool FindInt(Reader& xml, const char* name, int& out)
{
    if (!xml.FindElem(name))
        return false;
    out = DataInt(xml);
    return true;
}

template <class Reader>
inline bool FindText(Reader& xml, const char* name, std::string& out)
{
    if (!xml.FindElem(name))
        return false;
    out = xml.GetData();
    return true;
}

} // namespace ZorXml
} // namespace Qarvel
