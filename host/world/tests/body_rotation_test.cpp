// body_rotation_test.cpp - the bodies' rotations, made apart from their
// other motions in a step: whoever reads one, however the bodies came to
// stand where they are, finds the rotation of the date they stand at, to the
// bit (the solar system's own StatesAt, computed here beside the World), as
// do a landed vessel on the body and a vessel touching down.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "host_fixture.h"
#include "physics/solar_system.h"
#include "physics/surface.h"

namespace host_tests {
namespace {

using vhost::Mat3;
using vhost::Vec3;

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Vec3 V3(const VECTOR3& v) { return vhost::ToVec3(v); }

class BodyRotationTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        world->EnableSolarSystem();
        world->Log().SetRecording(false);
        for (std::size_t i = 0; i < vhost::phys::kBodyCount; ++i) {
            bodies[i] = world->Calls().oapiGetGbodyByName(vhost::phys::GetBodyConstants(i).name);
            ASSERT_NE(bodies[i], nullptr);
        }
    }

    void Fly(double dt_s, int steps)
    {
        for (int i = 0; i < steps; ++i) world->Step(dt_s);
    }

    // The bodies' states at the World's date, as a step of the whole solar
    // system at once makes them.
    vhost::phys::BodyStates Want()
    {
        vhost::phys::BodyStates s;
        EXPECT_TRUE(sky.StatesAt(world->MJD(), s));
        return s;
    }

    OBJHANDLE bodies[vhost::phys::kBodyCount] = {};
    vhost::phys::SolarSystem sky;
};

TEST_F(BodyRotationTest, ARotationReadAfterTheBodiesMovedIsThatOfTheirDateToTheBit)
{
    using vhost::phys::kEarth;
    using vhost::phys::kMoon;
    using vhost::phys::kSun;
    vhost::Host& calls = world->Calls();
    // A vessel standing on Earth and one on the Moon, and their places in
    // their bodies' axes.
    const OBJHANDLE onBody[] = {
        nullptr, world->LoadVessel("OnEarth", "Probe", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"}),
        world->LoadVessel("OnMoon", "Probe", {"STATUS Landed Moon", "POS -20 10", "HEADING 0"})};
    ASSERT_NE(onBody[kEarth], nullptr) << world->LastError();
    ASSERT_NE(onBody[kMoon], nullptr) << world->LastError();
    vhost::phys::SurfacePlace place[3];
    for (std::size_t i : {kEarth, kMoon}) {
        const vhost::VesselRecord& r = world->Record(onBody[i]);
        const vhost::TouchdownPointList& points = r.TouchdownPoints();
        place[i] =
            vhost::phys::PlaceOnSurface(world->BodyRecord(bodies[i]).radius_m, r.SurfLng(), r.SurfLat(),
                                        r.SurfHeading(), vhost::phys::StandHeight_m(points.data(), points.size()));
    }

    // How the bodies come to stand where they are.
    const struct {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"one step", [&] { Fly(1, 1); }},
        {"seven steps", [&] { Fly(0.5, 7); }},
        {"steps after a step that did not start where the last one ended",
         [&] {
             world->SetMJD(world->MJD() + 0.7);
             Fly(2, 3);
         }},
        {"a move to a date", [&] { world->SetMJD(world->MJD() + 1.3); }},
    };
    // Who reads first: what it gives and what it should give for the body
    // as the solar system puts it (i its index).
    const Vec3 offset_m{1.5e6, -2.5e6, 3.5e6};
    const struct {
        const char* name;
        bool needsVessel;
        std::function<bool(std::size_t i, const vhost::phys::BodyState& want)> same;
    } readers[] = {
        {"the record", false,
         [&](std::size_t i, const vhost::phys::BodyState& want) {
             return SameBits(world->BodyRecord(bodies[i]).rot, want.rot_body_to_global);
         }},
        {"oapiGlobalToEqu", false,
         [&](std::size_t i, const vhost::phys::BodyState& want) {
             const Vec3 point = want.pos_global_m + offset_m;
             double got[3];
             calls.oapiGlobalToEqu(bodies[i], vhost::ToVECTOR3(point), &got[0], &got[1], &got[2]);
             const vhost::phys::EquatorialCoords e =
                 vhost::phys::EquatorialFromGlobal(want.rot_body_to_global, want.pos_global_m, point);
             const double wanted[3] = {e.lng_rad, e.lat_rad, e.rad_m};
             return SameBits(got, wanted);
         }},
        {"a landed vessel's position", true,
         [&](std::size_t i, const vhost::phys::BodyState& want) {
             VECTOR3 p;
             calls.GetRelativePos(onBody[i], bodies[i], p);
             return SameBits(V3(p), vhost::phys::LandedPositionAt(want.rot_body_to_global, place[i].pos_body_m));
         }},
        {"a landed vessel's rotation", true,
         [&](std::size_t i, const vhost::phys::BodyState& want) {
             VECTOR3 d;
             calls.GlobalRot(onBody[i], _V(0.25, 1, -0.5), d);
             const Mat3 rot = want.rot_body_to_global * place[i].rot_vessel_to_body;
             return SameBits(V3(d), rot * Vec3{0.25, 1, -0.5});
         }},
    };
    for (const auto& move : moves) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(move.name) + ", read first by " + reader.name);
            move.move();
            const vhost::phys::BodyStates want = Want();
            for (std::size_t i : {kSun, kEarth, kMoon}) {
                if (reader.needsVessel && !onBody[i]) continue;
                EXPECT_TRUE(reader.same(i, want[i])) << "body " << i;
                // Read again, now that it is made.
                EXPECT_TRUE(SameBits(world->BodyRecord(bodies[i]).rot, want[i].rot_body_to_global)) << "body " << i;
            }
        }
    }
}

TEST_F(BodyRotationTest, AVesselTouchingDownTakesItsPlaceFromWhereItMetTheSurface)
{
    // Dropped from 5 m over the Moon (at rest relative to its centre), it
    // touches down within a few steps, falling straight down: its surface
    // coordinates are those below where the step left it, in the Moon's
    // axes (the Moon turns by 1.3e-6 rad in the half second between the
    // contact and the step's end), and it stands there at the step's end.
    using vhost::phys::kMoon;
    const double r_m = world->BodyRecord(bodies[kMoon]).radius_m + 5;
    char rpos[160];
    std::snprintf(rpos, sizeof rpos, "RPOS %.6f 0 %.6f", 0.6 * r_m, 0.8 * r_m);
    const OBJHANDLE drop = world->LoadVessel("Drop", "Probe", {"STATUS Orbiting Moon", rpos, "RVEL 0 0 0"});
    ASSERT_NE(drop, nullptr) << world->LastError();
    const vhost::VesselRecord& raw = world->Record(drop);  // (its position: where it touched down)
    int steps = 0;
    while (!raw.Landed() && steps < 100) {
        world->Step(0.5);
        ++steps;
    }
    ASSERT_TRUE(raw.Landed());
    EXPECT_GT(steps, 1);
    const Mat3 rot = Want()[kMoon].rot_body_to_global;
    const vhost::phys::EquatorialCoords e = vhost::phys::EquatorialFromGlobal(rot, Vec3{}, raw.RelPos());
    EXPECT_NEAR(raw.SurfLng(), e.lng_rad, 1e-5);
    EXPECT_NEAR(raw.SurfLat(), e.lat_rad, 1e-5);
    const vhost::phys::EquatorialCoords standing =
        vhost::phys::EquatorialFromGlobal(rot, Vec3{}, world->Motion(drop).pos_rel_m);
    EXPECT_NEAR(standing.lng_rad, raw.SurfLng(), 1e-12);
    EXPECT_NEAR(standing.lat_rad, raw.SurfLat(), 1e-12);
}

}  // namespace
}  // namespace host_tests
