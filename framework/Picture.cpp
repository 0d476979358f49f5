#include "framework/Picture.h"

#include <windows.h>
#include <wincodec.h>

#include <climits>
#include <cstring>
#include <new>

#include "framework/ComPtr.h"
#include "framework/FileRead.h"
#include "framework/FileReplace.h"
#include "framework/LockedMemory.h"
#include "framework/portable/PictureHeader.h"
#include "framework/ScopedCom.h"
#include "framework/SystemMessage.h"

namespace fw {
namespace {

PictureRead Failure(PictureError error, std::wstring message) {
    return PictureRead{std::nullopt, error, std::move(message)};
}

const wchar_t kDamaged[] = L"The picture is damaged or cut short.";

PictureRead TooLarge(std::uint64_t width, std::uint64_t height) {
    return Failure(PictureError::TooLarge, L"The picture is " + std::to_wstring(width) + L" x " +
                                               std::to_wstring(height) +
                                               L" pixels, more than the 100 megapixels that are taken.");
}

// A file's bytes for its header, read at any offset. The reads move the
// file's position: the caller puts it back before the decoder takes the file.
class FileBytes final : public PictureBytes {
public:
    explicit FileBytes(HANDLE file) : m_file(file) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return ReadFileAt(m_file, offset, out);
    }

private:
    HANDLE m_file;
};

// The size the header declares, judged before any decoder is made: some
// decoders decode every pixel as soon as they are made, so a small file that
// declares a huge picture would cost its whole size. Nothing when the header
// is within the limit or not one that is read here: the decoder judges then.
std::optional<PictureRead> RefusedByHeader(PictureBytes& bytes) {
    const std::optional<DeclaredSize> size = LargestDeclaredSize(bytes);
    if (!size) {
        return std::nullopt;
    }
    if (size->widthBelowZero) {
        return Failure(PictureError::Damaged, L"The picture is damaged: its width is below zero.");
    }
    if (size->Pixels() > kMaxPicturePixels) {
        return TooLarge(size->width, size->height);
    }
    return std::nullopt;
}

// What a failed step of decoding means to the user.
PictureRead DecodeFailure(HRESULT result) {
    if (result == WINCODEC_ERR_COMPONENTNOTFOUND || result == WINCODEC_ERR_UNKNOWNIMAGEFORMAT) {
        return Failure(PictureError::UnknownFormat,
                       L"This is not a picture in a format the system knows (PNG, JPEG, BMP, GIF, TIFF).");
    }
    if (result == E_OUTOFMEMORY) {
        return Failure(PictureError::OutOfMemory, L"There is not enough memory to decode the picture.");
    }
    return Failure(PictureError::Damaged, kDamaged);
}

// True when one of the system's decoders knows the stream's signature. WIC
// reports an unknown format both for a format it has no codec for and for a
// file whose codec gave up on it while starting (a cut or garbled PNG, say);
// only the signature tells the two apart.
bool SomeDecoderKnows(IWICImagingFactory* factory, IStream* stream) {
    ComPtr<IEnumUnknown> decoders;
    if (FAILED(
            factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, decoders.Put()))) {
        return false;
    }
    for (;;) {
        ComPtr<IUnknown> component;
        ULONG fetched = 0;
        if (decoders->Next(1, component.Put(), &fetched) != S_OK || fetched != 1) {
            return false;
        }
        ComPtr<IWICBitmapDecoderInfo> decoder;
        BOOL matches = FALSE;
        if (SUCCEEDED(component->QueryInterface(IID_IWICBitmapDecoderInfo, decoder.PutVoid())) &&
            SUCCEEDED(decoder->MatchesPattern(stream, &matches)) && matches) {
            return true;
        }
    }
}

// DecodeFailure for a decoder that could not be created from `stream`.
PictureRead NoDecoder(HRESULT result, IWICImagingFactory* factory, IStream* stream) {
    const bool unknown =
        result == WINCODEC_ERR_COMPONENTNOTFOUND || result == WINCODEC_ERR_UNKNOWNIMAGEFORMAT;
    if (unknown && stream != nullptr && SomeDecoderKnows(factory, stream)) {
        return Failure(PictureError::Damaged, kDamaged);
    }
    return DecodeFailure(result);
}

// The process's WIC factory for this call. CLSID_WICImagingFactory, not the
// "2" of Windows 8: the picture code needs nothing of the newer one.
HRESULT CreateFactory(ComPtr<IWICImagingFactory>& factory) {
    return ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              factory.PutVoid());
}

PictureRead NoFactory(HRESULT result) {
    return Failure(PictureError::UnknownFormat, L"The Windows Imaging Component is not available: " +
                                                    SystemMessage(static_cast<DWORD>(result)) + L".");
}

// The decoder's first frame as 32-bit BGRA. The size is read from the frame
// before any pixel is asked for, so a picture over the limit costs nothing.
PictureRead ReadFirstFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
    UINT frames = 0;
    HRESULT result = decoder->GetFrameCount(&frames);
    if (FAILED(result)) {
        return DecodeFailure(result);
    }
    if (frames == 0) {
        return Failure(PictureError::Damaged, L"The picture is damaged: it holds no image.");
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    result = decoder->GetFrame(0, frame.Put());
    if (FAILED(result)) {
        return DecodeFailure(result);
    }
    UINT width = 0;
    UINT height = 0;
    result = frame->GetSize(&width, &height);
    if (FAILED(result)) {
        return DecodeFailure(result);
    }
    if (width == 0 || height == 0) {
        return Failure(PictureError::Damaged, L"The picture has no pixels.");
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    if (pixels > kMaxPicturePixels) {
        return TooLarge(width, height);
    }

    ComPtr<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(converter.Put());
    if (FAILED(result)) {
        return DecodeFailure(result);
    }
    result = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom);
    if (FAILED(result)) {
        return Failure(PictureError::UnknownFormat,
                       L"The picture's pixel format cannot be converted to 32-bit colour: " +
                           SystemMessage(static_cast<DWORD>(result)) + L".");
    }

    // At most 400 MB, so stride and size fit the UINTs that CopyPixels takes.
    Picture picture;
    picture.width = width;
    picture.height = height;
    try {
        picture.bgra.resize(static_cast<std::size_t>(pixels) * 4);
    } catch (const std::bad_alloc&) {
        return Failure(PictureError::OutOfMemory, L"There is not enough memory for a picture of " +
                                                      std::to_wstring(width) + L" x " +
                                                      std::to_wstring(height) + L" pixels.");
    }
    result = converter->CopyPixels(nullptr, static_cast<UINT>(picture.Stride()),
                                   static_cast<UINT>(picture.bgra.size()), picture.bgra.data());
    if (FAILED(result)) {
        return DecodeFailure(result);
    }
    return PictureRead{std::move(picture), PictureError::None, {}};
}

}  // namespace

PictureRead DecodePictureFile(const std::wstring& path) {
    // Declared first, released last: COM, then the file the decoder reads.
    const ScopedCom com;
    const OpenedFile opened = OpenFileForReading(path);
    if (opened.failure.Failed()) {
        return Failure(PictureError::CannotOpen, L"The file " + opened.failure.Description() + L".");
    }
    if (opened.size == 0) {
        return Failure(PictureError::Empty, L"The file is empty.");
    }
    const FileHandle& file = opened.handle;
    FileBytes bytes(file.Get());
    if (std::optional<PictureRead> refused = RefusedByHeader(bytes)) {
        return std::move(*refused);
    }
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) {
        return Failure(PictureError::CannotOpen,
                       L"The file cannot be read: " + SystemMessage(::GetLastError()) + L".");
    }
    ComPtr<IWICImagingFactory> factory;
    HRESULT result = CreateFactory(factory);
    if (FAILED(result)) {
        return NoFactory(result);
    }
    ComPtr<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(file.Get()), nullptr,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Put());
    if (FAILED(result)) {
        // The signature is read through a stream of its own, on this path only.
        ComPtr<IWICStream> stream;
        if (FAILED(factory->CreateStream(stream.Put())) ||
            FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_READ))) {
            stream.Reset();
        }
        return NoDecoder(result, factory.Get(), stream.Get());
    }
    return ReadFirstFrame(factory.Get(), decoder.Get());
}

PictureRead DecodePictureBytes(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return Failure(PictureError::Empty, L"The picture data is empty.");
    }
    if (size > MAXDWORD) {
        return Failure(PictureError::TooLarge, L"The picture data is larger than 4 GB.");
    }
    MemoryPictureBytes bytes({data, size});
    if (std::optional<PictureRead> refused = RefusedByHeader(bytes)) {
        return std::move(*refused);
    }
    const ScopedCom com;
    ComPtr<IWICImagingFactory> factory;
    HRESULT result = CreateFactory(factory);
    if (FAILED(result)) {
        return NoFactory(result);
    }
    // The stream reads the caller's bytes in place; it and the decoder are
    // released before this returns.
    ComPtr<IWICStream> stream;
    result = factory->CreateStream(stream.Put());
    if (SUCCEEDED(result)) {
        result = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    }
    if (FAILED(result)) {
        return DecodeFailure(result);
    }
    ComPtr<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Put());
    if (FAILED(result)) {
        return NoDecoder(result, factory.Get(), stream.Get());
    }
    return ReadFirstFrame(factory.Get(), decoder.Get());
}

bool EncodePng(const Picture& picture, std::vector<std::uint8_t>& png, std::wstring& message) {
    const std::uint64_t bytes = static_cast<std::uint64_t>(picture.Stride()) * picture.height;
    if (picture.width == 0 || picture.height == 0 || picture.bgra.size() != bytes) {
        message = L"The picture has no pixels, or not as many as its size says.";
        return false;
    }
    if (bytes > UINT_MAX) {
        message = L"The picture is too large to encode.";
        return false;
    }
    const ScopedCom com;
    // Each step's failure ends the encoding with the system's words for it.
    HRESULT result = S_OK;
    const auto failed = [&](const wchar_t* step) {
        message = std::wstring(L"The PNG could not be made (") + step + L"): " +
                  SystemMessage(static_cast<DWORD>(result)) + L".";
        return false;
    };
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(result = CreateFactory(factory))) {
        return failed(L"the Windows Imaging Component");
    }
    ComPtr<IStream> stream;
    if (FAILED(result = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) {
        return failed(L"a stream in memory");
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) ||
        FAILED(result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) {
        return failed(L"the PNG encoder");
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> frameOptions;
    if (FAILED(result = encoder->CreateNewFrame(frame.Put(), frameOptions.Put())) ||
        FAILED(result = frame->Initialize(frameOptions.Get())) ||
        FAILED(result = frame->SetSize(picture.width, picture.height))) {
        return failed(L"its frame");
    }
    // The encoder may answer with the nearest format it has; only BGRA
    // itself keeps every byte.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(result = frame->SetPixelFormat(&format))) {
        return failed(L"its pixel format");
    }
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        message = L"The system's PNG encoder does not take 32-bit colour with alpha.";
        return false;
    }
    if (FAILED(result =
                   frame->WritePixels(picture.height, static_cast<UINT>(picture.Stride()),
                                      static_cast<UINT>(bytes), const_cast<BYTE*>(picture.bgra.data()))) ||
        FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit())) {
        return failed(L"its pixels");
    }

    STATSTG status{};
    HGLOBAL memory = nullptr;
    if (FAILED(result = stream->Stat(&status, STATFLAG_NONAME)) ||
        FAILED(result = ::GetHGlobalFromStream(stream.Get(), &memory))) {
        return failed(L"its bytes");
    }
    try {
        png.resize(static_cast<std::size_t>(status.cbSize.QuadPart));
    } catch (const std::bad_alloc&) {
        message = L"There is not enough memory for the PNG.";
        return false;
    }
    const LockedMemory encoded(memory);
    if (encoded.Data() == nullptr) {
        result = HRESULT_FROM_WIN32(::GetLastError());
        return failed(L"its bytes");
    }
    std::memcpy(png.data(), encoded.Data(), png.size());
    return true;
}

bool WritePngFile(const Picture& picture, const std::wstring& path, std::wstring& message) {
    std::vector<std::uint8_t> png;
    if (!EncodePng(picture, png, message)) {
        return false;
    }
    if (png.size() > MAXDWORD) {
        message = L"The PNG is larger than 4 GB.";
        return false;
    }
    const FileReplaceFailure failure =
        WriteFileReplacing(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (failure.Failed()) {
        message = L"The file " + failure.Description() + L".";
        return false;
    }
    return true;
}

}  // namespace fw
