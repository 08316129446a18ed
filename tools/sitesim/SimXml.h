/*
 * Builds XML documents with pugixml: Begin adds a version 1.0, UTF-8 declaration and one root
 * element, the Add overloads append text children to a node, and Text turns the whole document
 * into one string with no indentation or line breaks.
 */
#pragma once
// Building the simulator's XML documents: declaration, elements, compact text.

#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace SimXml {

inline pugi::xml_node Begin(pugi::xml_document& doc, const char* root = "Message")
{
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    // The root follows the declaration; callers hang their elements on the node returned here.
    return doc.append_child(root);
}

inline void Add(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text().set(text.c_str());
}

inline void Add(pugi::xml_node parent, const char* name, long long value)
{
    Add(parent, name, std::to_string(value));
}

inline std::string Text(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // With format_raw the empty indent string is never used, so the output is one line.
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

} // namespace SimXml
