#include "tools/artbuild/SvgRasteriser.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define LH_LEAK_CHECKS 1
#endif
#endif

#ifdef LH_LEAK_CHECKS
// Fontconfig fills its caches from Pango's font-loading thread too, where disabling the checker on our
// own thread does not reach: what these libraries hold at exit is theirs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libcairo.so\n";
}
#endif

namespace artbuild {

namespace {

// Fontconfig, Pango and cairo keep font and glyph caches until the process ends; the sanitizer build
// runs this tool too, and its leak checker is told to look away from what the libraries allocate.
// (Tearing their caches down at exit instead asserts inside cairo when a font is still referenced.)
struct LibraryAllocations {
    LibraryAllocations() {
#ifdef LH_LEAK_CHECKS
        __lsan_disable();
#endif
    }
    ~LibraryAllocations() {
#ifdef LH_LEAK_CHECKS
        __lsan_enable();
#endif
    }
    LibraryAllocations(const LibraryAllocations&) = delete;
    LibraryAllocations& operator=(const LibraryAllocations&) = delete;
};

constexpr double kDpi = 96.0;

struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

HandlePtr open(const std::string& path) {
    GError* error = nullptr;
    HandlePtr handle(rsvg_handle_new_from_file(path.c_str(), &error));
    if (!handle) {
        std::string reason = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot read " + path + ": " + reason);
    }
    rsvg_handle_set_dpi(handle.get(), kDpi);
    return handle;
}

// An absolute or font-relative length in pixels; -1 for anything else.
double pixels(const RsvgLength& length) {
    switch (length.unit) {
        case RSVG_UNIT_PX:
            return length.length;
        case RSVG_UNIT_IN:
            return length.length * kDpi;
        case RSVG_UNIT_CM:
            return length.length * kDpi / 2.54;
        case RSVG_UNIT_MM:
            return length.length * kDpi / 25.4;
        case RSVG_UNIT_PT:
            return length.length * kDpi / 72.0;
        case RSVG_UNIT_PC:
            return length.length * kDpi / 6.0;
        case RSVG_UNIT_EM:
            return length.length * 16.0;
        case RSVG_UNIT_EX:
            return length.length * 8.0;
        default:
            return -1;
    }
}

SvgSize sizeOfHandle(RsvgHandle* handle, const std::string& path) {
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox,
                                         &viewBox);
    // A missing width or height reads as 100 %.
    if (!hasWidth) width = {1.0, RSVG_UNIT_PERCENT};
    if (!hasHeight) height = {1.0, RSVG_UNIT_PERCENT};
    const bool box = hasViewBox && viewBox.width > 0 && viewBox.height > 0;
    double w = width.unit == RSVG_UNIT_PERCENT ? -1 : pixels(width);
    double h = height.unit == RSVG_UNIT_PERCENT ? -1 : pixels(height);
    // A percentage beside a real length keeps the viewBox's aspect; two percentages are of the box.
    if (box && w > 0 && h < 0 && height.unit == RSVG_UNIT_PERCENT)
        h = w * viewBox.height / viewBox.width * height.length;
    if (box && h > 0 && w < 0 && width.unit == RSVG_UNIT_PERCENT)
        w = h * viewBox.width / viewBox.height * width.length;
    if (box && w < 0 && h < 0 && width.unit == RSVG_UNIT_PERCENT && height.unit == RSVG_UNIT_PERCENT) {
        w = viewBox.width * width.length;
        h = viewBox.height * height.length;
    }
    if (w <= 0 || h <= 0) {
        throw std::runtime_error(path +
                                 " has no size: give it width and height, or one of them and a viewBox");
    }
    return {w, h};
}

}  // namespace

void SvgRasteriser::releaseCaches() {
    const LibraryAllocations libraries;
    pango_cairo_font_map_set_default(nullptr);
}

SvgSize SvgRasteriser::sizeOf(const std::string& path) {
    const LibraryAllocations libraries;
    HandlePtr handle = open(path);
    return sizeOfHandle(handle.get(), path);
}

Image SvgRasteriser::rasterise(const std::string& path, double scale) {
    if (!(scale > 0)) throw std::runtime_error("scale must be positive");
    const LibraryAllocations libraries;
    HandlePtr handle = open(path);
    const SvgSize size = sizeOfHandle(handle.get(), path);
    // A fraction of a pixel past a whole number still gets its pixel (antialiased edge).
    const int w = int(std::ceil(size.width * scale - 1e-3)), h = int(std::ceil(size.height * scale - 1e-3));
    if (w > 16384 || h > 16384) throw std::runtime_error(path + " is too large to rasterise");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, size.width * scale, size.height * scale};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string reason = error ? error->message : "cairo error";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot rasterise " + path + ": " + reason);
    }
    // Cairo keeps premultiplied native-endian ARGB; our images are straight RGBA bytes.
    Image out(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            std::uint8_t* o = out.pixel(x, y);
            const unsigned rgb[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            for (int c = 0; c < 3; ++c)
                o[c] = a ? std::uint8_t(std::min(255u, (rgb[c] * 255 + a / 2) / a)) : 0;
            o[3] = std::uint8_t(a);
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace artbuild
