// Indexed PNG behind the image-format interface, through libpng.
//
// libpng reports errors by longjmp. Every libpng call runs inside GuardedPngStep, the one
// function that holds a setjmp; the steps it runs keep no local that needs a destructor, every
// buffer belongs to the caller, and the callbacks store libpng's message in a plain character
// array instead of throwing through libpng's C code. The stored message becomes our error only
// after the step has returned.

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "bitmap/bitmap_color.h"
#include "bitmap/image_format.h"
#include "bitmap/image_pixels.h"
#include "rom/bounded_file.h"
#include "rom/error.h"

namespace kestrel {

namespace {

constexpr int kColours = 16;
constexpr std::int64_t kLargestFrameSide = 256;
// Far beyond any sheet; the request's exact size is checked before the pixels are allocated.
constexpr png_uint_32 kLargestSide = 1u << 16;
// The chunks kept (the palette, its transparency) are small; bound any other allocation.
constexpr png_alloc_size_t kLargestChunk = 1u << 22;

[[noreturn]] void RefusePng(std::string reason) {
    throw KestrelError(ErrorKind::InvalidBitmap, std::move(reason));
}

// What the callbacks leave for the caller. Plain arrays: nothing here may throw.
struct PngReport {
    std::array<char, 200> error{};
    std::array<char, 200> warning{};
    // More image data than the rows hold: found by the reader, or by libpng, which only warns.
    bool dataPastRows = false;
};

void Store(std::array<char, 200>& into, png_const_charp message) {
    std::snprintf(into.data(), into.size(), "%s", message != nullptr ? message : "");
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* report = static_cast<PngReport*>(png_get_error_ptr(png));
    Store(report->error, message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp message) {
    auto* report = static_cast<PngReport*>(png_get_error_ptr(png));
    if (message != nullptr && (std::strstr(message, "Too much image data") != nullptr ||
                               std::strstr(message, "xtra compressed data") != nullptr)) {
        report->dataPastRows = true;
    }
    if (report->warning[0] == '\0') {
        Store(report->warning, message);
    }
}

// Runs `step(png, context)`; false when libpng gave up inside it (the report says why).
bool GuardedPngStep(png_structp png, void (*step)(png_structp, void*), void* context) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    step(png, context);
    return true;
}

std::string LibpngSaid(const PngReport& report) {
    std::string said = report.error.data();
    if (report.warning[0] != '\0' && said != report.warning.data()) {
        said += std::string(" (after the warning: ") + report.warning.data() + ")";
    }
    return said;
}

// ---- reading ----

// libpng inflates whatever image data follows the last row before that row returns, which for
// a small file of compressed zeros takes minutes. So the file's image data read from the start
// of the last row on is bounded: twice the row (a stream that does not compress) and two of
// libpng's reads of 8 KiB, which may hold the end of earlier rows and the stream's checksum.
// More is data past the rows the header declares.
constexpr std::size_t kLibpngReadSize = 8192;
constexpr png_uint_32 kIdatChunk = 0x49444154;  // "IDAT"
constexpr const char* kDataPastRows = "its image data goes on past the rows its header declares";

struct MemorySource {
    std::span<const std::uint8_t> file;
    std::size_t position = 0;
    // Set once the last row is being read: the image data it may still take.
    std::optional<std::size_t> dataLeft;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->file.size() - source->position) {
        png_error(png, "the file ends before the image does");
    }
    if (source->dataLeft && png_get_io_chunk_type(png) == kIdatChunk &&
        (png_get_io_state(png) & PNG_IO_CHUNK_DATA) != 0) {
        if (length > *source->dataLeft) {
            static_cast<PngReport*>(png_get_error_ptr(png))->dataPastRows = true;
            png_error(png, kDataPastRows);
        }
        *source->dataLeft -= length;
    }
    std::memcpy(out, source->file.data() + source->position, length);
    source->position += length;
}

struct ReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit ReadHandles(PngReport& report) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &report, OnPngError, OnPngWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
        if (png == nullptr || info == nullptr) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw std::bad_alloc();
        }
    }
    ~ReadHandles() { png_destroy_read_struct(&png, &info, nullptr); }
    ReadHandles(const ReadHandles&) = delete;
    ReadHandles& operator=(const ReadHandles&) = delete;
};

// The header as the file states it, with the palette copied out.
struct PngHeader {
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int paletteSize = 0;
    std::array<FileColour, 256> palette{};
};

// Chunks the import has no use for are skipped unread; the compressed ones among them could
// otherwise be inflated to no end.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0"
    "tIME\0zTXt";

void ReadHeaderStep(png_structp png, void* context) {
    auto* header = static_cast<PngHeader*>(context);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 5));
    png_read_info(png, header->info);
    png_get_IHDR(png, header->info, &header->width, &header->height, &header->bitDepth,
                 &header->colourType, nullptr, nullptr, nullptr);
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, header->info, &palette, &count) != 0 && palette != nullptr) {
        header->paletteSize = std::clamp(count, 0, 256);
        for (int i = 0; i < header->paletteSize; ++i) {
            header->palette[static_cast<std::size_t>(i)] =
                FileColour{palette[i].red, palette[i].green, palette[i].blue, false};
        }
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (header->colourType == PNG_COLOR_TYPE_PALETTE &&
        png_get_tRNS(png, header->info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr) {
        for (int i = 0; i < std::min(alphaCount, header->paletteSize); ++i) {
            header->palette[static_cast<std::size_t>(i)].transparent = alpha[i] == 0;
        }
    }
}

// The pixels as one byte each (palette images: the index) or four (red, green, blue, alpha).
struct PixelRows {
    png_infop info = nullptr;
    bool indexed = false;
    std::size_t rowBytes = 0;
    png_bytepp rows = nullptr;  // one pointer per row, into the caller's buffer
    MemorySource* source = nullptr;
    bool layoutMatches = false;
};

void ReadPixelsStep(png_structp png, void* context) {
    auto* pixels = static_cast<PixelRows*>(context);
    if (pixels->indexed) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, pixels->info);
    pixels->layoutMatches = png_get_rowbytes(png, pixels->info) == pixels->rowBytes;
    if (!pixels->layoutMatches) {
        return;
    }
    // Row by row, as png_read_image does, to know when the last one starts.
    const png_uint_32 height = png_get_image_height(png, pixels->info);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (pass == passes - 1 && y == height - 1) {
                pixels->source->dataLeft = 2 * (pixels->rowBytes + 1) + 2 * kLibpngReadSize;
            }
            png_read_row(png, pixels->rows[y], nullptr);
        }
    }
    png_read_end(png, nullptr);
}

std::string TakePalette(const PngHeader& header, DecodedPicture& picture) {
    if (header.colourType != PNG_COLOR_TYPE_PALETTE) {
        return "The PNG stores colours, not a palette; only a palette PNG can give the "
               "sprite's palette.";
    }
    if (header.paletteSize < kColours) {
        return "The PNG's palette holds " + std::to_string(header.paletteSize) +
               " colours; a sprite's palette needs 16.";
    }
    StoreColours(std::span(header.palette).first(static_cast<std::size_t>(header.paletteSize)),
                 picture);
    return {};
}

// ---- writing ----

struct MemorySink {
    std::vector<std::uint8_t>* bytes = nullptr;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
    bool outOfMemory = false;
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory) {
        png_error(png, "out of memory");
    }
}

void FlushMemory(png_structp) {}

struct WriteHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit WriteHandles(PngReport& report) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &report, OnPngError, OnPngWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
        if (png == nullptr || info == nullptr) {
            png_destroy_write_struct(&png, &info);
            throw std::bad_alloc();
        }
    }
    ~WriteHandles() { png_destroy_write_struct(&png, &info); }
    WriteHandles(const WriteHandles&) = delete;
    WriteHandles& operator=(const WriteHandles&) = delete;
};

struct PngPicture {
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::array<png_color, kColours> palette{};
    std::array<png_byte, 1> transparent{0};  // index 0 fully transparent, the rest opaque
    png_bytepp rows = nullptr;
};

void WriteStep(png_structp png, void* context) {
    auto* picture = static_cast<PngPicture*>(context);
    png_set_IHDR(png, picture->info, picture->width, picture->height, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, picture->info, picture->palette.data(), kColours);
    png_set_tRNS(png, picture->info, picture->transparent.data(), 1, nullptr);
    png_write_info(png, picture->info);
    png_write_image(png, picture->rows);
    png_write_end(png, picture->info);
}

// Width and height from the IHDR chunk, which every PNG holds right after its signature; nothing
// when the file cannot be read or does not start that way.
std::optional<StatedPicture> ReadPngHeader(const std::filesystem::path& file) {
    // Signature, IHDR length and type, then width and height, big-endian.
    constexpr std::size_t kHeaderBytes = 24;
    std::array<std::uint8_t, kHeaderBytes> start{};
    try {
        const BoundedFile in(file, BoundedFile::Mode::Read);
        if (!in.Contains(0, kHeaderBytes)) {
            return std::nullopt;
        }
        in.Read(0, start);
    } catch (const KestrelError&) {
        return std::nullopt;
    }
    if (png_sig_cmp(start.data(), 0, 8) != 0 || std::memcmp(start.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const auto big32 = [&](std::size_t at) {
        return std::int64_t{start[at]} << 24 | std::int64_t{start[at + 1]} << 16 |
               std::int64_t{start[at + 2]} << 8 | std::int64_t{start[at + 3]};
    };
    // A PNG states no colour count to compare: any kind libpng reads can be taken.
    return StatedPicture{big32(16), big32(20), true};
}

class PngFileFormat final : public ImageFormat {
  public:
    std::vector<std::uint8_t> Compose(std::span<const std::uint8_t> colours,
                                      std::span<const std::uint8_t> tiles, std::int64_t width,
                                      std::int64_t height) const override {
        PngPicture picture;
        picture.width = static_cast<png_uint_32>(width);
        picture.height = static_cast<png_uint_32>(height);
        for (std::size_t i = 0; i < kColours; ++i) {
            const auto [blue, green, red] =
                GbaColorBytesToBmpEntry(colours[2 * i], colours[2 * i + 1]);
            picture.palette[i] = png_color{red, green, blue};
        }
        // Packed two pixels a byte, the left one in the high nibble as PNG wants it.
        const auto rowBytes = static_cast<std::size_t>(width / 2);
        std::vector<png_byte> packed(rowBytes * static_cast<std::size_t>(height));
        for (std::int64_t n = 0; n < static_cast<std::int64_t>(tiles.size()); ++n) {
            const std::int64_t tile = n / 32;
            const std::int64_t x = (tile % (width / 8)) * 8 + (n % 4) * 2;
            const std::int64_t y = (tile / (width / 8)) * 8 + (n % 32) / 4;
            const std::uint8_t b = tiles[static_cast<std::size_t>(n)];
            packed[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 2)] =
                static_cast<png_byte>((b << 4) | (b >> 4));
        }
        std::vector<png_bytep> rows(static_cast<std::size_t>(height));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r] = packed.data() + r * rowBytes;
        }
        picture.rows = rows.data();

        std::vector<std::uint8_t> file;
        PngReport report;
        WriteHandles handles(report);
        MemorySink sink{&file};
        png_set_write_fn(handles.png, &sink, WriteToMemory, FlushMemory);
        picture.info = handles.info;
        if (!GuardedPngStep(handles.png, WriteStep, &picture)) {
            if (std::string(report.error.data()) == "out of memory") {
                throw std::bad_alloc();
            }
            throw KestrelError(ErrorKind::WriteFailed, "libpng: " + LibpngSaid(report));
        }
        return file;
    }

    const ImageFormatDescription& Description() const override {
        static const ImageFormatDescription description{
            .type = ImageFileType::Png,
            .name = "png",
            .noun = "PNG",
            .filter = "PNG image",
            .extensions = {".png"},
            .signature = "\x89PNG\r\n\x1a\n",
            .frame = true,
            .readsSheets = true,
            .writesSheets = true,
            .palette = true,
            .matchesByColour = true,
            .statesDepth = false,
        };
        return description;
    }

    std::optional<StatedPicture> ReadStated(const std::filesystem::path& file) const override {
        return ReadPngHeader(file);
    }

    DecodedPicture Decode(std::span<const std::uint8_t> file,
                          const PictureRequest& request) const override {
        constexpr std::size_t kSignature = 8;
        if (file.size() < kSignature || png_sig_cmp(file.data(), 0, kSignature) != 0) {
            RefusePng("The file is not a PNG: it does not start with the PNG signature.");
        }
        PngReport report;
        ReadHandles handles(report);
        MemorySource source{file, 0, std::nullopt};
        png_set_read_fn(handles.png, &source, ReadFromMemory);
        png_set_user_limits(handles.png, kLargestSide, kLargestSide);
        png_set_chunk_malloc_max(handles.png, kLargestChunk);

        PngHeader header;
        header.info = handles.info;
        if (!GuardedPngStep(handles.png, ReadHeaderStep, &header)) {
            RefusePng("The PNG file is damaged: " + LibpngSaid(report) + ".");
        }
        // No frame is larger than this, whatever the ROM says: a wild size allocates nothing.
        if (header.width > kLargestFrameSide * std::max<std::int64_t>(request.maxFrames, 1) ||
            header.height > kLargestFrameSide) {
            RefusePng("The PNG is " + std::to_string(header.width) + " x " +
                      std::to_string(header.height) + " pixels; a frame is at most " +
                      std::to_string(kLargestFrameSide) + " x " +
                      std::to_string(kLargestFrameSide) + ".");
        }
        if (!FitsRequest(header.width, header.height, request)) {
            RefusePng(SizeRefusal("PNG", header.width, header.height, request));
        }

        PixelRows pixels;
        pixels.info = handles.info;
        pixels.indexed = header.colourType == PNG_COLOR_TYPE_PALETTE;
        const auto width = static_cast<std::size_t>(header.width);
        pixels.rowBytes = pixels.indexed ? width : 4 * width;
        // Allocated only now that the size is a frame's or a sheet's.
        std::vector<std::uint8_t> buffer(pixels.rowBytes * header.height);
        std::vector<png_bytep> rows(header.height);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r] = buffer.data() + r * pixels.rowBytes;
        }
        pixels.rows = rows.data();
        pixels.source = &source;
        const bool read = GuardedPngStep(handles.png, ReadPixelsStep, &pixels);
        if (report.dataPastRows) {
            RefusePng(std::string("The PNG file is damaged: ") + kDataPastRows + ".");
        }
        if (!read) {
            RefusePng("The PNG file is damaged: " + LibpngSaid(report) + ".");
        }
        if (!pixels.layoutMatches) {
            RefusePng("The PNG's pixels cannot be read as one palette index or one colour each.");
        }

        DecodedPicture picture;
        picture.width = header.width;
        picture.height = header.height;
        picture.imageRefusal =
            pixels.indexed
                ? TakeIndexedPixels(
                      buffer,
                      std::span(header.palette).first(static_cast<std::size_t>(header.paletteSize)),
                      request, picture)
                : TakeColourPixels(buffer, request, picture);
        picture.paletteRefusal = TakePalette(header, picture);
        return picture;
    }
};

}  // namespace

const ImageFormat& PngFormat() {
    static const PngFileFormat format;
    return format;
}

}  // namespace kestrel
