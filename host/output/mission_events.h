// mission_events.h - the mission's own events for the report page, as the
// run observes them without the modules' help:
//   keys      each press of the key script, when it went down to the focus
//             vessel (KeyPlayer::Delivered)
//   light     a free vessel entering and leaving the shadow of Earth or the
//             Moon (the host's shadow test, WorldView::Light), and one in a
//             shadow when first seen; landed vessels have nights, not
//             eclipses, and are left out
//   link      the ground station coming into and going out of the
//             spacecraft's view, as the spacecraft's ground link judges it:
//             in view while its distance from the spacecraft is at most the
//             spacecraft's horizon distance over a sphere of the link's
//             Earth radius, sqrt(d^2 - R^2), d the spacecraft's distance
//             from Earth's centre; also when in view at first sight.  The
//             spacecraft is every vessel of class Stargazer, the station
//             the vessel named Outpost (as the spacecraft looks it up)
//   transfer  from the transfer progress messages (id 18) one vessel sends
//             another: the transfer starting (the first message after a
//             step without one), the data flowing (the parameter rising
//             from 0), falling back to 0 (the link lost), complete (100 or
//             more), stopped (a step without a message before 100), or
//             still running when the run ends; and each transmission report
//             the run appended, at the completion it follows
// Noted per step into a fixed record each (no allocation, no formatting:
// room for kMaxRecords is made at the start, later ones are counted) and
// turned into text at the end (Events), while the World still lives.
#ifndef VHOST_MISSION_EVENTS_H
#define VHOST_MISSION_EVENTS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "physics/constants.h"
#include "report_page.h"
#include "vessel_api.h"

namespace vhost {

class World;
struct KeyPress;

class MissionEventRecorder {
public:
    static constexpr std::size_t kMaxRecords = 4000;
    static constexpr std::size_t kMaxStreams = 16;  // sender and receiver pairs of transfer messages
    static constexpr int kTransferMessage = 18;
    // The sphere the ground link's horizon is taken over.
    static constexpr double kLinkEarthRadius_m = phys::kEarthMeanRadius_m;

    MissionEventRecorder();

    // The state at the start, before the first frame: the vessels in a
    // shadow, the station in view.
    void Start(World& world);
    // After a frame's keys: the presses down so far (KeyPlayer::Delivered),
    // to the focus vessel (null: none), at the frame's time.
    void NoteKeys(std::size_t delivered, OBJHANDLE focus, double t_s);
    // A generic message a vessel received (the World's message hook).
    void NoteMessage(double t_s, const char* sender, const char* receiver, int msgid, int prm);
    // After each step.
    void NoteStep(World& world);

    // The events noted, formatted, in time order: presses are the key
    // player's (KeyPlayer::Presses), keyFile the key script's name;
    // transmissionReport the text the run appended to the transmission
    // report, which started at startMjd.
    std::vector<ReportEvent> Events(World& world, const std::vector<KeyPress>& presses, const std::string& keyFile,
                                    const std::string& transmissionReport, double startMjd, double start_s) const;
    // How many events were not noted for want of room.
    std::size_t LeftOut() const { return leftOut_; }

private:
    enum class What : std::uint8_t {
        KeyPressed,
        InShadow,  // when first seen
        EnteredShadow,
        LeftShadow,
        InView,  // when first seen
        CameIntoView,
        WentOutOfView,
        TransferStarted,
        TransferFlowing,
        TransferFellBack,
        TransferComplete,
        TransferStopped,
    };
    struct Record {
        double t_s;
        What what;
        OBJHANDLE vessel;       // the vessel it happened to (the sender for a transfer)
        OBJHANDLE other;        // the station for the link
        std::string_view body;  // the shadow's body
        int value;              // the transfer's parameter
        std::size_t index;      // the press, or the transfer's stream
    };
    struct Lit {
        OBJHANDLE vessel;
        std::string_view shadowOf;  // "" : sunlit
        bool seen;                  // seen free (not landed) at the last look
    };
    struct Link {
        OBJHANDLE craft, station;
        bool inView;
        bool seen;  // looked at before
    };
    struct Stream {
        std::string sender, receiver;
        bool active = false;  // a transfer runs: a message came in the last frame
        bool seen = false;    // a message came in this frame
        int last = 0;         // the last parameter
    };

    void Note(const Record& r);
    // The light and the link now; first: the start (every state noted).
    void Observe(World& world, bool first);
    // The vessels and the link pairs again, after the live vessels changed.
    void Refresh(World& world);

    std::vector<Record> records_;
    std::size_t leftOut_ = 0;
    std::size_t keysNoted_ = 0;
    std::uint64_t vesselsVersion_ = 0;
    bool refreshed_ = false;
    std::vector<Lit> lit_;
    std::vector<Link> links_;
    std::vector<Stream> streams_;
};

}  // namespace vhost

#endif  // VHOST_MISSION_EVENTS_H
