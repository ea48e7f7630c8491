// web_assets_missing.cpp - the flight views' assets of a program built
// without them (web_assets.h): VHOST_WEB_MISSING says why.
#include "web_assets.h"

#ifndef VHOST_WEB_MISSING
#define VHOST_WEB_MISSING "the program was built without them"
#endif

namespace vhost {

const WebAssets& ReportWebAssets()
{
    static const WebAssets none{"", "", "", VHOST_WEB_MISSING};
    return none;
}

}  // namespace vhost
