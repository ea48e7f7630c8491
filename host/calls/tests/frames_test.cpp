// frames_test.cpp - positions, rotations and frames against hand-derived
// values.  Tolerance 1e-9 (values of order 1 to 1e7 in metres).
#include <cmath>
#include <functional>

#include "host_fixture.h"
#include "physics/rigid_body.h"
#include "physics/surface.h"

namespace host_tests {
namespace {

using vhost::Mat3;
using vhost::Vec3;
using vhost::phys::MatrixFromEulerAngles;

constexpr double kTol = 1e-9;
constexpr double kPi = 3.14159265358979323846;

void ExpectNear(const VECTOR3& got, const VECTOR3& want, double tol = kTol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(HostTest, VesselFramesFollowPositionRotationAndReferenceBody)
{
    vhost::Body& earth = world->AddBody("Earth", 6371010, 5.97e24, Vec3{1000, 0, 0});
    OBJHANDLE e = vhost::World::HandleOf(earth);
    OBJHANDLE v = NewProbe("V");
    world->SetSurfaceRef(v, e);
    world->SetPosition(v, Vec3{1000, 7000000, 0});  // 7000 km above Earth's centre
    world->SetRotation(v, MatrixFromEulerAngles(Vec3{0, 0, kPi / 2}));

    VECTOR3 out;
    // R (1, 2, 3) = (-2, 1, 3).
    world->Calls().GlobalRot(v, _V(1, 2, 3), out);
    ExpectNear(out, _V(-2, 1, 3));
    world->Calls().Local2Global(v, _V(1, 2, 3), out);
    ExpectNear(out, _V(998, 7000001, 3));
    world->Calls().Local2Rel(v, _V(1, 2, 3), out);
    ExpectNear(out, _V(-2, 7000001, 3));
    world->Calls().GetRelativePos(v, e, out);
    ExpectNear(out, _V(0, 7000000, 0));
    world->Calls().oapiGetRelativePos(e, v, &out);
    ExpectNear(out, _V(0, -7000000, 0));
    world->Calls().GetGlobalPos(v, out);
    ExpectNear(out, _V(1000, 7000000, 0));
    EXPECT_EQ(world->Calls().GetSurfaceRef(v), e);
    EXPECT_NEAR(world->Calls().GetAltitude(v), 7000000 - 6371010, kTol);
    EXPECT_EQ(world->Calls().oapiGetSize(e), 6371010);
    EXPECT_EQ(world->Calls().oapiGetSize(v), 2);

    // Moving the body carries the vessel along.
    world->SetPosition(e, Vec3{0, 0, 0});
    world->Calls().GetGlobalPos(v, out);
    ExpectNear(out, _V(0, 7000000, 0));

    // An altitude set by a test or a getter override is the answer.
    world->SetAltitude(v, 120);
    EXPECT_EQ(world->Calls().GetAltitude(v), 120);
    world->Faults().OverrideGetter(vhost::Getter::GetAltitude, 99.5, v);
    EXPECT_EQ(world->Calls().GetAltitude(v), 99.5);
    world->Faults().ClearGetterOverrides();
    EXPECT_EQ(world->Calls().GetAltitude(v), 120);
}

TEST_F(HostTest, GlobalToEquGivesDirectionInTheObjectsAxes)
{
    OBJHANDLE v = NewProbe("V");
    world->SetPosition(v, Vec3{10, 20, 30});
    world->SetRotation(v, MatrixFromEulerAngles(Vec3{0, 0, kPi / 2}));
    struct Case {
        VECTOR3 local;  // the point in the vessel's axes
        double lng, lat, rad;
    };
    const Case cases[] = {
        {_V(0, 0, 5), kPi / 2, 0, 5},         // along +z: lng = atan2(z, x)
        {_V(3, 4, 0), 0, std::asin(0.8), 5},  // lat = asin(y / r)
        {_V(-2, 0, 2), 3 * kPi / 4, 0, 2 * std::sqrt(2.0)},
        {_V(1, -1, 0), 0, -kPi / 4, std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        VECTOR3 g;
        world->Calls().Local2Global(v, c.local, g);
        double lng = -1, lat = -1, rad = -1;
        world->Calls().oapiGlobalToEqu(v, g, &lng, &lat, &rad);
        EXPECT_NEAR(lng, c.lng, kTol);
        EXPECT_NEAR(lat, c.lat, kTol);
        EXPECT_NEAR(rad, c.rad, kTol);
    }
    // Bodies use their own rotation the same way.
    OBJHANDLE sun = vhost::World::HandleOf(
        world->AddBody("Sun", 6.96e8, 1.99e30, Vec3{0, 0, 0}, MatrixFromEulerAngles(Vec3{kPi / 2, 0, 0})));
    double lng, lat, rad;
    world->Calls().oapiGlobalToEqu(sun, _V(0, 0, 2), &lng, &lat, &rad);  // global +z = the Sun's +y
    EXPECT_NEAR(lat, kPi / 2, kTol);
    EXPECT_NEAR(rad, 2, kTol);
    world->Calls().oapiGlobalToEqu(nullptr, _V(1, 0, 0), &lng, &lat, &rad);
    EXPECT_EQ(rad, 0);
}

// The same point asked for again follows the object as it moves and turns.
TEST_F(HostTest, GlobalToEquAskedAgainFollowsTheObject)
{
    OBJHANDLE v = NewProbe("V");
    OBJHANDLE w = NewProbe("W");
    world->SetPosition(w, Vec3{0, 0, 100});
    const VECTOR3 point = _V(0, 0, 10);
    struct Case {
        Vec3 pos;
        double turn_rad;  // about the vessel's y axis
        OBJHANDLE obj;
        double lng, lat, rad;
    };
    const Case cases[] = {
        {Vec3{0, 0, 0}, 0, v, kPi / 2, 0, 10},
        {Vec3{0, 0, 0}, 0, v, kPi / 2, 0, 10},  // unchanged: the same answer
        {Vec3{0, 0, 0}, 0, w, -kPi / 2, 0, 90},
        {Vec3{0, 0, 0}, 0, v, kPi / 2, 0, 10},
        {Vec3{0, 3, 6}, 0, v, kPi / 2, -std::asin(0.6), 5},  // moved: (0, -3, 4) away
        {Vec3{0, 0, 0}, kPi / 2, v, kPi, 0, 10},             // turned: global +z is its -x
        {Vec3{0, 0, 0}, 0, v, kPi / 2, 0, 10},               // turned back, nothing else changed
    };
    for (const Case& c : cases) {
        world->SetPosition(v, c.pos);
        world->SetRotation(v, MatrixFromEulerAngles(Vec3{0, c.turn_rad, 0}));
        double lng = -1, lat = -1, rad = -1;
        oapiGlobalToEqu(c.obj, point, &lng, &lat, &rad);
        EXPECT_NEAR(lng, c.lng, kTol);
        EXPECT_NEAR(lat, c.lat, kTol);
        EXPECT_NEAR(rad, c.rad, kTol);
    }
}

// The running vessel asked in its step, where the host answers inline:
// the answer follows the point, the vessel's position and rotation, its
// reference body and that body's position, and is the same when nothing
// changed.
TEST_F(HostTest, GlobalToEquInTheStepFollowsTheVesselAndItsBody)
{
    OBJHANDLE e = vhost::World::HandleOf(world->AddBody("Earth", 6371010, 5.97e24, Vec3{1000, 0, 0}));
    OBJHANDLE m = vhost::World::HandleOf(world->AddBody("Moon", 1737400, 7.35e22, Vec3{4e8, 0, 0}));
    OBJHANDLE v = NewProbe("V");
    world->SetSurfaceRef(v, e);
    world->SetPosition(v, Vec3{1000, 7e6, 0});
    const Vec3 p1{1000, 7e6, 10}, p2{1010, 7e6, 0};
    struct Case {
        const char* what;
        OBJHANDLE ref;
        Vec3 earth, moon;
        bool setV;
        Vec3 vPos;        // set when setV
        double turn_rad;  // about the vessel's y axis
        Vec3 point;
        Vec3 wantV;  // where the vessel then is
    };
    const Case cases[] = {
        {"first", e, {1000, 0, 0}, {4e8, 0, 0}, true, {1000, 7e6, 0}, 0, p1, {1000, 7e6, 0}},
        {"unchanged", e, {1000, 0, 0}, {4e8, 0, 0}, false, {}, 0, p1, {1000, 7e6, 0}},
        {"another point", e, {1000, 0, 0}, {4e8, 0, 0}, false, {}, 0, p2, {1000, 7e6, 0}},
        {"moved", e, {1000, 0, 0}, {4e8, 0, 0}, true, {1000, 7e6 + 3, 0}, 0, p2, {1000, 7e6 + 3, 0}},
        {"turned", e, {1000, 0, 0}, {4e8, 0, 0}, false, {}, kPi / 2, p2, {1000, 7e6 + 3, 0}},
        {"turned back", e, {1000, 0, 0}, {4e8, 0, 0}, false, {}, 0, p2, {1000, 7e6 + 3, 0}},
        {"its body moved", e, {2000, 0, 0}, {4e8, 0, 0}, false, {}, 0, p2, {2000, 7e6 + 3, 0}},
        {"another body", m, {2000, 0, 0}, {4e8, 0, 0}, false, {}, 0, p2, {2000, 7e6 + 3, 0}},
        {"the other moved", m, {2000, 0, 0}, {4e8 + 5, 0, 0}, false, {}, 0, p2, {2005, 7e6 + 3, 0}},
        {"no body", nullptr, {2000, 0, 0}, {4e8 + 5, 0, 0}, false, {}, 0, p2, {2005, 7e6 + 3, 0}},
        {"Earth's again", e, {2000, 0, 0}, {4e8 + 5, 0, 0}, false, {}, 0, p1, {2005, 7e6 + 3, 0}},
    };
    for (const Case& c : cases) {
        if (world->Record(v).SurfaceRef() != c.ref) world->SetSurfaceRef(v, c.ref);
        world->SetPosition(e, c.earth);
        world->SetPosition(m, c.moon);
        if (c.setV) world->SetPosition(v, c.vPos);
        const Mat3 rot = MatrixFromEulerAngles(Vec3{0, c.turn_rad, 0});
        world->SetRotation(v, rot);
        double got[3] = {-1, -1, -1};
        Hooks().postStep = [&](Probe& p) {
            if (p.GetHandle() == v)
                oapiGlobalToEqu(p.GetHandle(), vhost::ToVECTOR3(c.point), &got[0], &got[1], &got[2]);
        };
        world->Step(1e-9);
        const vhost::phys::EquatorialCoords want = vhost::phys::EquatorialFromGlobal(rot, c.wantV, c.point);
        EXPECT_EQ(got[0], want.lng_rad) << c.what;
        EXPECT_EQ(got[1], want.lat_rad) << c.what;
        EXPECT_EQ(got[2], want.rad_m) << c.what;
    }
    Hooks().postStep = nullptr;
}

// The running vessel's positions relative to bodies and to another vessel,
// and another vessel's global position, asked in its step, where the host
// answers the usual cases inline: each follows the positions and references
// it is made of, and a deleted vessel gives none.
TEST_F(HostTest, PositionsInTheStepFollowTheVesselsAndTheBodies)
{
    Vec3 ge{1000, 0, 0}, gm{4e8, 0, 0}, gv{1000, 7e6, 0}, gw{1000, 7e6, 50};  // global positions
    OBJHANDLE e = vhost::World::HandleOf(world->AddBody("Earth", 6371010, 5.97e24, ge));
    OBJHANDLE m = vhost::World::HandleOf(world->AddBody("Moon", 1737400, 7.35e22, gm));
    OBJHANDLE v = NewProbe("V");
    OBJHANDLE w = NewProbe("W");
    for (OBJHANDLE h : {v, w}) world->SetSurfaceRef(h, e);
    world->SetPosition(v, gv);
    world->SetPosition(w, gw);
    OBJHANDLE wRef = e, vRef = e;
    bool wLive = true;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"first", [] {}},
        {"unchanged", [] {}},
        {"V moved",
         [&] {
             world->SetPosition(v, gv = Vec3{1000, 7e6 + 3, 0});
         }},
        {"W moved",
         [&] {
             world->SetPosition(w, gw = Vec3{1000, 7e6, 80});
         }},
        {"Earth moved",
         [&] {
             world->SetPosition(e, ge = Vec3{2000, 0, 0});
             gv = gv + Vec3{1000, 0, 0};
             gw = gw + Vec3{1000, 0, 0};
         }},
        {"W refers to the Moon", [&] { world->SetSurfaceRef(w, wRef = m); }},
        {"the Moon moved",
         [&] {
             world->SetPosition(m, gm = Vec3{4e8 + 7, 0, 0});
             gw = gw + Vec3{7, 0, 0};
         }},
        {"V refers to the Moon too", [&] { world->SetSurfaceRef(v, vRef = m); }},
        {"W deleted",
         [&] {
             world->DestroyVessel(w);
             wLive = false;
         }},
    };
    for (const Case& c : cases) {
        c.change();
        VECTOR3 fromEarth{-1, -1, -1}, fromMoon{-1, -1, -1}, earthFromMoon{-1, -1, -1}, fromW{-1, -1, -1},
            wGlobal{-1, -1, -1};
        Hooks().postStep = [&](Probe& p) {
            if (p.GetHandle() != v) return;
            oapiGetRelativePos(v, e, &fromEarth);
            oapiGetRelativePos(v, m, &fromMoon);
            oapiGetRelativePos(e, m, &earthFromMoon);
            p.GetRelativePos(w, fromW);
            world->Calls().GetGlobalPos(w, wGlobal);
        };
        world->Step(1e-9);
        SCOPED_TRACE(c.what);
        const VECTOR3 none = _V(0, 0, 0);
        ExpectNear(fromEarth, vhost::ToVECTOR3(gv - ge), 0);
        ExpectNear(fromMoon, vhost::ToVECTOR3(gv - gm), 0);
        ExpectNear(earthFromMoon, vhost::ToVECTOR3(ge - gm), 0);
        ExpectNear(fromW, wLive ? vhost::ToVECTOR3(gv - gw) : none, 0);
        ExpectNear(wGlobal, wLive ? vhost::ToVECTOR3(gw) : none, 0);
        EXPECT_EQ(world->Record(v).SurfaceRef(), vRef);
        if (wLive) {
            EXPECT_EQ(world->Record(w).SurfaceRef(), wRef);
        }
    }
    Hooks().postStep = nullptr;
}

// The running vessel's dynamic pressure asked in its step (answered inline
// while it flies) is the one it has; a deleted vessel has none.
TEST_F(HostTest, DynPressureInTheStepIsTheVesselsOwn)
{
    OBJHANDLE v = NewProbe("V");
    for (double q : {5.0, 5.0, 7.5, 0.0, -1.0}) {
        world->SetDynPressure(v, q);
        double got = -2;
        Hooks().postStep = [&](Probe& p) {
            if (p.GetHandle() == v) got = p.GetDynPressure();
        };
        world->Step(1e-9);
        EXPECT_EQ(got, q);
    }
    double got = -2;
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() != v) return;
        world->DestroyVessel(v);  // (and its instance: the handle is asked)
        got = world->Calls().GetDynPressure(v);
    };
    world->Step(1e-9);
    EXPECT_EQ(got, 0.0);
    Hooks().postStep = nullptr;
}

// The first point asked for may be the object's own centre: its answer is
// the one computed for the centre, first and after another point.
TEST_F(HostTest, GlobalToEquOfTheCentreFirstIsTheCentresAnswer)
{
    OBJHANDLE v = NewProbe("V");
    world->SetPosition(v, Vec3{10, 20, 30});
    const vhost::phys::EquatorialCoords centre = vhost::phys::EquatorialFromLocal(Vec3{0, 0, 0});
    for (const VECTOR3& g : {_V(10, 20, 30), _V(10, 20, 35), _V(10, 20, 30)}) {
        double lng = -1, lat = -1, rad = -1;
        world->Calls().oapiGlobalToEqu(v, g, &lng, &lat, &rad);
        const bool atCentre = g.z == 30;
        EXPECT_EQ(atCentre, rad == centre.rad_m && lng == centre.lng_rad && lat == centre.lat_rad) << g.z;
    }
}

// The reference body asked for again (the body kept with the vessel) follows
// every change of reference; a deleted vessel has none.
TEST_F(HostTest, SurfaceRefAskedAgainFollowsEveryChange)
{
    OBJHANDLE e = vhost::World::HandleOf(world->AddBody("Earth", 6371010, 5.97e24, Vec3{0, 0, 0}));
    OBJHANDLE m = vhost::World::HandleOf(world->AddBody("Moon", 1737400, 7.35e22, Vec3{4e8, 0, 0}));
    OBJHANDLE v = NewProbe("V");
    for (OBJHANDLE ref : {e, m, static_cast<OBJHANDLE>(nullptr), e, m}) {
        world->SetSurfaceRef(v, ref);
        EXPECT_EQ(world->Calls().GetSurfaceRef(v), ref);
        EXPECT_EQ(world->Calls().GetSurfaceRef(v), ref);
    }
    world->DestroyVessel(v);
    EXPECT_EQ(world->Calls().GetSurfaceRef(v), nullptr);
}

// The running vessel's position relative to a body, asked in its step:
// its own reference body, another body, after the reference changes, and
// once deleted.
TEST_F(HostTest, RelativePosInTheStepFollowsTheReference)
{
    OBJHANDLE e = vhost::World::HandleOf(world->AddBody("Earth", 6371010, 5.97e24, Vec3{1000, 0, 0}));
    OBJHANDLE m = vhost::World::HandleOf(world->AddBody("Moon", 1737400, 7.35e22, Vec3{4e8, 0, 0}));
    OBJHANDLE v = NewProbe("V");
    world->SetPosition(v, Vec3{1000, 7e6, 0});
    struct Case {
        OBJHANDLE surfaceRef;
        OBJHANDLE ref;
        VECTOR3 want;
    };
    const Case cases[] = {
        {e, e, _V(0, 7e6, 0)},          {e, e, _V(0, 7e6, 0)}, {e, m, _V(1000 - 4e8, 7e6, 0)},
        {m, m, _V(1000 - 4e8, 7e6, 0)}, {m, e, _V(0, 7e6, 0)}, {nullptr, e, _V(0, 7e6, 0)},
        {e, nullptr, _V(0, 0, 0)},
    };
    for (const Case& c : cases) {
        world->SetSurfaceRef(v, c.surfaceRef);
        VECTOR3 got{-1, -1, -1};
        Hooks().postStep = [&](Probe& p) {
            if (p.GetHandle() == v) p.GetRelativePos(c.ref, got);
        };
        world->SetVelocity(v, Vec3{0, 0, 0});
        world->Step(1e-9);
        ExpectNear(got, c.want, 1e-6);
    }
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() != v) return;
        oapiDeleteVessel(v, nullptr);
        VECTOR3 got{-1, -1, -1};
        p.GetRelativePos(e, got);
        ExpectNear(got, _V(0, 7e6, 0), 1e-6);  // still there until the step ends
    };
    world->Step(1e-9);
    Hooks().postStep = nullptr;
}

}  // namespace
}  // namespace host_tests
