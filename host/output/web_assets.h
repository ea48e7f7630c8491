// web_assets.h - what the report page's flight views are made of: the
// bundled JavaScript (the views of web/src with three.js, uPlot,
// topojson-client and Natural Earth's land outlines in it) and its style
// sheet, compiled into the program (web/README.md says how they are built).
// A program built without them has none, and says why.
#ifndef VHOST_WEB_ASSETS_H
#define VHOST_WEB_ASSETS_H

#include <string_view>

namespace vhost {

struct WebAssets {
    std::string_view script;  // "" when the views are not built in
    std::string_view style;
    std::string_view credits;  // the packages and their versions, one line
    std::string_view missing;  // why there are none ("" when there are)
};

const WebAssets& ReportWebAssets();

}  // namespace vhost

#endif  // VHOST_WEB_ASSETS_H
