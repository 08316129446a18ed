#pragma once
// Routes every received document by its top-level element and the text of
// Message/Type. Handlers are plugged in by the parts that own them; a route without a
// handler drops its documents. Handlers run on the connections' receive and worker
// threads, several at a time, and get the received bytes unchanged (valid during the
// call), except the priority reply, which gets the converted text.
//
// A route takes one of two kinds of handler: a text handler gets the bytes, a document
// handler gets the bytes together with the document the dispatcher already parsed to
// route them, so the document is parsed once on its way to the handler. A quick document
// handler takes a text of the servers' plain form as the quick reader read it (CQuickDoc),
// without the full parser's document, and any other text as a document handler does.

#include "mq/MsgRoute.h"
#include "mq/QuickDoc.h"

#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <type_traits>

namespace Qarvel {

// True for an empty node handle. A handle is one pointer to the parser's node; every call
// into the parser library costs about as much as reading a field, so hot readers test here.
inline bool IsNullNode(const pugi::xml_node& node)
{
    static_assert(sizeof(pugi::xml_node) == sizeof(void*) && std::is_trivially_copyable<pugi::xml_node>::value,
                  "a node handle is one pointer");
    const void* pointer = nullptr;
    std::memcpy(&pointer, &node, sizeof pointer);
    return pointer == nullptr;
}

// A received document as the dispatcher read it; everything is valid during the call only.
struct CReceivedMsg
{
    const char* text = nullptr;   // the received bytes, unchanged
    int length = 0;
    // The received text parsed as the XML reader of the adapters parses it (bytes kept,
    // no line-end normalisation), the top-level Message element and its first Type child.
    const pugi::xml_document* doc = nullptr;
    pugi::xml_node message;
    pugi::xml_node type;
    // Quick document handlers only: the text as the quick reader read it, with the indexes
    // of Message and its Type; doc is then null.
    const CQuickDoc* quick = nullptr;
    int quickMessage = -1;
    int quickType = -1;
};

class CMsgDispatcher
{
public:
    using Handler = std::function<void(const char* text, int length, void* user)>;
    using DocHandler = std::function<void(const CReceivedMsg& msg, void* user)>;

    // An empty handler unplugs the route. A route holds one handler of either kind: the
    // later call replaces the earlier one.
    void SetHandler(EMsgRoute route, Handler handler);
    // For the routes of the Type table only (a document with Message/Type).
    void SetDocHandler(EMsgRoute route, DocHandler handler);
    // For the routes of the Type table only: msg.quick, or when the quick reader refused the
    // text, msg.doc as for a document handler.
    void SetQuickDocHandler(EMsgRoute route, DocHandler handler);
    // Called before the handler of a row that stamps the status time.
    void SetStatusHook(std::function<void()> hook);

    // The received message's text (UTF-8, read up to its terminating null) and length.
    void Dispatch(const char* text, int length, void* user) const;

    // Parses text[0, length) as the adapters' XML reader does: false when it is not
    // well-formed or holds text outside its elements.
    static bool ParseDocument(pugi::xml_document& doc, const char* text, std::size_t length);
    // The text of an element as the reader gives it: "" when the element holds elements.
    static bool DataEquals(const pugi::xml_node& node, const char* text);

private:
    struct Slot
    {
        Handler text;
        DocHandler doc;
        bool readsQuick;
    };
    using SlotPtr = std::shared_ptr<const Slot>;
    SlotPtr SlotOf(EMsgRoute route) const;
    void Call(EMsgRoute route, const char* text, int length, void* user) const;
    // Routes a text the quick reader took; false when it leaves the text to the full path.
    // parseFull(context) parses the text with the full parser (null when not well-formed).
    bool DispatchQuick(const CQuickDoc& quick, const char* text, int length, void* user,
                       const pugi::xml_document* (*parseFull)(void* context), void* context) const;
    void StampStatusTime() const;
    void SetSlot(EMsgRoute route, SlotPtr slot);

    mutable std::shared_mutex m_lock;
    std::array<SlotPtr, static_cast<std::size_t>(EMsgRoute::Count)> m_handlers;
    std::shared_ptr<const std::function<void()>> m_statusHook;
};

} // namespace Qarvel
