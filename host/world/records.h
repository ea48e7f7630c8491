// records.h - what the World keeps of its objects: vessels with their parts
// and celestial bodies.  Plain data, public so that tests can inspect (and
// adjust) them, but for a vessel's flight state and its thrusters' levels,
// which are set through the vessel's setters (they count the changes, and
// the thrusters lit); the object table (object_table.h) owns the records
// and hands out their handles.  A record holds state alone: what is derived
// from it lives with whoever derives it (the flight model, the host calls).
//
// Every vector is a phys::Vec3 and every rotation a phys::Mat3
// (vector_adapter.h): the values the modules set are converted once, where
// they come in.
#ifndef VHOST_RECORDS_H
#define VHOST_RECORDS_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "stable_list.h"
#include "vector_adapter.h"
#include "vessel_api.h"

namespace vhost {

// A thruster or tank level limited to 0 ... 1.
inline double ClampLevel(double level) { return level < 0 ? 0.0 : (level > 1 ? 1.0 : level); }

class ObjectTable;

struct ObjectRecord {
    enum class Kind { Vessel, Body };
    explicit ObjectRecord(Kind k) : kind(k) {}

    Kind kind;
    std::string name;

    // The object's handle (its address) and its creation index among the
    // objects of its kind, given by the object table that made it (null and
    // 0 for a record made elsewhere).
    OBJHANDLE Handle() const { return handle_; }
    std::size_t Index() const { return index_; }

private:
    friend class ObjectTable;
    OBJHANDLE handle_ = nullptr;
    std::size_t index_ = 0;
};

// A celestial body: its state is global.  Its rotation turns its own axes
// (+y the north pole, +x the prime meridian) into global ones; it spins at
// angvel_global_rad_s.
struct Body : ObjectRecord {
    Body() : ObjectRecord(Kind::Body) {}
    double radius_m = 0;
    double mass_kg = 0;
    Vec3 pos_global_m{0, 0, 0};
    Vec3 vel_global_m_s{0, 0, 0};
    // Columns: its own axes in global coordinates.  The solar system's
    // bodies' rotations are made where they are first read after a step:
    // read through FlightModel::BodyRotation (or World::BodyRecord).
    Mat3 rot = Mat3::Identity();
    Vec3 angvel_global_rad_s{0, 0, 0};
};

struct MeshTemplate {
    std::string name;
};

struct Texture {
    std::string name;
};

struct MeshEntry {
    MESHHANDLE mesh = nullptr;
    std::string name;  // the template's name ("" for an unknown mesh)
    bool hasOffset = false;
    Vec3 ofs_local_m{0, 0, 0};
    WORD visibility = MESHVIS_EXTERNAL;
    bool deleted = false;
};

struct AnimComponentRecord {
    UINT anim = 0;
    double state0 = 0, state1 = 0;
    MGROUP_TRANSFORM::TYPE type = MGROUP_TRANSFORM::NULLTRANSFORM;
    UINT mesh = 0;
    std::vector<UINT> groups;
    Vec3 ref{0, 0, 0};     // rotate, scale
    Vec3 axis{0, 0, 0};    // rotate
    double angle_rad = 0;  // rotate (the float widened)
    Vec3 shift{0, 0, 0};   // translate
    Vec3 scale{0, 0, 0};   // scale
    // The caller's transform object: kept for identity only, never read after
    // the call.
    const MGROUP_TRANSFORM* transform = nullptr;
    ANIMATIONCOMPONENT_HANDLE parent = nullptr;
};

struct AnimationRecord {
    double defaultState = 0;
    double state = 0;
    std::vector<ANIMATIONCOMPONENT_HANDLE> components;
};

struct PropellantRecord {
    double maxMass_kg = 0;
    double mass_kg = 0;
    double efficiency = 1;
};

struct VesselRecord;

struct ThrusterRecord {
    Vec3 pos_local_m{0, 0, 0};
    Vec3 dir_local{0, 0, 1};
    double max0_n = 0;
    PROPELLANT_HANDLE prop = nullptr;
    std::size_t propIndex = 0;  // the tank's creation index (when prop is set)
    double isp0_m_s = 0, ispRef_m_s = 0, pRef_pa = 0;

    // The level, set through its vessel (VesselRecord::SetThrusterLevel);
    // 0 for a thruster made here.
    double Level() const { return level_; }

private:
    friend struct VesselRecord;
    double level_ = 0;
};

struct ThrusterGroupRecord {
    THGROUP_TYPE type = THGROUP_MAIN;
    std::vector<THRUSTER_HANDLE> members;
};

struct ExhaustRecord {
    THRUSTER_HANDLE thruster = nullptr;
    double lscale = 0, wscale = 0;
    bool hasPlace = false;  // explicit position and direction given
    Vec3 pos_local_m{0, 0, 0};
    Vec3 dir_local{0, 0, 0};
    SURFHANDLE tex = nullptr;
};

struct AttachmentRecord {
    bool toparent = false;
    Vec3 pos_local_m{0, 0, 0}, dir_local{0, 0, 0}, rot_local{0, 0, 0};
    std::string id;
    bool loose = false;
    OBJHANDLE attached = nullptr;     // the vessel at the other end, or null
    ATTACHMENTHANDLE peer = nullptr;  // the point on that vessel
    // On a child's to-parent point while attached: where the child stands
    // in its parent's frame (from the two points, when it was attached), so
    // that it moves with the parent.
    Vec3 childOffset_parent_m{0, 0, 0};
    Mat3 childRot_parent = Mat3::Identity();
};

// The camera and display settings the oapi view calls change.
struct ViewState {
    int hudMode = HUD_ORBIT;
    double aperture_rad = 0;
    double cockpitPolar_rad = 0, cockpitAzimuth_rad = 0;
    bool cockpitTransition = false;
};

// A vessel's touchdown points (vessel frame, metres; none until set), with
// the largest distance of one from the centre of mass, kept with them so
// that a free vessel's step tests its clearance of the ground without
// reading them.
class TouchdownPointList {
public:
    TouchdownPointList() = default;
    TouchdownPointList(std::initializer_list<Vec3> points) : points_(points)
    {
        double reach2_m2 = 0;
        for (const Vec3& p : points_) reach2_m2 = std::max(reach2_m2, phys::Dot(p, p));
        reach_m_ = std::sqrt(reach2_m2);
    }
    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    const Vec3* data() const { return points_.data(); }
    std::vector<Vec3>::const_iterator begin() const { return points_.begin(); }
    std::vector<Vec3>::const_iterator end() const { return points_.end(); }
    double Reach_m() const { return reach_m_; }  // 0 without points

private:
    std::vector<Vec3> points_;
    double reach_m_ = 0;
};

// Whether a vessel flies (under gravity, thrust and drag, or attached to a
// parent) or stands on its reference body.
enum class FlightStatus { Free, Landed };

struct VesselRecord : ObjectRecord {
    VesselRecord() : ObjectRecord(Kind::Vessel) {}

    std::string className;
    int flightModel = 1;

    // Physical parameters
    double size_m = 0;
    double clipRadius_m = 0;
    double emptyMass_kg = 0;
    Vec3 pmi_m2{0, 0, 0};
    Vec3 crossSections_m2{0, 0, 0};
    Vec3 rotDrag{0, 0, 0};
    double frictionLng = 0, frictionLat = 0;
    double cwZPos = 0, cwZNeg = 0, cwX = 0, cwY = 0;
    bool transponder = false;
    DWORD transponderChannel = 0;
    DWORD navRadios = 0;
    Vec3 cameraOffset_local_m{0, 0, 0};
    Vec3 cameraDir_local{0, 0, 1};
    double cameraTilt_rad = 0;
    double visLimit = 0, spotLimit = 0;
    Vec3 albedo{0, 0, 0};
    double gravityDamping = 0;
    double wingAspect = 0, wingEffectiveness = 0;
    double maxWheelbrakeForce_n = 0;
    double wheelbrakeLevel = 0;
    int wheelbrakeWhich = 0;
    bool wheelbrakePermanent = false;
    double bankMomentScale = 0, pitchMomentScale = 0;
    SURFHANDLE reentryTexture = nullptr;
    double reentryPlimit = 0, reentryLscale = 0, reentryWscale = 0;

    // Parts, in creation order; handles point at these elements, which
    // never move.
    std::vector<MeshEntry> meshes;
    std::vector<AnimationRecord> animations;
    StableList<AnimComponentRecord> components;
    StableList<PropellantRecord> propellants;
    StableList<ThrusterRecord> thrusters;
    StableList<ThrusterGroupRecord> groups;
    std::vector<ExhaustRecord> exhausts;
    StableList<AttachmentRecord> attachments;  // both kinds

    // A thruster's level (one of this vessel's), the only way it changes: a
    // change of the flight state (Serial) when it is another level.
    void SetThrusterLevel(ThrusterRecord& t, double level)
    {
        if (!(t.level_ == level)) ++serial_;
        t.level_ = level;
    }
    // A thruster added to the vessel (ObjectTable::AddThruster, which adds
    // every one): a change of the flight state too, since what its thrusters
    // do follows from their levels and from the thrusters there are.
    void NoteThrusterAdded() { ++serial_; }

    // ---- Flight state ------------------------------------------------------
    //
    // Read through the accessors, written through the setters alone: each
    // setter counts a change of the state (Serial), so that whatever is
    // derived from it (the flight model's place of a landed vessel in its
    // body's axes, the air at a step's end) knows when it no longer holds.
    //
    // Position and velocity are relative to the reference body (global
    // axes), so that scenario lines round-trip exactly wherever the body is;
    // the global values are the body's plus these (with no reference body
    // these are global).  They, the rotation and the angular velocity are
    // the motion of a free vessel; a landed vessel standing on its own place
    // (FlightModel::StandsOnOwnPlace) moves with its body instead, from its
    // surface coordinates (FlightModel::Motion gives every vessel's motion).

    // Changes with every change of the flight state (never 0).
    std::uint64_t Serial() const { return serial_; }

    // The reference body (null: none), and its handle.
    const Body* ReferenceBody() const { return refBody_; }
    OBJHANDLE SurfaceRef() const { return refBody_ ? refBody_->Handle() : nullptr; }
    void SetReferenceBody(const Body* body) { Change(refBody_, body); }

    FlightStatus Status() const { return status_; }
    bool Landed() const { return status_ == FlightStatus::Landed; }
    void SetStatus(FlightStatus status) { Change(status_, status); }

    const Vec3& RelPos() const { return rpos_m_; }
    const Vec3& RelVel() const { return rvel_m_s_; }
    // Columns: the vessel's axes in global coordinates.
    const Mat3& Rot() const { return rot_; }
    // The angular velocity in the vessel's axes (rad/s).
    const Vec3& AngVel() const { return vrot_local_rad_s_; }
    void SetRelPos(const Vec3& rpos_m) { Change(rpos_m_, rpos_m); }
    void SetRelVel(const Vec3& rvel_m_s) { Change(rvel_m_s_, rvel_m_s); }
    void SetRot(const Mat3& rot) { Change(rot_, rot); }
    void SetAngVel(const Vec3& vrot_local_rad_s) { Change(vrot_local_rad_s_, vrot_local_rad_s); }

    // Landed: where the vessel stands on its reference body.  Longitude is
    // the body frame's atan2(z, x), positive toward the east (the way the
    // surface turns), latitude toward the north pole (+y); heading is a
    // compass heading (0 north, pi/2 east); radians.  The vessel's +y axis
    // points up, +z along the heading, and its reference point stands at
    // the touchdown points' height above the mean radius.  SurfaceGiven: set
    // with the longitude and latitude (a POS line, a status record, a
    // touchdown); until then the place is taken from the position at the end
    // of loading.
    double SurfLng() const { return surfLng_rad_; }
    double SurfLat() const { return surfLat_rad_; }
    double SurfHeading() const { return surfHeading_rad_; }
    bool SurfaceGiven() const { return surfaceGiven_; }
    void SetSurfacePos(double lng_rad, double lat_rad)
    {
        Change(surfLng_rad_, lng_rad);
        Change(surfLat_rad_, lat_rad);
        Change(surfaceGiven_, true);
    }
    void SetSurfaceHeading(double heading_rad) { Change(surfHeading_rad_, heading_rad); }

    const TouchdownPointList& TouchdownPoints() const { return touchdownPoints_local_m_; }
    void SetTouchdownPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3)
    {
        touchdownPoints_local_m_ = TouchdownPointList{p1, p2, p3};
        ++serial_;
    }

    // ---- Scenario lines as given ---------------------------------------------

    // The orientation angles of the last AROT line and the rotation they
    // gave: while the rotation is still that rotation, the vessel saves the
    // angles it was given rather than the ones recovered from it (which may
    // differ in their last digit), so a scenario loads and saves to the same
    // text.
    Vec3 arotGiven_deg{0, 0, 0};
    Mat3 arotGivenRot{};
    bool arotGiven = false;
    // The same for the place of a landed vessel: POS and HEADING as given
    // (degrees) and the radians they gave.
    double posGivenLng_deg = 0, posGivenLat_deg = 0, headingGiven_deg = 0;
    double posGivenLng_rad = 0, posGivenLat_rad = 0, headingGiven_rad = 0;
    bool posGiven = false, headingGiven = false;

    // Altitude: when set, this value is the answer; otherwise the distance
    // from the reference body's centre minus its radius (0 without one).
    std::optional<double> altitude_m;
    // The dynamic pressure GetDynPressure answers for a vessel that is not
    // standing on its body: the flight model's at the end of each step, or
    // a test's.
    double dynPressure_pa = 0;

    // Camera and display settings made while this vessel's callback ran.
    ViewState view;

    // Scenario lines the host did not apply, in the order read (not saved),
    // and for each the reason.
    std::vector<std::string> unparsed;
    std::vector<std::string> unparsedWhy;
    // Scenario lines the host keeps without modelling them, as read, in
    // order: written back after the host's own lines (scenario_lines.h).
    // unknown: not one of the simulator's own lines either.
    struct KeptLine {
        std::string text;
        bool unknown = false;
    };
    std::vector<KeptLine> keptLines;

    // Lifecycle
    VESSEL* instance = nullptr;
    int instanceVersion = 0;     // the instance's Version(), kept when it is made
    bool live = false;           // visible to lookups and stepped
    bool deletePending = false;  // oapiDeleteVessel asked, not yet carried out
    bool deleted = false;        // gone: the handle no longer works

    // The index among the points of that kind (in creation order) of the
    // attachment point at that address, or kNoAttachment when none is there.
    static constexpr std::size_t kNoAttachment = ~std::size_t{0};
    std::size_t AttachmentIndex(bool toparent, const void* point) const;
    // The i-th point of that kind, or null.
    AttachmentRecord* AttachmentOfKind(bool toparent, std::size_t i);

private:
    template <typename T>
    void Change(T& field, const T& value)
    {
        field = value;
        ++serial_;
    }

    std::uint64_t serial_ = 1;
    const Body* refBody_ = nullptr;
    FlightStatus status_ = FlightStatus::Free;
    Vec3 rpos_m_{0, 0, 0};
    Vec3 rvel_m_s_{0, 0, 0};
    Mat3 rot_ = Mat3::Identity();
    Vec3 vrot_local_rad_s_{0, 0, 0};
    double surfLng_rad_ = 0, surfLat_rad_ = 0, surfHeading_rad_ = 0;
    bool surfaceGiven_ = false;
    TouchdownPointList touchdownPoints_local_m_;
};

}  // namespace vhost

#endif  // VHOST_RECORDS_H
