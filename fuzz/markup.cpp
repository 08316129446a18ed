// The XML reader and writer behind the settings, side files and server documents: parse
// any text, walk every element, edit, write it back and read the result again.

#include "FuzzSupport.h"

#include "base/MarkupSTL.h"

#include <string>

namespace {

// Visits the elements level by level without recursion, up to a fixed number of steps.
void Walk(Base::CMarkupSTL& xml)
{
    int depth = 0;
    int steps = 0;
    xml.ResetPos();
    while (steps++ < 20000) {
        if (xml.FindElem()) {
            (void)xml.GetTagName();
            (void)xml.GetData();
            (void)xml.GetAttrib("id");
            (void)xml.GetChildTagName();
            (void)xml.GetChildData();
            if (xml.IntoElem())
                ++depth;
            continue;
        }
        if (depth == 0 || !xml.OutOfElem())
            break;
        --depth;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Base::CMarkupSTL xml;
    if (!xml.SetDoc(text.c_str()))
        return 0;
    Walk(xml);

    // Edits with the input's own text as names and values, then the document is written.
    xml.ResetPos();
    if (xml.FindElem()) {
        xml.SetAttrib("fuzz", text.c_str());
        xml.AddChildElem("Fuzz", text.c_str());
        xml.AddChildAttrib("at", text.c_str());
    }
    const std::string written = xml.GetDoc();

    // A document this class wrote reads again.
    Base::CMarkupSTL again;
    if (again.SetDoc(written.c_str()))
        Walk(again);
    return 0;
}
