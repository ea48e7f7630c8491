// records.h - what the World keeps of its objects: vessels with their parts
// and celestial bodies.  Plain data, public so that tests can inspect (and
// adjust) them, but for a thruster's level, which is set through its vessel
// (VesselRecord::SetThrusterLevel keeps the vessel's note of it); the object
// table (object_table.h) owns them and hands out their handles.
//
// Every vector is a phys::Vec3 and every rotation a phys::Mat3
// (vector_adapter.h): the values the modules set are converted once, where
// they come in.
#ifndef VHOST_RECORDS_H
#define VHOST_RECORDS_H

#include <algorithm>
#include <cstddef>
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

struct ObjectRecord {
    enum class Kind { Vessel, Body };
    explicit ObjectRecord(Kind k) : kind(k) {}

    Kind kind;
    // A body's: set while rot is not yet made for where the body stands (a
    // step of the solar system moves the bodies and leaves their rotations
    // to be made where they are first read); read a body's rot only after
    // FlightModel::CurrentRotation.  (Kept beside kind, where it takes no
    // room.)
    bool rotationPending = false;
    std::string name;
    Mat3 rot = Mat3::Identity();  // columns: own axes in global coordinates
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

    // The level, set through its vessel (VesselRecord::SetThrusterLevel),
    // which keeps a note of it; 0 for a thruster made here.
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
// the square of the largest distance of one from the centre of mass, kept
// with them so that a free vessel's step tests its clearance of the ground
// without reading them.
class TouchdownPoints {
public:
    TouchdownPoints& operator=(std::initializer_list<Vec3> points)
    {
        points_.assign(points);
        reach2_m2_ = 0;
        for (const Vec3& p : points_) reach2_m2_ = std::max(reach2_m2_, phys::Dot(p, p));
        return *this;
    }
    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    const Vec3* data() const { return points_.data(); }
    std::vector<Vec3>::const_iterator begin() const { return points_.begin(); }
    std::vector<Vec3>::const_iterator end() const { return points_.end(); }
    double Reach2_m2() const { return reach2_m2_; }  // 0 without points

private:
    std::vector<Vec3> points_;
    double reach2_m2_ = 0;
};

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
    TouchdownPoints touchdownPoints_local_m;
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

    // A thruster's level (one of this vessel's), the only way it changes.
    void SetThrusterLevel(ThrusterRecord& t, double level)
    {
        t.level_ = level;
        levelSet = true;
    }
    // Set with every thruster level set (SetThrusterLevel, and
    // ObjectTable::AddThruster for the level of the record it adds), cleared
    // by the flight model when it finds every level at 0 or below: while it
    // is clear, no thruster can fire, and a step need not look at them.
    bool levelSet = false;
    // The thruster and the group whose level a host call set last (this
    // vessel's own), found again without a lookup: a part stays where it is
    // for the vessel's life.
    THRUSTER_HANDLE levelSetLast = nullptr;
    THGROUP_HANDLE groupLevelSetLast = nullptr;
    // The group whose level a host call asked for by type last (the first
    // of its type), found again without a scan.
    const ThrusterGroupRecord* groupAskedLast = nullptr;

    // Flight state.  Position and velocity are kept relative to the
    // reference body (global axes), so that scenario lines round-trip
    // exactly wherever the body is; the global values are the body's plus
    // these (with no reference body these are global).
    OBJHANDLE surfaceRef = nullptr;  // reference body; null: none
    // The body surfaceRef was last found to name (ObjectTable::ReferenceBody):
    // bodies stay for the table's life, so a body found for a handle stays
    // the one; the handle is compared every time, so no writer need know.
    mutable OBJHANDLE refBodyOf = nullptr;
    mutable const Body* refBody = nullptr;
    Vec3 rpos_m{0, 0, 0};
    Vec3 rvel_m_s{0, 0, 0};
    int status = 0;  // 0 orbiting (free flight), 1 landed
    Vec3 vrot_local_rad_s{0, 0, 0};
    // Landed: where the vessel stands on its reference body.  Longitude is
    // the body frame's atan2(z, x), positive toward the east (the way the
    // surface turns), latitude toward the north pole (+y); heading is a
    // compass heading (0 north, pi/2 east); radians.  The vessel's +y axis points up, +z along the heading, and
    // its reference point stands at the touchdown points' height above the
    // mean radius.  surfaceGiven: set by a POS line or a status record;
    // otherwise the place is taken from the position at the end of loading.
    bool surfaceGiven = false;
    // The sound state check found the kept place below holding on the
    // reference body last found for surfaceRef (refBodyOf, refBody): it
    // takes it as holding while this stays set.  Whatever writes what that
    // depends on clears it (FlightModel::KeptPlaceBody: the surface
    // coordinates, the touchdown points, the kept place, an attachment to
    // a parent), and so does a new lookup of the reference body.
    mutable bool keptPlaceFound = false;
    double surfLng_rad = 0, surfLat_rad = 0, surfHeading_rad = 0;
    // The place these give in the body's axes (physics/surface.h), kept by
    // the flight model with the values it was computed from, so that a step
    // moves a landed vessel with matrix products and no trigonometry.
    struct LandedPlace {
        bool valid = false;
        double lng_rad = 0, lat_rad = 0, heading_rad = 0, stand_m = 0, radius_m = 0;
        Vec3 pos_body_m{0, 0, 0};
        Mat3 rot_vessel_to_body = Mat3::Identity();
    } landedPlace;
    // Which placement of the bodies (FlightModel::Current) a landed vessel's
    // position, velocity, rotation and spin are of.
    unsigned long long placedFor = 0;
    // Which placement its position alone is of (FlightModel::
    // CurrentPosition, for the readers of positions).
    unsigned long long positionFor = 0;
    // The orientation angles of the last AROT line and the rotation they
    // gave: while rot is still that rotation, the vessel saves the angles it
    // was given rather than the ones recovered from rot (which may differ in
    // their last digit), so a scenario loads and saves to the same text.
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
    double dynPressure_pa = 0;
    // The flight model's: the global state a free vessel's dynamic pressure
    // was computed for at the end of the step of that serial (0: none), so
    // that the next step, starting where it ended, does not compute it again;
    // with the body that dominated there, when settled (phys::DominantBody).
    struct AirAtStepEnd {
        unsigned long long step = 0;
        Vec3 pos_global_m{0, 0, 0}, vel_global_m_s{0, 0, 0};
        double q_pa = 0;
        Vec3 airspeed_global_m_s{0, 0, 0};  // set where q_pa > 0
        std::size_t dominant = 0;
        bool dominantSettled = false;
    } airAtStepEnd;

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

    // Attachment points of one kind, in creation order (the object table
    // finds a part by its handle).
    std::vector<ATTACHMENTHANDLE> AttachmentsOfKind(bool toparent) const;
};

}  // namespace vhost

#endif  // VHOST_RECORDS_H
