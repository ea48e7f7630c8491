// gravity_field.cpp - point masses and the reference body's J2, relative to
// the reference body.
#include "gravity_field.h"

#include <cmath>

#include "constants.h"

namespace vhost::phys {

ReferenceView ViewFromOffsets(std::size_t ref, const std::array<Vec3, kBodyCount>& offset_m)
{
    ReferenceView view;
    view.ref = ref;
    std::size_t i = 0;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k == ref) continue;
        view.others[i++] = OtherAt(k, offset_m[k]);
    }
    return view;
}

ReferenceView ViewFrom(std::size_t ref, const BodyPositions& pos_global_m)
{
    std::array<Vec3, kBodyCount> offset_m;
    for (std::size_t k = 0; k < kBodyCount; ++k) offset_m[k] = pos_global_m[k] - pos_global_m[ref];
    return ViewFromOffsets(ref, offset_m);
}

}  // namespace vhost::phys
