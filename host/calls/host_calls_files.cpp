// host_calls_files.cpp - the host calls of a vessel's scenario state, the
// scenario line streams and the files the modules open.
#include <utility>

#include "host_calls.h"
#include "world/scenario_lines.h"

namespace vhost {

// ---------------------------------------------------------------------------
// Scenario state
// ---------------------------------------------------------------------------

void HostCalls::ParseScenarioLineEx(OBJHANDLE vessel, char* line, void* status)
{
    (void)status;  // the World applies lines to the vessel directly
    VesselRecord* v = objects_.Vessel(vessel);
    if (!v || !line) return;
    // An empty answer means the line was applied. Otherwise the line and the reason are added
    // together, so equal indices in unparsed and unparsedWhy belong to each other.
    std::string why = ApplyHostScenarioLine(*v, line, objects_, flight_);
    if (!why.empty()) {
        v->unparsed.emplace_back(line);
        v->unparsedWhy.push_back(std::move(why));
    }
}

void HostCalls::SaveDefaultState(OBJHANDLE vessel, FILEHANDLE scn)
{
    VesselRecord* v = objects_.Vessel(vessel);
    // The stream is checked first, so no lines are built for a handle that cannot take them.
    if (!v || !files_.IsWriteStream(scn)) return;
    for (std::string& line : HostScenarioLines(*v, objects_)) files_.WriteStreamLine(scn, std::move(line));
}

void HostCalls::GetStatusEx(OBJHANDLE vessel, void* status)
{
    VesselRecord* v = objects_.Vessel(vessel);
    auto* st = static_cast<VESSELSTATUS2*>(status);
    // The caller has to set version to 2 before the call; with another version the record is left
    // as it was.
    if (!v || !st || st->version != 2) return;
    // The lists are kept in status_, one set for all vessels, so a caller must be done with them
    // before asking about another vessel.
    FillStatus(*v, flight_, *st, status_);
}

// ---------------------------------------------------------------------------
// Scenario streams
// ---------------------------------------------------------------------------

bool HostCalls::oapiReadScenario_nextline(FILEHANDLE scn, char*& line) { return files_.ReadStreamLine(scn, line); }

void HostCalls::oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string)
{
    if (!item) return;
    // The line is the item, one blank and the value; a null string still leaves the blank, so item
    // "X" gives "X ".
    files_.WriteStreamLine(scn, std::string(item) + " " + (string ? string : ""));
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

FILEHANDLE HostCalls::oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root)
{
    return files_.Open(fname, mode, root);
}

// The handle alone decides what is closed; mode has no effect.
void HostCalls::oapiCloseFile(FILEHANDLE f, FileAccessMode mode)
{
    (void)mode;
    files_.Close(f);
}

bool HostCalls::oapiReadItem_float(FILEHANDLE f, const char* item, double& val)
{
    return files_.ReadItemFloat(f, item, val);
}

void HostCalls::oapiWriteLine(FILEHANDLE f, const char* line) { files_.WriteLine(f, line); }

void HostCalls::oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string)
{
    files_.WriteItem(f, item, string);
}

}  // namespace vhost
