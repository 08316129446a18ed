#include "mq/MsgDispatcher.h"

#include "base/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Qarvel {

namespace {

// As the XML reader loads text: bytes kept as received, no line-end or attribute
// white-space normalisation, a blank-only text kept as an element's only content, and
// parsed as a fragment so that stray text outside the elements is seen and refused.
constexpr unsigned kParseFlags = ((pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol
                                  & ~pugi::parse_wconv_attribute)
                                 | pugi::parse_fragment;

// Eight bytes at a time: the received texts are long and almost always plain ASCII.
bool IsAscii(const char* text, std::size_t size)
{
    std::uint64_t high = 0;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        high |= word;
    }
    for (; at < size; ++at)
        high |= static_cast<unsigned char>(text[at]);
    return (high & 0x8080808080808080ULL) == 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool HasElementChild(const pugi::xml_node& node)
{
    for (pugi::xml_node n = node.first_child(); !IsNullNode(n); n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return true;
    return false;
}

pugi::xml_node FirstElementNamed(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0)
            return n;
    return {};
}

// The Message element and its Type of a parsed document (empty nodes when absent).
void FindMessageType(const pugi::xml_document& doc, CReceivedMsg& msg)
{
    msg.message = FirstElementNamed(doc, "Message");
    msg.type = msg.message ? FirstElementNamed(msg.message, "Type") : pugi::xml_node();
}

// The received text parsed on demand, when routing had to read a converted copy.
struct RawDocument
{
    const char* text;
    std::size_t size;
    pugi::xml_document doc{};
    int state = 0;   // 0 not parsed, 1 parsed, -1 not well-formed

    const pugi::xml_document* Get()
    {
        if (state == 0)
            state = CMsgDispatcher::ParseDocument(doc, text, size) ? 1 : -1;
        return state == 1 ? &doc : nullptr;
    }
};

// Checks what the parser read of a whole text: text outside the elements must be blank.
bool OnlyBlankOutsideElements(const pugi::xml_document& doc)
{
    for (pugi::xml_node n = doc.first_child(); !IsNullNode(n); n = n.next_sibling()) {
        if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata)
            continue;
        const char* value = n.value();
        if (!std::all_of(value, value + std::strlen(value), IsBlank))
            return false;
    }
    return true;
}

// Each thread keeps one document, a copy of the text it parses in place and a quick
// document, so routing a message allocates nothing but the parser's node pages. A dispatch
// from inside a handler (none does it today) reads into documents of its own.
struct ParseScratch
{
    pugi::xml_document doc;
    std::vector<char> text;
    CQuickDoc quick;
    bool inUse = false;
};

class ScratchDocument
{
public:
    ScratchDocument()
    {
        thread_local ParseScratch scratch;
        if (!scratch.inUse) {
            m_scratch = &scratch;
            scratch.inUse = true;
        } else {
            m_own.reset(new ParseScratch);
            m_scratch = m_own.get();
        }
    }
    ~ScratchDocument()
    {
        if (!m_own)
            m_scratch->inUse = false;
    }
    ScratchDocument(const ScratchDocument&) = delete;
    ScratchDocument& operator=(const ScratchDocument&) = delete;

    bool Parse(const char* text, std::size_t size)
    {
        m_scratch->text.assign(text, text + size);
        m_scratch->text.push_back('\0');
        // The zero byte is part of the buffer: the parser parsing in place takes the last
        // byte for its terminator, which would cut off a stray byte after the document.
        return m_scratch->doc.load_buffer_inplace(m_scratch->text.data(), m_scratch->text.size(), kParseFlags,
                                                  pugi::encoding_utf8)
               && OnlyBlankOutsideElements(m_scratch->doc);
    }
    const pugi::xml_document& Doc() const { return m_scratch->doc; }
    CQuickDoc& Quick() { return m_scratch->quick; }

private:
    ParseScratch* m_scratch = nullptr;
    std::unique_ptr<ParseScratch> m_own;
};

} // namespace

bool CMsgDispatcher::ParseDocument(pugi::xml_document& doc, const char* text, std::size_t length)
{
    return doc.load_buffer(text, length, kParseFlags, pugi::encoding_utf8) && OnlyBlankOutsideElements(doc);
}

bool CMsgDispatcher::DataEquals(const pugi::xml_node& node, const char* text)
{
    if (IsNullNode(node))
        return *text == '\0';
    // At most one child (the parser keeps elements, texts and CDATA only): its text, or ""
    // for an element.
    const pugi::xml_node first = node.first_child();
    if (IsNullNode(first) || IsNullNode(first.next_sibling()))
        return std::strcmp(node.child_value(), text) == 0;
    if (HasElementChild(node))
        return *text == '\0';
    std::size_t at = 0;
    const std::size_t size = std::strlen(text);
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata)
            continue;
        const char* part = n.value();
        const std::size_t partSize = std::strlen(part);
        if (partSize > size - at || std::memcmp(part, text + at, partSize) != 0)
            return false;
        at += partSize;
    }
    return at == size;
}

void CMsgDispatcher::SetSlot(EMsgRoute route, SlotPtr slot)
{
    const auto index = static_cast<std::size_t>(route);
    if (index >= m_handlers.size())
        return;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_handlers[index] = std::move(slot);
}

void CMsgDispatcher::SetHandler(EMsgRoute route, Handler handler)
{
    SlotPtr slot;
    if (handler)
        slot = std::make_shared<const Slot>(Slot{std::move(handler), nullptr, false});
    SetSlot(route, std::move(slot));
}

void CMsgDispatcher::SetDocHandler(EMsgRoute route, DocHandler handler)
{
    SlotPtr slot;
    if (handler)
        slot = std::make_shared<const Slot>(Slot{nullptr, std::move(handler), false});
    SetSlot(route, std::move(slot));
}

void CMsgDispatcher::SetQuickDocHandler(EMsgRoute route, DocHandler handler)
{
    SlotPtr slot;
    if (handler)
        slot = std::make_shared<const Slot>(Slot{nullptr, std::move(handler), true});
    SetSlot(route, std::move(slot));
}

void CMsgDispatcher::SetStatusHook(std::function<void()> hook)
{
    auto ptr = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_statusHook = std::move(ptr);
}

CMsgDispatcher::SlotPtr CMsgDispatcher::SlotOf(EMsgRoute route) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_handlers[static_cast<std::size_t>(route)];
}

void CMsgDispatcher::Call(EMsgRoute route, const char* text, int length, void* user) const
{
    if (SlotPtr slot = SlotOf(route)) {
        if (slot->text) {
            slot->text(text, length, user);
        } else if (slot->doc) {
            // A text that is not the received one (the priority reply) has no parsed form.
            CReceivedMsg msg;
            msg.text = text;
            msg.length = length;
            slot->doc(msg, user);
        }
    }
}

void CMsgDispatcher::StampStatusTime() const
{
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        hook = m_statusHook;
    }
    if (hook)
        (*hook)();
}

bool CMsgDispatcher::DispatchQuick(const CQuickDoc& quick, const char* text, int length, void* user,
                                   const pugi::xml_document* (*parseFull)(void* context), void* context) const
{
    // One root: an alarm document, or anything but Message, takes the full path.
    const int message = quick.Root();
    if (message < 0 || !CQuickDoc::NameIs(quick.At(message), "Message", 7))
        return false;
    if (std::strstr(text, "SET_TASK_PRIORITY_RSP"))
        Call(EMsgRoute::TaskPriorityRsp, text, static_cast<int>(std::strlen(text)), user);

    const int type = quick.FirstChildNamed(message, "Type", 4);
    if (type < 0)
        return true;
    // The Type's text; an element holding elements reads as "".
    const CQuickDoc::Node& typeNode = quick.At(type);
    const std::size_t typeSize = typeNode.firstChild < 0 ? typeNode.textSize : 0;
    for (const MsgTypeRow& row : MsgTypeTable()) {
        if (std::strlen(row.type) != typeSize || std::memcmp(row.type, typeNode.text, typeSize) != 0)
            continue;
        // The handler and the status hook under one look at the table.
        SlotPtr slot;
        std::shared_ptr<const std::function<void()>> hook;
        {
            std::shared_lock<std::shared_mutex> lock(m_lock);
            slot = m_handlers[static_cast<std::size_t>(row.route)];
            if (row.stampsStatusTime)
                hook = m_statusHook;
        }
        if (hook)
            (*hook)();
        if (!slot)
            return true;
        if (slot->text) {
            slot->text(text, length, user);
            return true;
        }
        if (!slot->doc)
            return true;
        CReceivedMsg msg;
        msg.text = text;
        msg.length = length;
        if (slot->readsQuick) {
            msg.quick = &quick;
            msg.quickMessage = message;
            msg.quickType = type;
            slot->doc(msg, user);
            return true;
        }
        // A document handler gets the full parser's document.
        msg.doc = parseFull(context);
        if (msg.doc)
            FindMessageType(*msg.doc, msg);
        slot->doc(msg, user);
        return true;
    }
    return true;
}

void CMsgDispatcher::Dispatch(const char* text, int length, void* user) const
{
    if (!text)
        return;
    const std::size_t size = std::strlen(text);
    // Routing reads a copy in the local code page. That code page is ASCII-compatible, so
    // for plain ASCII, and for any text the conversion leaves unchanged, the copy is the
    // received text itself and its one parse serves the handler too.
    std::string converted;
    bool convertedDiffers = false;
    if (!IsAscii(text, size)) {
        converted = Base::u82mb(text);
        convertedDiffers = converted.size() != size || std::memcmp(converted.data(), text, size) != 0;
    }
    const char* routing = convertedDiffers ? converted.c_str() : text;
    const std::size_t routingSize = convertedDiffers ? converted.size() : size;

    ScratchDocument scratch;
    // The servers' plain form needs no full parse to be routed, nor, for a handler that
    // reads the quick form, to be read.
    struct FullParse
    {
        ScratchDocument& scratch;
        const char* text;
        std::size_t size;
        static const pugi::xml_document* Run(void* context)
        {
            auto* self = static_cast<FullParse*>(context);
            return self->scratch.Parse(self->text, self->size) ? &self->scratch.Doc() : nullptr;
        }
    } fullParse{scratch, text, size};
    if (!convertedDiffers && scratch.Quick().Read(text, size)
        && DispatchQuick(scratch.Quick(), text, length, user, &FullParse::Run, &fullParse))
        return;

    // The handlers read the received text: a converted copy routes it only when the
    // received text is well-formed too, else the two would disagree about what it holds.
    RawDocument raw{text, size};
    const bool wellFormed = scratch.Parse(routing, routingSize) && (!convertedDiffers || raw.Get());
    const pugi::xml_document& doc = scratch.Doc();

    // The top-level AlarmMessage and Message elements, the first of each, in one pass.
    bool alarm = false;
    pugi::xml_node message;
    if (wellFormed) {
        for (pugi::xml_node n = doc.first_child(); !IsNullNode(n); n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const char* name = n.name();
            if (std::strcmp(name, "AlarmMessage") == 0)
                alarm = true;
            else if (IsNullNode(message) && std::strcmp(name, "Message") == 0)
                message = n;
        }
    }
    const pugi::xml_node type = IsNullNode(message) ? pugi::xml_node() : message.child("Type");

    auto callWithDocument = [&](EMsgRoute route) {
        SlotPtr slot = SlotOf(route);
        if (!slot)
            return;
        if (slot->text) {
            slot->text(text, length, user);
            return;
        }
        if (!slot->doc)
            return;
        CReceivedMsg msg;
        msg.text = text;
        msg.length = length;
        if (!convertedDiffers) {
            msg.doc = &doc;
            msg.message = message;
            msg.type = type;
            slot->doc(msg, user);
            return;
        }
        msg.doc = raw.Get();
        if (msg.doc)
            FindMessageType(*msg.doc, msg);
        slot->doc(msg, user);
    };

    if (alarm) {
        callWithDocument(EMsgRoute::AlarmMessage);
        return;
    }
    // The priority reply is recognised by its text alone: it need not be XML.
    if (std::strstr(text, "SET_TASK_PRIORITY_RSP")) {
        if (convertedDiffers)
            Call(EMsgRoute::TaskPriorityRsp, converted.c_str(), static_cast<int>(converted.size()), user);
        else
            Call(EMsgRoute::TaskPriorityRsp, text, static_cast<int>(size), user);
    }

    if (IsNullNode(type))
        return;
    for (const MsgTypeRow& row : MsgTypeTable()) {
        if (!DataEquals(type, row.type))
            continue;
        if (row.stampsStatusTime)
            StampStatusTime();
        callWithDocument(row.route);
        return;
    }
}

} // namespace Qarvel
