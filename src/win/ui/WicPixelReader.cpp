#include "win/ui/WicPixelReader.h"

#include "ole/ComRef.h"
#include "win/ui/EnhMetafilePixels.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>

namespace {

// COM for the worker thread, for as long as one image is read.
class TComApartment {
public:
    TComApartment() : FResult(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~TComApartment()
    {
        // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
        // needs its matching CoUninitialize. A failed call must not be balanced.
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    HRESULT FResult;
};

std::string Failed(const char* step, HRESULT result)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed: 0x%08lX", step, static_cast<unsigned long>(result));
    return text;
}

} // namespace

std::unique_ptr<TDecodedPixels> TWicPixelReader::Read(const TImageInfo& image, TByteSpan bytes, std::string& error)
{
    if (image.Container == "EMF")
        return DrawEnhMetafile(image, bytes, error);
    // A file needs no copy; a clipboard DIB needs its file header in front.
    std::vector<std::uint8_t> file;
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    if (!image.FileHeader.empty()) {
        file.reserve(image.FileHeader.size() + bytes.size());
        file.insert(file.end(), image.FileHeader.begin(), image.FileHeader.end());
        file.insert(file.end(), bytes.begin(), bytes.end());
        data = file.data();
        size = file.size();
    }
    if (size > 0xFFFFFFFF) {
        error = "the image is too large for the image readers";
        return nullptr;
    }

    TComApartment apartment;
    TComRef<IWICImagingFactory> factory;
    TComRef<IWICStream> stream;
    TComRef<IWICBitmapDecoder> decoder;
    TComRef<IWICBitmapFrameDecode> frame;
    TComRef<IWICBitmapScaler> scaler;
    TComRef<IWICBitmapSource> converted;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.Receive()));
    if (FAILED(result)) {
        error = Failed("Creating the imaging factory", result);
        return nullptr;
    }
    const char* step = "Reading the image";
    result = factory->CreateStream(stream.Receive());
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (SUCCEEDED(result))
        result = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Receive());
    if (SUCCEEDED(result))
        result = decoder->GetFrame(0, frame.Receive());
    UINT width = 0, height = 0;
    if (SUCCEEDED(result))
        result = frame->GetSize(&width, &height);
    if (SUCCEEDED(result) && std::uint64_t{width} * height > kMaxDecodedPixels)
        result = E_OUTOFMEMORY; // the headers we read understated the size
    IWICBitmapSource* shown = frame.Get();
    if (SUCCEEDED(result) && (width > kShownImageSide || height > kShownImageSide)) {
        double scale = static_cast<double>(kShownImageSide) / std::max(width, height);
        result = factory->CreateBitmapScaler(scaler.Receive());
        if (SUCCEEDED(result))
            result = scaler->Initialize(frame.Get(), std::max(1u, static_cast<UINT>(width * scale)),
                                        std::max(1u, static_cast<UINT>(height * scale)), WICBitmapInterpolationModeFant);
        shown = scaler.Get();
    }
    if (SUCCEEDED(result))
        result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, shown, converted.Receive());
    auto pixels = std::make_unique<TWinPixels>();
    if (SUCCEEDED(result))
        result = converted->GetSize(&pixels->Width, &pixels->Height);
    if (SUCCEEDED(result)) {
        step = "Copying the pixels";
        pixels->Bgra.resize(std::size_t{pixels->Width} * pixels->Height * 4);
        result = converted->CopyPixels(nullptr, pixels->Width * 4, static_cast<UINT>(pixels->Bgra.size()),
                                       pixels->Bgra.data());
    }
    if (FAILED(result)) {
        error = Failed(step, result);
        return nullptr;
    }
    return pixels;
}
