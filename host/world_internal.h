// world_internal.h - what the World's source files share and nobody else sees.
#ifndef VHOST_WORLD_INTERNAL_H
#define VHOST_WORLD_INTERNAL_H

#include <cstdio>
#include <string>
#include <vector>

#include "world.h"

namespace vhost {

// What a FILEHANDLE stands for: a file opened with oapiOpenFile, or one
// vessel's block of scenario lines being read or written.
struct FileObject {
    enum class Kind { Disk, ScenarioRead, ScenarioWrite };
    Kind kind = Kind::Disk;

    // Disk
    std::FILE* fp = nullptr;
    FileAccessMode mode = FILE_IN;
    std::string path;

    // Scenario streams
    std::vector<std::string> lines;
    std::size_t next = 0;
    std::vector<char> current;  // the line last handed out, with its terminator

    ~FileObject()
    {
        if (fp) std::fclose(fp);
    }
};

// Marks a World call that may run callbacks; when the outermost one returns,
// the vessel creations and deletions requested meanwhile are carried out.
class World::DriveScope {
public:
    explicit DriveScope(World& w) : w_(w) { ++w_.driveDepth_; }
    ~DriveScope()
    {
        if (--w_.driveDepth_ == 0) w_.ApplyPending();
    }
    DriveScope(const DriveScope&) = delete;
    DriveScope& operator=(const DriveScope&) = delete;

private:
    World& w_;
};

// Marks the vessel whose callback runs, for the call log and for the view
// settings made during the callback.
class World::CallbackScope {
public:
    CallbackScope(World& w, VesselRecord* v) : w_(w) { w_.callbackStack_.push_back(v); }
    ~CallbackScope() { w_.callbackStack_.pop_back(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    World& w_;
};

}  // namespace vhost

#endif  // VHOST_WORLD_INTERNAL_H
