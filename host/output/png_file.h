// png_file.h - the end of drawing a picture with cairo: the drawing context
// released and the surface written to a PNG file with libpng.  Only in builds
// with cairo (VHOST_HAVE_CAIRO).
//
// The pictures are written unfiltered at zlib's level 3 (libpng's "fast"
// form) rather than through cairo's own writer, which tries every row filter
// at the default level: the pixels are the same, the files about a third
// larger and written in a fifth of the time (a 1280x800 display 33 ms ->
// 7 ms, most of the demo's run before).
#ifndef VHOST_PNG_FILE_H
#define VHOST_PNG_FILE_H

#if defined(VHOST_HAVE_CAIRO)
#include <cairo.h>

#include <string>

namespace vhost {

// Releases cr and surface (both, whatever happens), having written the
// surface, which must be a CAIRO_FORMAT_RGB24 image surface, to path as an
// 8-bit RGB picture.  False, with "cannot write PATH: REASON" in error, when
// the surface is in an error state or the file could not be written.
bool FinishPng(cairo_t* cr, cairo_surface_t* surface, const std::string& path, std::string& error);

}  // namespace vhost

#endif
#endif  // VHOST_PNG_FILE_H
