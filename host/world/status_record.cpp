// status_record.cpp - a vessel's state as a version-2 status record.
#include "status_record.h"

#include "physics/rigid_body.h"

namespace vhost {

// Copies a vessel's state out to a status record and back. FillStatus takes the motion from the
// flight model and lists tanks and thrusters by index; ApplyStatus sets the vessel from such a
// record and, when asked, matches list entries to tanks and thrusters by that index. The record
// only points at the level lists, so the caller's StatusLists must outlive its use.
void FillStatus(const VesselRecord& v, FlightModel& flight, VESSELSTATUS2& st, StatusLists& lists)
{
    const phys::VesselMotion m = flight.Motion(v);
    st.flag = 0;
    st.rbody = v.SurfaceRef();
    st.base = nullptr;
    st.port = 0;
    st.status = v.Landed() ? 1 : 0;
    st.rpos = ToVECTOR3(m.pos_rel_m);
    st.rvel = ToVECTOR3(m.vel_rel_m_s);
    st.vrot = ToVECTOR3(m.angvel_vessel_rad_s);
    st.arot = ToVECTOR3(phys::EulerAnglesFromMatrix(m.rot_vessel_to_global));
    // Radians, unlike the degrees of the scenario's POS line; a free vessel reports zeros.
    st.surf_lng = st.surf_lat = st.surf_hdg = 0;
    if (v.Landed()) {
        st.surf_lng = v.SurfLng();
        st.surf_lat = v.SurfLat();
        st.surf_hdg = v.SurfHeading();
    }
    lists.fuel.clear();
    for (std::size_t i = 0; i < v.propellants.size(); ++i) {
        const PropellantRecord& p = v.propellants[i];
        // Level is the filled fraction: 50 kg in a 200 kg tank gives 0.25. A tank without capacity
        // gives 0 instead of a division by zero.
        lists.fuel.push_back({static_cast<DWORD>(i), p.maxMass_kg > 0 ? p.mass_kg / p.maxMass_kg : 0.0});
    }
    lists.thrust.clear();
    for (std::size_t i = 0; i < v.thrusters.size(); ++i)
        lists.thrust.push_back({static_cast<DWORD>(i), v.thrusters[i].Level()});
    st.nfuel = static_cast<DWORD>(lists.fuel.size());
    // Taken only after the last push_back, since a growing vector moves its elements.
    st.fuel = lists.fuel.empty() ? nullptr : lists.fuel.data();
    st.nthruster = static_cast<DWORD>(lists.thrust.size());
    st.thruster = lists.thrust.empty() ? nullptr : lists.thrust.data();
    if (st.nfuel) st.flag |= VS_FUELLIST;
    if (st.nthruster) st.flag |= VS_THRUSTLIST;
    st.ndockinfo = 0;
    st.dockinfo = nullptr;
    st.xpdr = v.transponderChannel;
}

void ApplyStatus(VesselRecord& v, const VESSELSTATUS2& st, bool lists, const ObjectTable& objects)
{
    v.SetReferenceBody(objects.BodyOf(st.rbody));
    // Any status but 1 means free. Set before the Landed() test below, which decides whether the
    // surface place is read.
    v.SetStatus(st.status == 1 ? FlightStatus::Landed : FlightStatus::Free);
    v.SetRelPos(ToVec3(st.rpos));
    v.SetRelVel(ToVec3(st.rvel));
    v.SetAngVel(ToVec3(st.vrot));
    v.SetRot(phys::MatrixFromEulerAngles(ToVec3(st.arot)));
    v.transponderChannel = st.xpdr;
    if (v.Landed()) {
        v.SetSurfacePos(st.surf_lng, st.surf_lat);
        v.SetSurfaceHeading(st.surf_hdg);
    }
    if (!lists) return;
    // Resets come before the list, so listed tanks end at their given level and unlisted ones
    // empty; without the flag, unlisted tanks keep their mass.
    if (st.flag & VS_FUELRESET) {
        for (PropellantRecord& p : v.propellants) p.mass_kg = 0;
    }
    if ((st.flag & VS_FUELLIST) && st.fuel) {
        for (DWORD i = 0; i < st.nfuel; ++i) {
            const VESSELSTATUS2_FUELSPEC& f = st.fuel[i];
            // Entries for tanks the vessel does not have are skipped. Level 0.25 of a 400 kg tank
            // sets 100 kg.
            if (f.idx < v.propellants.size())
                v.propellants[f.idx].mass_kg = ClampLevel(f.level) * v.propellants[f.idx].maxMass_kg;
        }
    }
    if (st.flag & VS_THRUSTRESET) {
        for (ThrusterRecord& t : v.thrusters) v.SetThrusterLevel(t, 0);
    }
    if ((st.flag & VS_THRUSTLIST) && st.thruster) {
        for (DWORD i = 0; i < st.nthruster; ++i) {
            const VESSELSTATUS2_THRUSTSPEC& t = st.thruster[i];
            if (t.idx < v.thrusters.size()) v.SetThrusterLevel(v.thrusters[t.idx], ClampLevel(t.level));
        }
    }
}

}  // namespace vhost
