/*
 * Notes the source window, offered types and drop time from XDND client messages as they pass
 * through Qt's event filter, and consumes none of them. An enter message replaces what the
 * previous drag left; a drop message changes only the time.
 */
#include "qt/x11/XdndWatcher.h"

#include <xcb/xcb.h>

TXdndWatcher::TXdndWatcher(TXcbSelectionReader& reader)
    : FEnter(reader.Atom("XdndEnter")), FDrop(reader.Atom("XdndDrop")), FReader(reader)
{
}

bool TXdndWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client with SendEvent, as XDND messages are;
    // without the mask they would not match.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    const std::uint32_t* data = client->data.data32;
    if (client->type == FEnter) {
        FSource = data[0];
        FMoreTypes = (data[1] & 1) != 0;
        FEnterTypes.clear();
        for (int i = 2; i < 5; ++i)
            if (data[i] != XCB_ATOM_NONE)
                FEnterTypes.push_back(data[i]);
    } else if (client->type == FDrop) {
        FDropTime = data[2];
    }
    return false; // Qt goes on handling the drag itself
}

std::vector<TXAtom> TXdndWatcher::DragTypes()
{
    if (!FMoreTypes)
        return FEnterTypes;
    // A source that promises a list and has none still named three types.
    std::vector<TXAtom> types = FReader.DragTypeList(FSource);
    return types.empty() ? FEnterTypes : types;
}
