// flight_model.cpp - the World's objects moving with the physics library.
#include "flight_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "physics/atmosphere.h"
#include "physics/attachment.h"
#include "physics/constants.h"
#include "physics/gravity_integrator.h"
#include "physics/rigid_body.h"
#include "physics/solar_system.h"
#include "physics/surface.h"
#include "physics/thrust.h"

// The sound state check tests two numbers at once where the processor has
// SSE2 (every x86-64 one, and the 32-bit Windows build); elsewhere one by
// one, with the same results.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VHOST_SOUND_PAIRS 1
#include <emmintrin.h>
#else
#define VHOST_SOUND_PAIRS 0
#endif
// So does a free vessel's step, comparing its state with the last step's end.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VHOST_STATE_PAIRS 1
#include <emmintrin.h>
#else
#define VHOST_STATE_PAIRS 0
#endif

namespace vhost {

namespace {

void SetState(Body& b, const phys::BodyState& s)
{
    b.pos_global_m = s.pos_global_m;
    b.vel_global_m_s = s.vel_global_m_s;
    b.rot = s.rot_body_to_global;
    b.rotationPending = false;
    b.angvel_global_rad_s = s.angvel_global_rad_s;
}

[[noreturn]] void ThrowNotCovered(double mjd)
{
    char what[160];
    std::snprintf(what, sizeof what,
                  "the date MJD %.6f lies outside the dates the ephemerides cover (MJD %.1f to %.1f)", mjd,
                  phys::Ephemeris::kFirstMjd, phys::Ephemeris::kLastMjd);
    throw std::out_of_range(what);
}

phys::VesselMotion MotionOf(const VesselRecord& v)
{
    return phys::VesselMotion{v.rpos_m, v.rvel_m_s, v.rot, v.vrot_local_rad_s};
}

}  // namespace

// ---------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------

void FlightModel::StatesAt(double mjd, phys::BodyStates& states)
{
    if (!sky_.StatesAt(mjd, states)) ThrowNotCovered(mjd);
}

void FlightModel::MotionsAt(double mjd, phys::BodyStates& states, phys::BodyTurns& turns)
{
    if (!sky_.MotionsAt(mjd, states, turns)) ThrowNotCovered(mjd);
}

void FlightModel::MakeRotation(const Body& record) const
{
    Body& body = const_cast<Body&>(record);
    body.rotationPending = false;
    // Only the solar bodies' rotations are left to be made (Step); Earth's
    // is the one most read (RotationOf's, without the choice of the body).
    if (solarBodies_[phys::kEarth] == &body) {
        body.rot = bodyTurns_.earth.Rotation();
        return;
    }
    for (const std::size_t i : {phys::kMoon, phys::kSun}) {
        if (solarBodies_[i] == &body) {
            body.rot = phys::RotationOf(bodyTurns_, i);
            return;
        }
    }
}

void FlightModel::EnableSolarSystem(double mjd)
{
    if (solarSystem_) return;
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        if (objects_.BodyNamed(phys::GetBodyConstants(i).name))
            throw std::invalid_argument(std::string("EnableSolarSystem: a body named ") +
                                        phys::GetBodyConstants(i).name + " exists already");
    }
    phys::BodyStates states;
    StatesAt(mjd, states);
    solarBodies_.clear();
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        const phys::BodyConstants& c = phys::GetBodyConstants(i);
        solarBodies_.push_back(&objects_.AddBody(c.name, c.meanRadius_m, c.mass_kg, Vec3{}, Mat3::Identity()));
        SetState(*solarBodies_[i], states[i]);
    }
    // The step's bodies keep no rotation (stepBodies_).
    const double nan = std::nan("");
    const Mat3 notANumber{{{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}};
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        stepBodies_.start[i].rot_body_to_global = notANumber;
        stepBodies_.end[i].rot_body_to_global = notANumber;
    }
    solarSystem_ = true;
    ++placeSerial_;
}

void FlightModel::MoveBodiesTo(double mjd)
{
    if (!solarSystem_) return;
    phys::BodyStates states;
    StatesAt(mjd, states);
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) SetState(*solarBodies_[i], states[i]);
    ++placeSerial_;  // landed vessels stand on the bodies as they are now
}

void FlightModel::MoveTo(double mjd)
{
    if (!solarSystem_) return;
    MoveBodiesTo(mjd);
    if (attachedToParent_ > 0) PlaceAllTrees();
}

// ---------------------------------------------------------------------------
// Where objects are
// ---------------------------------------------------------------------------

Vec3 FlightModel::GlobalVel(const ObjectRecord& obj) const
{
    if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).vel_global_m_s;
    const auto& v = static_cast<const VesselRecord&>(obj);
    Current(v);
    const Body* ref = objects_.ReferenceBody(v);
    return ref ? ref->vel_global_m_s + v.rvel_m_s : v.rvel_m_s;
}

void FlightModel::SetReference(VesselRecord& v, OBJHANDLE body) const
{
    const Vec3 pos = GlobalPos(v);
    const Vec3 vel = GlobalVel(v);
    v.surfaceRef = body;
    const Body* ref = objects_.ReferenceBody(v);
    v.rpos_m = ref ? pos - ref->pos_global_m : pos;
    v.rvel_m_s = ref ? vel - ref->vel_global_m_s : vel;
}

// ---------------------------------------------------------------------------
// Landed vessels
// ---------------------------------------------------------------------------

void FlightModel::Refresh(const VesselRecord& record) const
{
    VesselRecord& v = const_cast<VesselRecord&>(record);
    if (ParentPoint(v)) return;  // a child follows its parent instead
    v.dynPressure_pa = 0.0;
    // (While it loads, its place may not be known yet.)
    if (!v.surfaceGiven) return;
    // Its position, placed since the bodies moved, came from its kept place:
    // the rest comes from that place too, as if it had been placed in full
    // then (whatever changed its surface coordinates since without placing
    // it shows at the next move, as it does after a placement in full).
    const Body* body = objects_.ReferenceBody(v);
    if (v.positionFor == placeSerial_ && body) {
        v.placedFor = placeSerial_;
        StandOn(v, *body);
        return;
    }
    PlaceLanded(v);
}

void FlightModel::RefreshPosition(const VesselRecord& record) const
{
    VesselRecord& v = const_cast<VesselRecord&>(record);
    if (const Body* body = KnownKeptPlaceBody(v)) {
        CurrentRotation(*body);
        v.rpos_m = phys::LandedPositionAt(body->rot, v.landedPlace.pos_body_m);
        v.positionFor = placeSerial_;
        return;
    }
    if (ParentPoint(v) || !v.surfaceGiven) return;  // as Refresh: not placed from its surface coordinates
    Refresh(v);                                     // a new place (or none) is placed in full
}

namespace {

#if VHOST_SOUND_PAIRS
// Two numbers side by side: a vector's x and y, a row's first two entries.
__m128d FirstTwo(const double* xy) { return _mm_loadu_pd(xy); }
__m128d FirstTwo(const Vec3& v) { return _mm_loadu_pd(&v.x); }
// Two numbers from anywhere.
__m128d Both(const double& a, const double& b) { return _mm_loadh_pd(_mm_load_sd(&a), &b); }
// Whether the magnitudes of both are at most the bounds (not for a value
// that is not a number): all bits set in each lane where they are.
__m128d Within(__m128d v, __m128d bound) { return _mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), v), bound); }
#else
double ZeroTimes(const Vec3& v) { return v.x * 0.0 + v.y * 0.0 + v.z * 0.0; }
#endif

// Whether a vessel's state is finite: position, velocity, spin, rotation.
// 0 times a finite number is 0, times an infinity or a value that is not a
// number it is not a number, and a sum with one of those is not either: the
// numbers are all finite exactly when the sum of them times 0 is 0 (fewer
// instructions than testing them one by one; in pairs, two sums).
[[gnu::noinline]] bool EveryNumberFinite(const Vec3& pos, const Vec3& vel, const Vec3& spin, const Mat3& rot)
{
#if VHOST_SOUND_PAIRS
    const __m128d zero = _mm_setzero_pd();
    __m128d sum = _mm_mul_pd(FirstTwo(pos), zero);
    sum = _mm_add_pd(sum, _mm_mul_pd(FirstTwo(vel), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(FirstTwo(spin), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(FirstTwo(rot.m[0]), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(FirstTwo(rot.m[1]), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(FirstTwo(rot.m[2]), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(Both(pos.z, vel.z), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(Both(spin.z, rot.m[0][2]), zero));
    sum = _mm_add_pd(sum, _mm_mul_pd(Both(rot.m[1][2], rot.m[2][2]), zero));
    return _mm_movemask_pd(_mm_cmpeq_pd(sum, zero)) == 3;
#else
    const double sum = ZeroTimes(pos) + ZeroTimes(vel) + ZeroTimes(spin) +
                       (ZeroTimes(Vec3{rot.m[0][0], rot.m[0][1], rot.m[0][2]}) +
                        ZeroTimes(Vec3{rot.m[1][0], rot.m[1][1], rot.m[1][2]}) +
                        ZeroTimes(Vec3{rot.m[2][0], rot.m[2][1], rot.m[2][2]}));
    return sum == 0.0;
#endif
}

// Whether the plain sum of the same numbers is finite: a sum with an
// infinity or a value that is not a number in it is not, so a finite sum
// (the common case) has only finite terms, found with one addition per
// number.  A sum that is not finite has a term that is not, or finite terms
// so large that their sum overflows.
bool FiniteSum(const Vec3& pos, const Vec3& vel, const Vec3& spin, const Mat3& rot)
{
#if VHOST_SOUND_PAIRS
    // The x and y components in two lanes, the z components added to the
    // first: each lane's sum finite means its terms are.
    __m128d sum = _mm_add_pd(FirstTwo(pos), FirstTwo(vel));
    sum = _mm_add_pd(sum, FirstTwo(spin));
    sum = _mm_add_pd(sum, FirstTwo(rot.m[0]));
    sum = _mm_add_pd(sum, FirstTwo(rot.m[1]));
    sum = _mm_add_pd(sum, FirstTwo(rot.m[2]));
    const double z = pos.z + vel.z + spin.z + rot.m[0][2] + rot.m[1][2] + rot.m[2][2];
    sum = _mm_add_sd(sum, _mm_set_sd(z));
    const __m128d zero = _mm_setzero_pd();
    return _mm_movemask_pd(_mm_cmpeq_pd(_mm_mul_pd(sum, zero), zero)) == 3;
#else
    const Vec3 s = pos + vel + spin;
    const double sum = s.x + s.y + s.z + (rot.m[0][0] + rot.m[0][1] + rot.m[0][2]) +
                       (rot.m[1][0] + rot.m[1][1] + rot.m[1][2]) + (rot.m[2][0] + rot.m[2][1] + rot.m[2][2]);
    return sum * 0.0 == 0.0;
#endif
}

// Whether they are all finite: mostly settled by their sum, number by
// number only when it is not finite.
bool Finite(const Vec3& pos, const Vec3& vel, const Vec3& spin, const Mat3& rot)
{
    return FiniteSum(pos, vel, spin, rot) || EveryNumberFinite(pos, vel, spin, rot);
}

// Every entry at most the bound in size (false for one that is not a
// number).  A rotation applied to a vector bounded by 1e300, or a product of
// matrices bounded so, stays far from overflowing.
constexpr double kBound = 1e300;

bool Bounded(const Vec3& v, double bound)
{
    return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
}

bool Bounded(const Mat3& m, double bound)
{
    for (int r = 0; r < 3; ++r)
        if (!Bounded(Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}, bound)) return false;
    return true;
}

}  // namespace

void FlightModel::PlaceLanded(VesselRecord& v) const
{
    v.placedFor = placeSerial_;
    const Body* body = objects_.ReferenceBody(v);
    if (!body) return;
    // The place in the body's axes is recomputed only when what it stands
    // on changed (a scenario line, a status record, new touchdown points);
    // one found to hold (on this body: a new lookup of the body clears the
    // finding) is not compared again.  It is kept only when it lies far
    // inside the range of doubles, as StateFinite takes a kept place to.
    if (!v.keptPlaceFound) {
        const double stand_m = phys::StandHeight_m(v.touchdownPoints_local_m.data(), v.touchdownPoints_local_m.size());
        if (!PlaceHolds(v, stand_m, body->radius_m)) {
            const phys::SurfacePlace place =
                phys::PlaceOnSurface(body->radius_m, v.surfLng_rad, v.surfLat_rad, v.surfHeading_rad, stand_m);
            const bool keep = Bounded(place.pos_body_m, kBound) && Bounded(place.rot_vessel_to_body, kBound);
            v.landedPlace =
                VesselRecord::LandedPlace{keep,    v.surfLng_rad,  v.surfLat_rad,    v.surfHeading_rad,
                                          stand_m, body->radius_m, place.pos_body_m, place.rot_vessel_to_body};
        }
        // The place holds now if it is kept at all: what KeptPlaceBody finds.
        v.keptPlaceFound = v.landedPlace.valid && v.surfaceGiven && !ParentPoint(v);
    }
    StandOn(v, *body);
}

void FlightModel::StandOn(VesselRecord& v, const Body& body) const
{
    CurrentRotation(body);
    const VesselRecord::LandedPlace& c = v.landedPlace;
    const phys::LandedMotion m =
        phys::LandedMotionAt(body.rot, body.angvel_global_rad_s, c.pos_body_m, c.rot_vessel_to_body);
    v.rpos_m = m.pos_rel_m;
    v.rvel_m_s = m.vel_rel_m_s;
    v.rot = m.rot_vessel_to_global;
    v.vrot_local_rad_s = m.angvel_vessel_rad_s;
}

bool FlightModel::PlaceHolds(const VesselRecord& v, double stand_m, double radius_m)
{
    const VesselRecord::LandedPlace& c = v.landedPlace;
    return c.valid && c.lng_rad == v.surfLng_rad && c.lat_rad == v.surfLat_rad && c.heading_rad == v.surfHeading_rad &&
           c.stand_m == stand_m && c.radius_m == radius_m;
}

const Body* FlightModel::KeptPlaceBody(const VesselRecord& record) const
{
    VesselRecord& v = const_cast<VesselRecord&>(record);
    if (!v.surfaceGiven || ParentPoint(v)) return nullptr;  // not placed from its surface coordinates
    const Body* body = objects_.ReferenceBody(v);
    if (!body) return nullptr;
    const double stand_m = phys::StandHeight_m(v.touchdownPoints_local_m.data(), v.touchdownPoints_local_m.size());
    return PlaceHolds(v, stand_m, body->radius_m) ? body : nullptr;
}

const Body* FlightModel::KnownKeptPlaceBody(const VesselRecord& v) const
{
    // Found before, on the body found for the same reference handle, and
    // nothing it was found from written since: the surface coordinates,
    // touchdown points and kept place are compared with the body's radius,
    // which stays; surfaceGiven is never cleared; only a parent (which
    // clears the finding) makes it no place of its own.
    if (const Body* standing = StandingKeptPlaceBody(v)) return standing;
    const Body* found = KeptPlaceBody(v);  // (which looks the body up: refBody is found)
    v.keptPlaceFound = found != nullptr;
    return found;
}

inline bool FlightModel::TurnsBounded(const Body& body)
{
    // A rotation still to be made is bounded (the ephemerides' turns give
    // entries of at most about 1.42).
    if (body.rotationPending) return Bounded(body.angvel_global_rad_s, 1e3);
#if VHOST_SOUND_PAIRS
    const Mat3& r = body.rot;
    const Vec3& w = body.angvel_global_rad_s;
    const __m128d turn = _mm_set1_pd(2.0);
    __m128d within = Within(FirstTwo(r.m[0]), turn);
    within = _mm_and_pd(within, Within(FirstTwo(r.m[1]), turn));
    within = _mm_and_pd(within, Within(FirstTwo(r.m[2]), turn));
    within = _mm_and_pd(within, Within(Both(r.m[0][2], r.m[1][2]), turn));
    within = _mm_and_pd(within, Within(Both(r.m[2][2], w.z), _mm_set_pd(1e3, 2.0)));  // (high, low)
    within = _mm_and_pd(within, Within(FirstTwo(w), _mm_set1_pd(1e3)));
    return _mm_movemask_pd(within) == 3;
#else
    return Bounded(body.rot, 2.0) && Bounded(body.angvel_global_rad_s, 1e3);
#endif
}

template <typename BodyJudge>
bool FlightModel::StateFinite(const VesselRecord& v, BodyJudge&& standsSound) const
{
    // A kept place is far inside the range of doubles (PlaceLanded); placing
    // multiplies it by the body's rotation (entries at most 1 when it is
    // sound) and its slow spin.
    if (v.status == 1 && v.placedFor != placeSerial_) {
        if (standsSound(KnownKeptPlaceBody(v))) return true;
        Refresh(v);  // what Current does for it
    }
    return Finite(v.rpos_m, v.rvel_m_s, v.vrot_local_rad_s, v.rot);
}

bool FlightModel::StateFinite(const VesselRecord& v) const
{
    return StateFinite(v, [](const Body* body) { return body && TurnsBounded(*body); });
}

const VesselRecord* FlightModel::FirstUnsound(const std::vector<VesselRecord*>& vessels) const
{
    // The common case first, with no call and nothing written: every free
    // (or placed) vessel's numbers adding up to a finite sum, every other
    // landed vessel's kept place found (StandingKeptPlaceBody, the finding
    // KnownKeptPlaceBody takes) on a body whose turns are bounded.  Then each vessel is
    // sound as the check one by one finds it, and that check writes nothing
    // either (it finds nothing anew and places no vessel): it would find
    // none.  Anything else is left to it, from the start.
    const unsigned long long serial = placeSerial_;
    std::array<const Body*, 4> bounded;  // the bodies judged bounded (the first count)
    std::size_t count = 0;
    const void* last = &bounded;  // the last of them; until one is, an address no body has
    for (const VesselRecord* v : vessels) {
        if (v->status == 1 && v->placedFor != serial) {
            const Body* body = StandingKeptPlaceBody(*v);
            if (body == last) continue;
            if (!body) return FirstUnsoundOneByOne(vessels);
            std::size_t i = 0;
            while (i < count && bounded[i] != body) ++i;
            if (i == count) {
                if (count == bounded.size() || !TurnsBounded(*body)) return FirstUnsoundOneByOne(vessels);
                bounded[count++] = body;
            }
            last = body;
        } else if (!FiniteSum(v->rpos_m, v->rvel_m_s, v->vrot_local_rad_s, v->rot)) {
            return FirstUnsoundOneByOne(vessels);
        }
    }
    return nullptr;
}

const VesselRecord* FlightModel::FirstUnsoundOneByOne(const std::vector<VesselRecord*>& vessels) const
{
    // The bodies the landed vessels stand on, each judged once (nothing
    // here moves them).  The vessels standing on one body mostly follow
    // each other: the last body judged bounded is compared first, with no
    // test of its own for a vessel whose kept place was not found (null):
    // until a body is judged bounded it is an address no body has.
    std::array<const Body*, 4> judged;
    std::array<bool, 4> bounded;
    std::size_t count = 0;
    const void* lastBounded = &judged;
    const auto standsSound = [&](const Body* body) {
        if (body == lastBounded) return true;
        if (!body) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (judged[i] == body) {
                if (bounded[i]) lastBounded = body;
                return bounded[i];
            }
        }
        const bool b = TurnsBounded(*body);
        if (count < judged.size()) {
            judged[count] = body;
            bounded[count++] = b;
            if (b) lastBounded = body;
        }
        return b;
    };
    for (const VesselRecord* v : vessels) {
        if (!StateFinite(*v, standsSound)) return v;
    }
    return nullptr;
}

void FlightModel::TakeSurfaceFromPosition(VesselRecord& v) const
{
    const Body* body = objects_.ReferenceBody(v);
    if (!body) return;
    CurrentRotation(*body);
    const phys::EquatorialCoords place = phys::EquatorialFromGlobal(body->rot, Vec3{0, 0, 0}, v.rpos_m);
    const Vec3 forward_body = body->rot.Transposed() * v.rot.Column(2);
    v.surfLng_rad = place.lng_rad;
    v.surfLat_rad = place.lat_rad;
    v.surfHeading_rad = phys::HeadingAt(forward_body, place.lng_rad, place.lat_rad);
    v.surfaceGiven = true;
    v.keptPlaceFound = false;
    PlaceLanded(v);
}

void FlightModel::SetTouchdownPoints(VesselRecord& v, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    v.touchdownPoints_local_m = {p1, p2, p3};  // (in the room the last points had)
    v.keptPlaceFound = false;
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

AttachmentRecord* FlightModel::ParentPoint(VesselRecord& v)
{
    for (AttachmentRecord& a : v.attachments) {
        if (a.toparent && a.attached) return &a;
    }
    return nullptr;
}

bool FlightModel::Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child,
                         AttachmentRecord& childPoint)
{
    if (&parent == &child || point.toparent || !childPoint.toparent || point.attached || childPoint.attached)
        return false;
    for (const AttachmentRecord& a : child.attachments) {
        if (a.toparent && a.attached) return false;  // the child has a parent already
    }
    // The child must not be an ancestor of the parent (which it cannot be
    // without children: it has no parent either).
    for (VesselRecord* up = HasChildren(child) ? &parent : nullptr; up;) {
        VesselRecord* next = nullptr;
        for (const AttachmentRecord& a : up->attachments) {
            if (a.toparent && a.attached) next = objects_.Vessel(a.attached);
        }
        if (next == &child) return false;
        up = next;
    }
    point.attached = ObjectTable::HandleOf(child);
    point.peer = reinterpret_cast<ATTACHMENTHANDLE>(&childPoint);
    childPoint.attached = ObjectTable::HandleOf(parent);
    ++attachedToParent_;
    childPoint.peer = reinterpret_cast<ATTACHMENTHANDLE>(&point);
    child.keptPlaceFound = false;  // it has a parent (Detach ends one: it needs not clear it)
    // The child stands at the parent's point (physics/attachment.h), flies
    // no more of its own (landed no more either) and from now on moves with
    // the parent.
    const phys::AttachPointGeometry parentGeometry{point.pos_local_m, point.dir_local, point.rot_local};
    const phys::AttachPointGeometry childGeometry{childPoint.pos_local_m, childPoint.dir_local, childPoint.rot_local};
    const phys::ChildPlacement placement = phys::PlaceByPoints(parentGeometry, childGeometry);
    childPoint.childOffset_parent_m = placement.offset_parent_m;
    childPoint.childRot_parent = placement.rot_child_to_parent;
    child.status = 0;
    PlaceFromParent(child);
    // Its own children come along.
    if (HasChildren(child)) PlaceTree(child, [](VesselRecord&) {});
    return true;
}

void FlightModel::Detach(AttachmentRecord& point)
{
    if (VesselRecord* other = objects_.Vessel(point.attached)) {
        if (AttachmentRecord* peer = objects_.Attachment(*other, point.peer)) {
            if (peer->toparent && peer->attached) --attachedToParent_;
            peer->attached = nullptr;
            peer->peer = nullptr;
        }
    }
    if (point.toparent && point.attached) --attachedToParent_;
    point.attached = nullptr;
    point.peer = nullptr;
}

void FlightModel::FollowParent(VesselRecord& child)
{
    // The chain up to the root (it ends: Attach refuses attachments that
    // would make a loop), then placed from the top.
    placing_.clear();
    for (VesselRecord* v = &child; v;) {
        AttachmentRecord* point = ParentPoint(*v);
        VesselRecord* parent = point ? objects_.Vessel(point->attached) : nullptr;
        if (!parent) break;
        placing_.push_back(v);
        v = parent;
    }
    for (auto it = placing_.rbegin(); it != placing_.rend(); ++it) PlaceFromParent(**it);
    placing_.clear();
}

bool FlightModel::HasChildren(const VesselRecord& v)
{
    for (const AttachmentRecord& a : v.attachments) {
        if (!a.toparent && a.attached) return true;
    }
    return false;
}

template <typename Then>
void FlightModel::PlaceTree(VesselRecord& root, Then then)
{
    placing_.clear();
    placing_.push_back(&root);
    while (!placing_.empty()) {
        VesselRecord& v = *placing_.back();
        placing_.pop_back();
        for (AttachmentRecord& a : v.attachments) {
            if (a.toparent || !a.attached) continue;
            VesselRecord* child = objects_.Vessel(a.attached);
            if (!child) continue;
            PlaceFromParent(*child);
            then(*child);
            placing_.push_back(child);
        }
    }
}

void FlightModel::PlaceAllTrees()
{
    for (VesselRecord* v : objects_.LiveVessels()) {
        const AttachmentRecord* up = ParentPoint(*v);
        const VesselRecord* parent = up ? objects_.Vessel(up->attached) : nullptr;
        if (parent && parent->live) continue;  // placed with its parent's tree
        if (parent) PlaceFromParent(*v);
        if (HasChildren(*v)) PlaceTree(*v, [](VesselRecord&) {});
    }
}

void FlightModel::PlaceFromParent(VesselRecord& child)
{
    AttachmentRecord* point = ParentPoint(child);
    VesselRecord* parent = point ? objects_.Vessel(point->attached) : nullptr;
    if (!parent) return;
    Current(*parent);
    const phys::VesselMotion m = phys::FollowParent(
        MotionOf(*parent), phys::ChildPlacement{point->childOffset_parent_m, point->childRot_parent});
    const Body* parentRef = objects_.ReferenceBody(*parent);
    child.surfaceRef = parentRef ? ObjectTable::HandleOf(*parentRef) : nullptr;
    child.rpos_m = m.pos_rel_m;
    child.rvel_m_s = m.vel_rel_m_s;
    child.rot = m.rot_vessel_to_global;
    child.vrot_local_rad_s = m.angvel_vessel_rad_s;
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------

namespace {

// Every component 0 (or -0), tested on the bits.
bool AllZero(const Vec3& a)
{
    std::uint64_t x[3];
    std::memcpy(x, &a.x, sizeof(double));
    std::memcpy(x + 1, &a.y, sizeof(double));
    std::memcpy(x + 2, &a.z, sizeof(double));
    return ((x[0] | x[1] | x[2]) << 1) == 0;
}

// The altitude of a vessel's lowest touchdown point (its centre without
// points) above a body's mean radius, from its position relative to the
// body's centre and its rotation.
double LowestAltitude_m(const VesselRecord& v, const Vec3& rpos_m, const Mat3& rot, double radius_m)
{
    if (v.touchdownPoints_local_m.empty()) return phys::Norm(rpos_m) - radius_m;
    double lowest_m = HUGE_VAL;
    for (const Vec3& p : v.touchdownPoints_local_m)
        lowest_m = std::min(lowest_m, phys::Norm(rpos_m + rot * p) - radius_m);
    return lowest_m;
}

// Whether the state is the one the record's pos_global_m and vel_global_m_s
// hold, to the bit (with SSE2, two numbers at a time: each side's six lie
// side by side).
bool SameStateBits(const VesselRecord::AirAtStepEnd& air, const phys::PointMassState& s)
{
#if VHOST_STATE_PAIRS
    static_assert(sizeof(phys::PointMassState) == 6 * sizeof(double), "a state's six numbers side by side");
    static_assert(offsetof(VesselRecord::AirAtStepEnd, vel_global_m_s) ==
                      offsetof(VesselRecord::AirAtStepEnd, pos_global_m) + 3 * sizeof(double),
                  "the record's six numbers side by side");
    const auto* a = reinterpret_cast<const unsigned char*>(&air) + offsetof(VesselRecord::AirAtStepEnd, pos_global_m);
    const auto* b = reinterpret_cast<const unsigned char*>(&s);
    auto at = [](const unsigned char* p, int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + i); };
    const __m128i differ =
        _mm_or_si128(_mm_or_si128(_mm_xor_si128(at(a, 0), at(b, 0)), _mm_xor_si128(at(a, 1), at(b, 1))),
                     _mm_xor_si128(at(a, 2), at(b, 2)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff;
#else
    return phys::SameBits(air.pos_global_m, s.pos_global_m) && phys::SameBits(air.vel_global_m_s, s.vel_global_m_s);
#endif
}

// Whether a thruster feeding on an empty tank gives exactly nothing however
// many thrusters share that tank: with its direction finite and its
// position and thrust far inside the range of doubles, every demand
// FeedThrusters sums for the tank is finite (a unit direction times at most
// 1e100 N, a torque of at most about 1e200 N m), so that the tank's supply
// fraction, 0, makes the tank's share zeros, which leave the sums as they
// were, and the tank ends the step at 0 as it would feeding nothing.
bool GivesNothingWhenDry(const ThrusterRecord& t)
{
    // A sum of magnitudes is at least each of them (rounding keeps the
    // order), and not a number or infinite when one is; a sum of finite
    // ones that overflows only makes the answer no.
    constexpr double kFar = 1e100;
    constexpr double kMax = std::numeric_limits<double>::max();
    const Vec3& p = t.pos_local_m;
    const Vec3& d = t.dir_local;
    return std::fabs(t.max0_n) + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) <= kFar &&
           std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) <= kMax;
}

// Whether the vessel's thrusters act in this step: FeedThrusters runs when
// a thruster fires (it has a tank and a level above 0), and counts every
// thruster with a tank and a level not at 0 or below; when each of those
// fires on an empty tank and GivesNothingWhenDry, it gives what no thruster
// gives, to the bit, and need not run.  The vessel's note that no level was
// set since every one was found at 0 or below (VesselRecord::levelSet)
// spares the look at its thrusters, and is made here when the look finds
// it so.
bool ThrustersAct(VesselRecord& v)
{
    if (!v.levelSet) return false;
    bool lit = false, fires = false, gives = false;
    for (const ThrusterRecord& t : v.thrusters) {
        const double level = t.Level();
        if (level <= 0) continue;
        lit = true;
        if (!t.prop) continue;
        const bool on = level > 0;  // not a number: counted, but fires nothing
        fires = fires || on;
        gives = gives || !(on && v.propellants[t.propIndex].mass_kg <= 0 && GivesNothingWhenDry(t));
        if (fires && gives) return true;
    }
    v.levelSet = lit;
    return false;
}

}  // namespace

void FlightModel::FeedThrusters(VesselRecord& v, double dt, Vec3& force_vessel_n, Vec3& torque_vessel_nm)
{
    // Every thruster's demand, summed per tank; then each tank feeds its
    // thrusters for the part of the step it can (the supply scales force,
    // torque and flow alike).
    // (The list only grows: cleared in place, with no call.)
    const std::size_t tanks = v.propellants.size();
    if (tankDemand_.size() < tanks) tankDemand_.resize(tanks);
    std::fill_n(tankDemand_.begin(), tanks, TankDemand{});
    for (const ThrusterRecord& t : v.thrusters) {
        if (!t.prop || t.Level() <= 0) continue;
        const double dirLen = phys::Norm(t.dir_local);
        if (dirLen <= 0) continue;
        const phys::ThrusterParameters params{t.pos_local_m, t.dir_local / dirLen, t.max0_n, t.isp0_m_s};
        const phys::ThrusterOutput demand = phys::ThrusterDemand(params, t.Level());
        TankDemand& tank = tankDemand_[t.propIndex];
        tank.force_vessel_n += demand.force_vessel_n;
        tank.torque_vessel_nm += demand.torque_vessel_nm;
        tank.flow_kg_s += demand.flow_kg_s;
    }
    for (std::size_t i = 0; i < tanks; ++i) {
        PropellantRecord& p = v.propellants[i];
        const TankDemand& tank = tankDemand_[i];
        const double fraction = phys::SupplyFraction(p.mass_kg, tank.flow_kg_s, dt);
        force_vessel_n += tank.force_vessel_n * fraction;
        torque_vessel_nm += tank.torque_vessel_nm * fraction;
        p.mass_kg = phys::DrainTank(p.mass_kg, tank.flow_kg_s * fraction, dt);
    }
}

void FlightModel::FlyFreeVessel(VesselRecord& v, double dt)
{
    const phys::BodyStates& startStates = stepBodies_.start;
    const phys::BodyStates& endStates = stepBodies_.end;
    const Body* ref = objects_.ReferenceBody(v);
    const phys::PointMassState start{ref ? ref->pos_global_m + v.rpos_m : v.rpos_m,
                                     ref ? ref->vel_global_m_s + v.rvel_m_s : v.rvel_m_s};
    const Vec3& pos0 = start.pos_global_m;
    const Vec3& vel0 = start.vel_global_m_s;

    // Thrust, with the mass at the start of the step.
    const bool firing = ThrustersAct(v);
    double mass_kg = v.emptyMass_kg;
    Vec3 force_vessel_n, torque_vessel_nm;
    if (firing) {
        for (const PropellantRecord& p : v.propellants) mass_kg += p.mass_kg;
        // (Into copies: the sums stay out of memory when no thruster fires.)
        Vec3 thrust_n, thrustTorque_nm;
        FeedThrusters(v, dt, thrust_n, thrustTorque_nm);
        force_vessel_n = thrust_n;
        torque_vessel_nm = thrustTorque_nm;
    } else {
        // No demand: what FeedThrusters gives a tank that feeds nothing.
        for (PropellantRecord& p : v.propellants) {
            mass_kg += p.mass_kg;
            p.mass_kg = phys::DrainTank(p.mass_kg, 0.0, dt);
        }
    }

    // Drag in Earth's air, from the state at the start of the step (the
    // attitude v.rot has until the attitude step below).  The last step
    // computed the dynamic pressure, the airspeed and the dominant body here
    // when this step starts where that one ended: the same state to the bit,
    // the bodies where they were.
    VesselRecord::AirAtStepEnd& air = v.airAtStepEnd;
    const bool known = air.step == knownAirStep_ && SameStateBits(air, start);
    Vec3 airspeed_global_m_s = air.airspeed_global_m_s;
    const double q_pa =
        known ? air.q_pa : phys::EarthDynamicPressure_pa(startStates[phys::kEarth], pos0, vel0, airspeed_global_m_s);
    if (q_pa > 0) {
        phys::DragParameters drag;
        drag.cwZPos = v.cwZPos;
        drag.cwZNeg = v.cwZNeg;
        drag.cwX = v.cwX;
        drag.cwY = v.cwY;
        drag.crossSections_m2 = v.crossSections_m2;
        force_vessel_n += phys::DragForce_vessel_n(v.rot.Transposed() * airspeed_global_m_s, q_pa, drag);
    }

    const std::size_t startRef =
        known && air.dominantSettled ? air.dominant : phys::FindDominantBody(startStates, pos0);
    phys::PointMassState state;
    phys::StepPointMassAbout(startRef, stepBodies_, stepPulls_, dt, v.rot * force_vessel_n, mass_kg, start, state);
    // A vessel that neither turns nor feels a torque keeps its attitude
    // (without a thruster firing it feels none).
    Mat3 turnedFrom;
    const Mat3* rot0 = &v.rot;
    if (!(AllZero(v.vrot_local_rad_s) && (!firing || AllZero(torque_vessel_nm)))) {
        turnedFrom = v.rot;
        rot0 = &turnedFrom;
        phys::AttitudeState attitude{v.rot, v.vrot_local_rad_s};
        phys::StepAttitude(v.pmi_m2, mass_kg, torque_vessel_nm, dt, attitude);
        v.rot = attitude.rot_body_to_global;
        v.vrot_local_rad_s = attitude.angvel_body_rad_s;
    }

    // Relative to the body that dominates where the vessel ends up.
    const phys::DominantBody end = phys::DominantBodyAt(endStates, state.pos_global_m);
    const std::size_t dominant = end.index;
    const Body& newRef = *solarBodies_[dominant];
    v.surfaceRef = ObjectTable::HandleOf(newRef);
    v.rpos_m = state.pos_global_m - endStates[dominant].pos_global_m;
    v.rvel_m_s = state.vel_global_m_s - endStates[dominant].vel_global_m_s;
    // Ground contact.  Far above the ground (by more than the farthest
    // touchdown point) is the common case, and costs one square root.
    const double dist_m = phys::Norm(v.rpos_m);
    const double centre_m = dist_m - newRef.radius_m;
    if (!(centre_m > 0 && centre_m * centre_m > v.touchdownPoints_local_m.Reach2_m2()))
        CheckGroundContact(v, dominant, pos0, vel0, *rot0);
    if (v.status == 1) return;  // landed: its dynamic pressure is set with its place

    // The dynamic pressure at the new state, the global values as
    // GlobalPos and GlobalVel give them once the bodies stand at the end.
    // Far above Earth's air it is 0 without the altitude from them: they
    // are Earth's position and the offset added up, which moves the point
    // by a fraction of a millimetre from where the offset says.
    air.step = stepSerial_;
    air.pos_global_m = endStates[dominant].pos_global_m + v.rpos_m;
    air.vel_global_m_s = endStates[dominant].vel_global_m_s + v.rvel_m_s;
    constexpr double kAboveAir_m = phys::kEarthMeanRadius_m + phys::kEarthAtmosphereTop_m + 1.0;
    air.q_pa = v.dynPressure_pa = dist_m > kAboveAir_m && dominant == phys::kEarth
                                      ? 0.0
                                      : phys::EarthDynamicPressure_pa(endStates[phys::kEarth], air.pos_global_m,
                                                                      air.vel_global_m_s, air.airspeed_global_m_s);
    air.dominant = dominant;
    air.dominantSettled = end.settled;
}

void FlightModel::CheckGroundContact(VesselRecord& v, std::size_t index, const Vec3& pos0, const Vec3& vel0,
                                     const Mat3& rot0)
{
    const Body* body = solarBodies_[index];
    const double h1_m = LowestAltitude_m(v, v.rpos_m, v.rot, body->radius_m);
    if (h1_m > 0) return;

    const phys::BodyState& b0 = stepBodies_.start[index];
    const phys::BodyState& b1 = stepBodies_.end[index];
    const Vec3 rpos0 = pos0 - b0.pos_global_m;
    const double h0_m = LowestAltitude_m(v, rpos0, rot0, body->radius_m);
    const double f = h0_m > 0 ? h0_m / (h0_m - h1_m) : 0.0;
    const Vec3 surf0 = vel0 - b0.vel_global_m_s - phys::Cross(b0.angvel_global_rad_s, rpos0);
    const Vec3 surf1 = v.rvel_m_s - phys::Cross(b1.angvel_global_rad_s, v.rpos_m);
    const double speed_m_s = phys::Norm(surf0 + (surf1 - surf0) * f);

    const Mat3 rot1 = EndRotation(index);
    const phys::EquatorialCoords place = phys::EquatorialFromGlobal(rot1, Vec3{}, v.rpos_m);
    v.status = 1;
    v.surfLng_rad = place.lng_rad;
    v.surfLat_rad = place.lat_rad;
    v.surfHeading_rad = phys::HeadingAt(rot1.Transposed() * v.rot.Column(2), place.lng_rad, place.lat_rad);
    v.surfaceGiven = true;
    v.keptPlaceFound = false;
    v.altitude_m.reset();
    v.dynPressure_pa = 0.0;
    touchdowns_.push_back(Touchdown{&v, body->name.c_str(), speed_m_s});
}

void FlightModel::Step(const std::vector<VesselRecord*>& vessels, double dt, double mjdStart, double mjdEnd)
{
    touchdowns_.clear();
    if (!solarSystem_) return;
    // The last step's end is this one's start: the last step left its end's
    // motions in stepBodies_.start (below).  A step from elsewhere takes
    // them from the date; till it has them, no step ends anywhere (should
    // the dates not be covered).
    const bool continued = mjdStart == endMjd_;
    if (!continued) {
        endMjd_ = std::nan("");
        phys::BodyTurns startTurns;
        MotionsAt(mjdStart, stepBodies_.start, startTurns);
    }
    // The end's turns go straight to bodyTurns_: nothing reads a body's
    // rotation while the step runs, and the bodies stand at the end (their
    // rotations to be made from these) before it returns.  (MotionsAt
    // writes nothing for a date it does not cover.)
    MotionsAt(mjdEnd, stepBodies_.end, bodyTurns_);
    phys::SetMidStepPositions(stepBodies_, dt);
    phys::StepPullsOf(stepBodies_, stepPulls_);
    endMjd_ = mjdEnd;
    // A vessel's record of the last step's end counts while this step starts
    // there (VesselRecord::airAtStepEnd).
    knownAirStep_ = continued ? stepSerial_ : kNoStep;
    ++stepSerial_;
    // Free vessels (each with its dynamic pressure at the new state), then
    // the bodies move (landed vessels stand on them when next read),
    // children follow their parents.
    roots_.clear();
    if (attachedToParent_ == 0) {
        // Nobody's child (the common case): no point to look for.
        for (VesselRecord* v : vessels) {
            if (v->live && v->status != 1) FlyFreeVessel(*v, dt);
        }
    } else {
        for (VesselRecord* v : vessels) {
            if (!v->live) continue;
            const AttachmentRecord* up = ParentPoint(*v);
            if (!up) {
                if (v->status != 1) FlyFreeVessel(*v, dt);
                if (HasChildren(*v)) roots_.push_back(v);
            } else if (const VesselRecord* parent = objects_.Vessel(up->attached); parent && !parent->live) {
                roots_.push_back(v);  // its parent is not flown: it follows it as it stands
            }
        }
    }
    // The bodies at the end, which is also the next step's start (the
    // rotations are left to be made: bodyTurns_).
    phys::BodyStates& startStates = stepBodies_.start;
    const phys::BodyStates& endStates = stepBodies_.end;
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        const phys::BodyState& e = endStates[i];
        // (Into locals first: the stores could alias the loads.)
        const Vec3 pos = e.pos_global_m, vel = e.vel_global_m_s, angvel = e.angvel_global_rad_s;
        Body& b = *solarBodies_[i];
        b.pos_global_m = pos;
        b.vel_global_m_s = vel;
        b.angvel_global_rad_s = angvel;
        b.rotationPending = true;
        phys::BodyState& s = startStates[i];
        s.pos_global_m = pos;
        s.vel_global_m_s = vel;
        s.angvel_global_rad_s = angvel;
    }
    ++placeSerial_;
    const phys::BodyState& earth = endStates[phys::kEarth];
    auto pressure = [this, &earth](VesselRecord& v) {
        v.dynPressure_pa = phys::EarthDynamicPressure_pa(earth, GlobalPos(v), GlobalVel(v));
    };
    for (VesselRecord* root : roots_) {
        if (ParentPoint(*root)) {
            PlaceFromParent(*root);
            pressure(*root);
        }
        PlaceTree(*root, pressure);
    }
}

}  // namespace vhost
