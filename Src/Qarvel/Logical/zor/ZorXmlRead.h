#pragma once
// Reading helpers of the adapters' parsers: numbers follow the C conversions (no error is
// ever reported), lookups are forward-only as the reader does them.

#include "base/MarkupSTL.h"

#include <cstdlib>
#include <string>

namespace Qarvel {
namespace ZorXml {

inline int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

inline int DataInt(const Base::CMarkupSTL& xml)
{
    return ToInt(xml.GetData());
}

inline int AttribInt(const Base::CMarkupSTL& xml, const char* name)
{
    return ToInt(xml.GetAttrib(name));
}

// Loads the text and enters Message after finding Type; false when either is missing.
inline bool OpenMessage(Base::CMarkupSTL& xml, const char* text)
{
    return text && xml.SetDoc(text) && xml.FindElem("Message") && xml.IntoElem() && xml.FindElem("Type");
}

// The next element of that name at this level; false, and out untouched, when absent.
inline bool FindInt(Base::CMarkupSTL& xml, const char* name, int& out)
{
    if (!xml.FindElem(name))
        return false;
    out = DataInt(xml);
    return true;
}

inline bool FindText(Base::CMarkupSTL& xml, const char* name, std::string& out)
{
    if (!xml.FindElem(name))
        return false;
    out = xml.GetData();
    return true;
}

} // namespace ZorXml
} // namespace Qarvel
