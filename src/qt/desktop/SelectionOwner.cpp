/*
 * Chooses the owner class for the running Qt platform and wraps it in the one interface callers
 * serve through. Taking the selection and serving it are separate steps, so a caller sees a
 * failure to take it before it starts a serving thread.
 */
#include "qt/desktop/SelectionOwner.h"

#include "qt/wayland/DataControlConnection.h"
#include "qt/wayland/WaylandSelectionOwner.h"
#include "qt/x11/XcbSelectionOwner.h"

#include <QGuiApplication>

#include <stdexcept>
#include <utility>

namespace {

// Adapts an owner class by holding it, so the X11 and Wayland owners need only a matching Serve
// and no common base.
template <typename TOwner>
class TSavedEntriesOwner final : public ISavedEntriesOwner {
public:
    // Builds the owner in place from the forwarded arguments; entries passes through as an rvalue
    // reference, not as a copy.
    template <typename... TArgs>
    explicit TSavedEntriesOwner(TArgs&&... args) : FOwner(std::forward<TArgs>(args)...)
    {
    }
    bool Serve(const std::atomic<bool>& stop, std::string& error) override { return FOwner.Serve(stop, error); }

private:
    TOwner FOwner;
};

} // namespace

std::unique_ptr<ISavedEntriesOwner> TakeXSelectionFor(const std::string& selection, std::vector<TSavedEntry>& entries,
                                                      IServeLog* log)
{
    return std::make_unique<TSavedEntriesOwner<TXcbSelectionOwner>>(nullptr, selection, std::move(entries), log);
}

std::unique_ptr<ISavedEntriesOwner> TakeSelectionFor(TSelection which, std::vector<TSavedEntry>& entries,
                                                     IServeLog* log)
{
    QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return std::make_unique<TSavedEntriesOwner<TXcbSelectionOwner>>(nullptr, which, std::move(entries), log);
    if (platform != QLatin1String("wayland"))
        throw std::runtime_error("offering saved entries needs X11 or Wayland (this desktop is " +
                                 platform.toStdString() + ")");
    // A name Wayland cannot carry is refused before anything is taken, on either path.
    CheckWaylandTypes(entries);
    // Returning here leaves entries unmoved, which TQtSavedOffer::Offer relies on when it passes
    // the same vector to OfferThroughQt.
    auto connection = TDataControlConnection::Open(nullptr, kTransferStallDeadline);
    if (!connection)
        return nullptr;
    return std::make_unique<TSavedEntriesOwner<TWaylandSelectionOwner>>(std::move(connection), which,
                                                                         std::move(entries), log);
}
