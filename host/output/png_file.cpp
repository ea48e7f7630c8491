// png_file.cpp - a cairo picture written as a PNG file (see png_file.h).
#include "png_file.h"

#if defined(VHOST_HAVE_CAIRO)
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vhost {

namespace {

// The surface's pixels as rows of red, green and blue bytes: an RGB24 pixel
// is a 32-bit word 0x00RRGGBB in the machine's byte order.
std::vector<unsigned char> RgbRows(cairo_surface_t* surface, int width, int height)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    unsigned char* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        // The stride, not 4 * width, leads from row to row, since cairo may pad a row. The product
        // is taken in size_t so that a large picture cannot overflow an int.
        const unsigned char* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // memcpy reads the word whatever its alignment. The shifts then pick the colours by
            // value, so the byte order does not matter: 0x00102030 gives 0x10, 0x20, 0x30.
            std::memcpy(&pixel, row + 4 * static_cast<size_t>(x), sizeof pixel);
            *out++ = static_cast<unsigned char>(pixel >> 16);
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel);
        }
    }
    return rgb;
}

}  // namespace

bool FinishPng(cairo_t* cr, cairo_surface_t* surface, const std::string& path, std::string& error)
{
    // The flush completes any drawing still pending, so that the pixels RgbRows reads directly are
    // the finished ones.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const std::vector<unsigned char> rgb = RgbRows(surface, width, height);
    // rgb is a copy, so the surface can go before the encoding, and neither exit below has to
    // release it.
    cairo_surface_destroy(surface);

    png_image image;
    // libpng's simplified interface wants the structure zeroed before the version and the other
    // fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    // The 0 asks for no conversion to 8 bits, 3 * width is the length of the tightly packed rows,
    // and the null stands for no colour map.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 3 * width, nullptr) == 0) {
        error = "cannot write " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace vhost

#endif
