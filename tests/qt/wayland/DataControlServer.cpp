/*
 * Plays the compositor's side of ext-data-control on a thread that runs libwayland's event loop.
 * Other threads reach its state through TImpl::Run, which queues a job, wakes the loop through an
 * eventfd and waits, so selections, devices and writes need no lock. A change of selection becomes
 * a fresh offer for each bound device, and a receive request on an offer becomes a non-blocking
 * write that the loop feeds as the pipe drains. Shutdown stops the loop, frees clients and pipes
 * on the server thread, then joins it.
 */
#include "DataControlServer.h"

#include "ext-data-control-v1-server-protocol.h"

#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using TOffered = std::shared_ptr<const std::vector<TServedType>>;

struct TWrite;

} // namespace

struct TDataControlServer::TImpl {
    std::string RuntimeDir, SocketName;
    wl_display* Display = nullptr;
    int WakeFd = -1;
    wl_event_source* WakeSource = nullptr;
    std::thread Thread;

    std::mutex Lock; // guards Queue alone: the rest is the server thread's
    std::deque<std::function<void()>> Queue;

    // Null means that nobody holds the selection. The lists are const and shared, so replacing one
    // here leaves older offers and running writes untouched.
    TOffered Selections[2]; // the clipboard, the primary selection
    std::vector<wl_resource*> Devices;
    std::vector<std::unique_ptr<TWrite>> Writes;
    std::vector<int> Held; // the stalling types' pipes, never written
    // Copies for other threads to read without a job: DeviceCount follows Devices.size(), while
    // DevicesMade only grows.
    std::atomic<std::size_t> DeviceCount{0}, DevicesMade{0};

    // Defined below TWrite, since destroying Writes needs the complete type.
    ~TImpl();
    // Runs job on the server thread and waits for it.
    void Run(std::function<void()> job);
    // Sends the device a new offer of the selection, or none.
    void Tell(wl_resource* device, std::size_t which);
    // Takes ownership of fd: it is closed at once, kept in Held, or handed to a TWrite.
    void Receive(const TOffered& offered, const char* type, int fd);
    void EndWrite(TWrite* write);
};

namespace {

using TImpl = TDataControlServer::TImpl;

// One type's bytes on their way into a reader's pipe, as fast as it drains,
// so a slow reader holds up nothing else.
struct TWrite {
    TImpl* Server;
    int Fd;
    TOffered Offered; // keeps Bytes alive
    // Points into the list that Offered holds.
    const std::string* Bytes;
    std::size_t Done = 0;
    wl_event_source* Source = nullptr;
};

void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

void NoInputDevice(wl_client*, wl_resource* seat, std::uint32_t)
{
    wl_resource_post_error(seat, 0, "this seat has no input devices");
}

// The entries are matched by position to the protocol's requests: pointer, keyboard, touch,
// release.
const struct wl_seat_interface kSeat = {NoInputDevice, NoInputDevice, NoInputDevice, DestroyResource};

void BindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
{
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    if (!seat) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(seat, &kSeat, nullptr, nullptr);
    wl_seat_send_capabilities(seat, 0);
    // The name event came with a later version of wl_seat, and a client bound at version 1 must
    // not be sent it.
    if (version >= WL_SEAT_NAME_SINCE_VERSION)
        wl_seat_send_name(seat, "seat0");
}

// An offer keeps the types it was made with, whatever is selected later.
struct TOfferData {
    TImpl* Server;
    TOffered Offered;
};

void OfferReceive(wl_client*, wl_resource* offer, const char* type, std::int32_t fd)
{
    auto& data = *static_cast<TOfferData*>(wl_resource_get_user_data(offer));
    data.Server->Receive(data.Offered, type, fd);
}

const struct ext_data_control_offer_v1_interface kOffer = {OfferReceive, DestroyResource};

// Runs however the offer ends, by the client's request or with its connection, so the data is
// freed once.
void OfferDestroyed(wl_resource* offer) { delete static_cast<TOfferData*>(wl_resource_get_user_data(offer)); }

// The tests set the selections; clients offer nothing here.
void RefuseSelection(wl_client*, wl_resource* device, wl_resource*)
{
    wl_resource_post_error(device, 0, "this server takes no selections from clients");
}

const struct ext_data_control_device_v1_interface kDevice = {RefuseSelection, DestroyResource, RefuseSelection};

// Drops the pointer before the resource is gone, or the next Offer would send to a dead device.
void DeviceDestroyed(wl_resource* device)
{
    auto& server = *static_cast<TImpl*>(wl_resource_get_user_data(device));
    std::erase(server.Devices, device);
    server.DeviceCount = server.Devices.size();
}

void RefuseSource(wl_client*, wl_resource* manager, std::uint32_t)
{
    wl_resource_post_error(manager, 0, "this server takes no selections from clients");
}

void GetDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*)
{
    auto& server = *static_cast<TImpl*>(wl_resource_get_user_data(manager));
    wl_resource* device =
        wl_resource_create(client, &ext_data_control_device_v1_interface, wl_resource_get_version(manager), id);
    if (!device) {
        wl_client_post_no_memory(client);
        return;
    }
    // The destructor is set before the device is listed, so that each listed device is also taken
    // off the list.
    wl_resource_set_implementation(device, &kDevice, &server, DeviceDestroyed);
    server.Devices.push_back(device);
    server.DeviceCount = server.Devices.size();
    ++server.DevicesMade;
    // A new device is told the selections as they are now.
    server.Tell(device, 0);
    server.Tell(device, 1);
}

const struct ext_data_control_manager_v1_interface kManager = {RefuseSource, GetDevice, DestroyResource};

void BindManager(wl_client* client, void* server, std::uint32_t version, std::uint32_t id)
{
    wl_resource* manager =
        wl_resource_create(client, &ext_data_control_manager_v1_interface, static_cast<int>(version), id);
    if (!manager) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(manager, &kManager, server, nullptr);
}

// Called by the loop when the pipe has room. With 100000 bytes and a pipe that takes 65536, the
// first write leaves Done at 65536, the second gets EAGAIN and returns, and a later call sends the
// other 34464. An empty type skips the loop and is closed at once, which its reader sees as end of
// file.
int Writable(int fd, std::uint32_t, void* data)
{
    auto& write = *static_cast<TWrite*>(data);
    while (write.Done < write.Bytes->size()) {
        ssize_t count = ::write(fd, write.Bytes->data() + write.Done, write.Bytes->size() - write.Done);
        if (count > 0)
            write.Done += static_cast<std::size_t>(count);
        else if (count < 0 && errno == EAGAIN)
            return 0;
        else if (count == 0 || errno != EINTR)
            break; // the reader went away
    }
    // Destroys write, so nothing may touch it after this.
    write.Server->EndWrite(&write);
    return 0;
}

// Runs the queued jobs.
int Wake(int fd, std::uint32_t, void* data)
{
    std::uint64_t count;
    // Resets the eventfd's counter, or the loop would call again at once. It comes before the
    // swap: a job queued after the swap then still has its own wake-up pending.
    [[maybe_unused]] ssize_t drained = read(fd, &count, sizeof count);
    auto& server = *static_cast<TImpl*>(data);
    std::deque<std::function<void()>> jobs;
    {
        // Held for the swap alone, so other threads can queue while the jobs run. Two wake-ups
        // that arrive together are served by one pass.
        std::lock_guard<std::mutex> lock(server.Lock);
        jobs.swap(server.Queue);
    }
    for (auto& job : jobs)
        job();
    return 0;
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// A listening socket at path, for libwayland to accept clients on.
int Listen(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        Fail("socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its closing NUL must both fit, so a length equal to the array's size is already
    // too long.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
        close(fd);
        Fail("bind " + path);
    }
    return fd;
}

} // namespace

// Also cleans up after a constructor that threw halfway, hence a test for each step. The event
// source goes before the display that owns its loop, and the socket before its folder, as rmdir
// removes only empty ones.
TImpl::~TImpl()
{
    if (WakeSource)
        wl_event_source_remove(WakeSource);
    if (Display)
        wl_display_destroy(Display);
    if (WakeFd >= 0)
        close(WakeFd);
    if (!SocketName.empty())
        unlink((RuntimeDir + "/" + SocketName).c_str());
    if (!RuntimeDir.empty())
        rmdir(RuntimeDir.c_str());
}

// Must not be called on the server thread, which would wait for itself, nor once the loop has
// ended. The job may capture the caller's locals by reference, because the caller stays here until
// it has run.
void TImpl::Run(std::function<void()> job)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    {
        std::lock_guard<std::mutex> lock(Lock);
        // Nothing may be thrown into libwayland's loop: the caller gets it.
        Queue.push_back([&]() noexcept {
            try {
                job();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
    }
    std::uint64_t one = 1;
    // Written after the job is queued, so the woken thread is sure to find it.
    [[maybe_unused]] ssize_t woken = write(WakeFd, &one, sizeof one);
    finished.get();
}

// The protocol fixes the order: the offer is introduced, its types are listed, and only then is it
// named as the selection.
void TImpl::Tell(wl_resource* device, std::size_t which)
{
    auto send = which == 0 ? ext_data_control_device_v1_send_selection : ext_data_control_device_v1_send_primary_selection;
    const TOffered& offered = Selections[which];
    if (!offered) {
        send(device, nullptr);
        return;
    }
    wl_client* client = wl_resource_get_client(device);
    // Id 0 lets libwayland choose an id from the server's own range.
    wl_resource* offer =
        wl_resource_create(client, &ext_data_control_offer_v1_interface, wl_resource_get_version(device), 0);
    if (!offer) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(offer, &kOffer, new TOfferData{this, offered}, OfferDestroyed);
    ext_data_control_device_v1_send_data_offer(device, offer);
    for (const TServedType& type : *offered)
        ext_data_control_offer_v1_send_offer(offer, type.Type.c_str());
    send(device, offer);
}

void TImpl::Receive(const TOffered& offered, const char* type, int fd)
{
    // The first entry of that name wins if a type is listed twice.
    auto served = std::find_if(offered->begin(), offered->end(), [type](const TServedType& t) { return t.Type == type; });
    if (served == offered->end()) {
        // An unknown type gives the reader end of file without a byte.
        close(fd);
        return;
    }
    if (served->Stalls) {
        // Kept open, so the reader gets neither bytes nor end of file and has to rely on its own
        // deadline.
        Held.push_back(fd);
        return;
    }
    // A blocking write to a full pipe would stop the whole server thread.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto write = std::make_unique<TWrite>(TWrite{this, fd, offered, &served->Bytes});
    write->Source = wl_event_loop_add_fd(wl_display_get_event_loop(Display), fd, WL_EVENT_WRITABLE, Writable, write.get());
    if (!write->Source) {
        close(fd);
        return;
    }
    // Moving the unique_ptr leaves the TWrite where it is, so the pointer given to the event
    // source stays valid.
    Writes.push_back(std::move(write));
}

void TImpl::EndWrite(TWrite* write)
{
    // The source is removed while its descriptor is still open; the erase then frees write itself.
    wl_event_source_remove(write->Source);
    close(write->Fd);
    std::erase_if(Writes, [write](const std::unique_ptr<TWrite>& w) { return w.get() == write; });
}

TDataControlServer::TDataControlServer(bool offersDataControl) : FImpl(std::make_unique<TImpl>())
{
    char folder[] = "/tmp/qarvel-wayland-XXXXXX";
    if (!mkdtemp(folder))
        Fail("mkdtemp");
    // Stored at once, so that a throw further down still removes the folder.
    FImpl->RuntimeDir = folder;
    FImpl->SocketName = "wayland-qarvel-test";
    int listening = Listen(SocketPath());
    FImpl->Display = wl_display_create();
    if (!FImpl->Display || wl_display_add_socket_fd(FImpl->Display, listening) != 0) {
        // The display takes over the socket only on success.
        close(listening);
        throw std::runtime_error("the Wayland server could not start");
    }
    wl_global_create(FImpl->Display, &wl_seat_interface, 2, nullptr, BindSeat);
    if (offersDataControl)
        wl_global_create(FImpl->Display, &ext_data_control_manager_v1_interface, 1, FImpl.get(), BindManager);
    FImpl->WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FImpl->WakeFd < 0)
        Fail("eventfd");
    FImpl->WakeSource = wl_event_loop_add_fd(wl_display_get_event_loop(FImpl->Display), FImpl->WakeFd,
                                             WL_EVENT_READABLE, Wake, FImpl.get());
    if (!FImpl->WakeSource)
        throw std::runtime_error("the Wayland server cannot be woken");
    // Started last: up to here no other thread uses the display, and a throw leaves no running
    // thread behind.
    FImpl->Thread = std::thread([impl = FImpl.get()]() noexcept {
        // A reader that closes its pipe early must cost a failed write, not
        // the test program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        wl_display_run(impl->Display);
        // Resources first: their destructors use what follows.
        wl_display_destroy_clients(impl->Display);
        // EndWrite erases the entry it is given, so the list shrinks until it is empty.
        while (!impl->Writes.empty())
            impl->EndWrite(impl->Writes.back().get());
        for (int fd : impl->Held)
            close(fd);
        impl->Held.clear();
    });
}

TDataControlServer::~TDataControlServer()
{
    // Terminating from a job ends the loop after the current round. The join then waits for the
    // thread's cleanup, before FImpl destroys the display.
    FImpl->Run([this] { wl_display_terminate(FImpl->Display); });
    FImpl->Thread.join();
}

const std::string& TDataControlServer::RuntimeDir() const { return FImpl->RuntimeDir; }

const std::string& TDataControlServer::SocketName() const { return FImpl->SocketName; }

std::string TDataControlServer::SocketPath() const { return FImpl->RuntimeDir + "/" + FImpl->SocketName; }

void TDataControlServer::Offer(TSelection which, std::vector<TServedType> types)
{
    std::size_t index = which == TSelection::Primary ? 1 : 0;
    auto offered = types.empty() ? nullptr : std::make_shared<const std::vector<TServedType>>(std::move(types));
    // The job queues the events for each device; the loop flushes them to the clients on its next
    // round.
    FImpl->Run([this, index, offered] {
        FImpl->Selections[index] = offered;
        for (wl_resource* device : FImpl->Devices)
            FImpl->Tell(device, index);
    });
}

std::size_t TDataControlServer::Devices() const { return FImpl->DeviceCount; }

std::size_t TDataControlServer::DevicesMade() const { return FImpl->DevicesMade; }
