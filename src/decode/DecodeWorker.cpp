/*
 * Passes decoding requests from the caller's thread to one worker thread and keeps the results
 * until Take collects them. FLock guards the pending slot, the results, the stop flag and FNewest,
 * the number that decides which results still count. Decoding and the ready callback run outside
 * the lock.
 */
#include "decode/DecodeWorker.h"

TDecodeWorker::TDecodeWorker(IPixelReader& pixels, std::function<void()> ready)
    : FPixels(pixels), FReady(std::move(ready)), FThread([this] { Run(); })
{
}

TDecodeWorker::~TDecodeWorker()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
    }
    FWake.notify_one();
    // A queued request is abandoned, but the join waits for a decoding under way to finish.
    FThread.join();
}

void TDecodeWorker::Decode(std::shared_ptr<const void> owner, std::string formatName, TByteSpan bytes,
                           std::string failure, std::string replyType, std::vector<TDecodedField> lead)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        // If request 1 is running and 2 is queued when 3 arrives, 2 is overwritten and 1 no longer
        // matches FNewest.
        FPending = TRequest{++FNewest, std::move(owner), std::move(formatName), bytes, std::move(failure),
                            std::move(replyType), std::move(lead)};
    }
    FWake.notify_one();
}

void TDecodeWorker::Forget()
{
    std::lock_guard<std::mutex> lock(FLock);
    ++FNewest;
    FPending.reset();
    FResults.clear();
}

std::vector<TDecodeResult> TDecodeWorker::Take()
{
    std::lock_guard<std::mutex> lock(FLock);
    std::vector<TDecodeResult> results;
    // An older request's results can still be waiting here, because Decode does not clear them.
    for (auto& result : FResults)
        if (result.Request == FNewest)
            results.push_back(std::move(result));
    FResults.clear();
    return results;
}

void TDecodeWorker::Run()
{
    for (;;) {
        TRequest request;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FWake.wait(lock, [this] { return FStopping || FPending; });
            if (FStopping)
                return;
            request = std::move(*FPending);
            // Moving out of the optional leaves it engaged; without the reset the next wait would
            // end at once on an emptied request.
            FPending.reset();
        }
        TDecodeResult first;
        first.Request = request.Number;
        first.Entry = DecodeShownEntry(request.FormatName, request.Bytes, request.Failure, request.ReplyType);
        first.Entry->Fields.insert(first.Entry->Fields.begin(), request.Lead.begin(), request.Lead.end());
        std::optional<TImageInfo> image = first.Entry->Image;
        Deliver(std::move(first));
        if (!image || !image->PixelsRefused.empty() || Superseded())
            continue;
        TDecodeResult second;
        second.Request = request.Number;
        second.Pixels = FPixels.Read(*image, request.Bytes, second.PixelError);
        Deliver(std::move(second));
    }
}

bool TDecodeWorker::Superseded()
{
    std::lock_guard<std::mutex> lock(FLock);
    // Sees only a queued request; after Forget it is the number check in Deliver that drops the
    // pixels.
    return FPending.has_value();
}

void TDecodeWorker::Deliver(TDecodeResult result)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (result.Request != FNewest)
            return; // a newer request has replaced this one
        FResults.push_back(std::move(result));
    }
    // Called with the lock released, so a callback that calls Take directly does not deadlock.
    FReady();
}
