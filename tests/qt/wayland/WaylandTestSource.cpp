// The tests' own selection owner on Wayland: wl-copy offers one payload, so
// this offers several types with bytes of their own, on the clipboard or
// (--primary) the primary selection, through the data-control protocol.
//
//   qarvel_wayland_source [--primary] TYPE=text:LITERAL | TYPE=bytes:COUNT | TYPE=silent ...
//
// bytes:COUNT is a binary pattern (NULs included) that differs per type;
// a silent type takes the request and never writes nor closes the pipe.
// Prints "ready" once the compositor has the selection; exits when another
// owner takes it.
#include "BytePattern.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct TPayload {
    std::string Type;
    std::string Bytes;
    bool Silent = false;
};

struct TSource {
    std::vector<TPayload> Payloads;
    std::vector<int> HeldPipes; // of the silent types
    bool Cancelled = false;
    wl_seat* Seat = nullptr;
    zwlr_data_control_manager_v1* Manager = nullptr;
};

bool Parse(const char* argument, std::size_t index, TPayload& payload)
{
    // Types may hold '=' themselves (charset=utf-8): the kind marks the split.
    std::string text = argument;
    std::size_t split = std::string::npos;
    for (const char* kind : {"=text:", "=bytes:", "=silent"})
        split = std::min(split, text.find(kind));
    if (split == std::string::npos)
        return false;
    payload.Type = text.substr(0, split);
    std::string content = text.substr(split + 1);
    if (content.rfind("text:", 0) == 0)
        payload.Bytes = content.substr(5);
    else if (content.rfind("bytes:", 0) == 0)
        payload.Bytes = BytePattern(std::stoull(content.substr(6)), index);
    else if (content == "silent")
        payload.Silent = true;
    else
        return false;
    return true;
}

void WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0)
            return; // the reader went away
        done += static_cast<std::size_t>(count);
    }
}

void Send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int fd)
{
    auto& source = *static_cast<TSource*>(data);
    for (const TPayload& payload : source.Payloads) {
        if (payload.Type != mimeType)
            continue;
        if (payload.Silent) {
            source.HeldPipes.push_back(fd);
            return;
        }
        WriteAll(fd, payload.Bytes);
        break;
    }
    close(fd);
}

void Cancelled(void* data, zwlr_data_control_source_v1*) { static_cast<TSource*>(data)->Cancelled = true; }

const zwlr_data_control_source_v1_listener kSourceListener = {Send, Cancelled};

void GlobalAdded(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& source = *static_cast<TSource*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !source.Seat)
        source.Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && version >= 2)
        source.Manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 2));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    TSource source;
    bool primary = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--primary") == 0) {
            primary = true;
            continue;
        }
        TPayload payload;
        if (!Parse(argv[i], source.Payloads.size(), payload)) {
            std::fprintf(stderr, "bad argument: %s\n", argv[i]);
            return 2;
        }
        source.Payloads.push_back(std::move(payload));
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &source);
    wl_display_roundtrip(display);
    if (!source.Seat || !source.Manager) {
        std::fprintf(stderr, "no seat or no zwlr_data_control_manager_v1 v2\n");
        return 1;
    }
    zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(source.Manager, source.Seat);
    zwlr_data_control_source_v1* offer = zwlr_data_control_manager_v1_create_data_source(source.Manager);
    zwlr_data_control_source_v1_add_listener(offer, &kSourceListener, &source);
    for (const TPayload& payload : source.Payloads)
        zwlr_data_control_source_v1_offer(offer, payload.Type.c_str());
    if (primary)
        zwlr_data_control_device_v1_set_primary_selection(device, offer);
    else
        zwlr_data_control_device_v1_set_selection(device, offer);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    while (!source.Cancelled && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
