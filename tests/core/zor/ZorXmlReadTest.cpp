// The document reader of the parsers walks a parsed document exactly as the XML reader
// walks the same text: both are driven through the same random walks and must answer alike.

#include "mq/MsgDispatcher.h"
#include "zor/ZorXmlRead.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Qarvel::ZorXml::CDocReader;

// Names the walks look for: some occur in the documents and some, such as "Missing", do not, so
// finds both succeed and fail.
const char* const kNames[] = {"Message", "Type", "Robot", "Id", "Pos", "Box", "BoxId", "Pod", "Blocks ", "Block",
                              "", "Missing"};

// The documents cover a prolog, repeated siblings, attributes, CDATA, a comment inside data, an
// entity, empty elements, padded text, a non-numeric attribute and a Message under another root.
const std::string kDocs[] = {
    "<?xml version=\"1.0\"?>\r\n<Message><Type>ROBOT_STATUS</Type><MapCode>M</MapCode><Robot><Id>7</Id>"
    "<IP>1</IP><Pos x=\"3\" y=\"-4\"/><Id>8</Id></Robot><Pod><Id>0</Id></Pod><Box num=\"2\"><BoxId id=\"1\">A</BoxId>"
    "<BoxId id=\"1\"><![CDATA[B<]]></BoxId></Box></Message>",
    "<Message><Type> ROBOT_STATUS </Type><Robot><Id>1<!-- c -->2</Id><Id><Pos/></Id><Pos x=\"1\">t&amp;x</Pos>"
    "</Robot><Robot/><Blocks><Block x=\"1\"/><Block x=\"2\"/></Blocks></Message>",
    "<Message/><Message><Type/><Box num=\"x\">  </Box></Message>",
    "<A><Message><Type>T</Type></Message></A>",
};

TEST(ZorXmlRead, DocumentReaderWalksLikeTheXmlReader)
{
    // A fixed seed replays the same walks on every run, so a failing trace can be reproduced.
    std::mt19937 random(12345);
    for (const std::string& text : kDocs) {
        SCOPED_TRACE(text);
        Base::CMarkupSTL markup;
        ASSERT_TRUE(markup.SetDoc(text));
        pugi::xml_document doc;
        ASSERT_TRUE(Qarvel::CMsgDispatcher::ParseDocument(doc, text.data(), text.size()));
        for (int walk = 0; walk < 200; ++walk) {
            // Each walk starts both readers at the top of the document: the markup is rewound and
            // a fresh reader is built.
            markup.ResetPos();
            CDocReader reader(doc);
            // The trace collects each step's operation and name so that a mismatch reports the
            // path that led to it.
            std::string trace;
            for (int step = 0; step < 30; ++step) {
                // Six outcomes, two of them finds, so a find is twice as likely as each other
                // step.
                const int op = static_cast<int>(random() % 6);
                // The index runs over the whole array, twelve names.
                const char* name = kNames[random() % (sizeof kNames / sizeof *kNames)];
                std::string a, b;
                switch (op) {
                case 0:
                case 1:
                    trace += std::string(" find ") + name;
                    a = markup.FindElem(name) ? "1" : "0";
                    b = reader.FindElem(name) ? "1" : "0";
                    break;
                case 2:
                    trace += " into";
                    a = markup.IntoElem() ? "1" : "0";
                    b = reader.IntoElem() ? "1" : "0";
                    break;
                case 3:
                    trace += " out";
                    a = markup.OutOfElem() ? "1" : "0";
                    b = reader.OutOfElem() ? "1" : "0";
                    break;
                case 4:
                    trace += " data";
                    // The text is compared together with its integer reading, so DataInt is
                    // checked on both readers as well.
                    a = markup.GetData() + "|" + std::to_string(Qarvel::ZorXml::DataInt(markup));
                    b = reader.GetData() + "|" + std::to_string(Qarvel::ZorXml::DataInt(reader));
                    break;
                default:
                    trace += " attrib";
                    // Attribute "x" as text and "id" as a number, so AttribInt is exercised on
                    // both sides.
                    a = markup.GetAttrib("x") + "|" + std::to_string(Qarvel::ZorXml::AttribInt(markup, "id"));
                    b = reader.GetAttrib("x") + "|" + std::to_string(Qarvel::ZorXml::AttribInt(reader, "id"));
                    break;
                }
                // Stops at the first difference, since every later step would start from positions
                // that already disagree.
                ASSERT_EQ(a, b) << trace;
            }
        }
    }
}

} // namespace

// The reader's numbers are atoi's, whatever the text.
TEST(ZorXmlRead, NumbersReadAsAtoiReadsThem)
{
    // Texts with signs, overflow, leading whitespace, trailing characters and no digits at all.
    const char* const texts[] = {"", "0", "-0", "+5", "7", "-42", "123456789", "-123456789", "1234567890",
                                 "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999",
                                 "-99999999999999999999", "000000000012", " 12", "\t-3", "\n+4", "12abc", "12 ",
                                 "abc", "-", "+", "--1", "+-1", "1e5", "0x10", "3.9", "-.5", "\xEF\xBC\x91"};
    for (const char* text : texts)
        EXPECT_EQ(std::atoi(text), Qarvel::ZorXml::AtoiText(text)) << '"' << text << '"';
}
