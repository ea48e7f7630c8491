// png_file.h - the end of drawing a picture with cairo: the drawing context
// released, the surface written to a PNG file and released.  Only in builds
// with cairo (VHOST_HAVE_CAIRO).
#ifndef VHOST_PNG_FILE_H
#define VHOST_PNG_FILE_H

#if defined(VHOST_HAVE_CAIRO)
#include <cairo.h>

#include <string>

namespace vhost {

// Releases cr and surface (both), having written the surface to path.  False,
// with "cannot write PATH: REASON" in error, when the file could not be
// written.
inline bool FinishPng(cairo_t* cr, cairo_surface_t* surface, const std::string& path, std::string& error)
{
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace vhost

#endif
#endif  // VHOST_PNG_FILE_H
