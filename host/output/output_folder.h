// output_folder.h - the outputs of a run as one unit.
//
// Every output file of a run (the saved scenario, the logs, the display
// files, anything a later job adds) is written to a staging folder inside
// the output folder, OUT/.vessel-host-staging-<process id>, and moved into
// place by Commit when the run has ended well, all or nothing (commit.h).
// A run that fails or is interrupted discards the staging folder, so the
// files already in OUT stay as they were, and a reader of OUT never sees
// half a run.
//
// A run owns its set: Commit lists the outputs it moved in, in OUT's
// manifest (manifest.h), and removes those of the manifest it replaces that
// it did not write again; the user's own files are never touched.  Open
// removes the staging folders that runs which were killed left
// (staging_folders.h).
//
// Assumptions and limitations: see commit.h (a process killed during the
// microseconds of the moves) and staging_folders.h.  An output folder made
// by Open is removed again by Discard when it is still empty.
#ifndef VHOST_OUTPUT_FOLDER_H
#define VHOST_OUTPUT_FOLDER_H

#include <string>
#include <vector>

namespace vhost {

class OutputFolder {
public:
    explicit OutputFolder(std::string dir) : dir_(std::move(dir)) {}
    // Discards what was not committed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Makes the output folder (when missing) and the staging folder, having
    // removed those of ended runs.  False, with the reason, when either
    // cannot be made.
    bool Open(std::string& error);
    // What Open found worth a word (a staging folder kept, or one that
    // could not be removed).
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Where to write the output of that name (a plain file name such as
    // "final.scn"): a path in the staging folder.  The file is moved to
    // OUT/name by Commit if it exists then.  Asking twice gives the same path.
    std::string Path(const std::string& name);
    // Moves every output written into OUT, replacing older files of the same
    // names, removes the outputs of the earlier run's manifest that this run
    // did not write, writes the manifest, and removes the staging folder.
    // False, with the reason, when that cannot be done: OUT is then as it
    // was (or, should undoing fail too, the reason says where a file is).
    bool Commit(std::string& error);
    // Removes the staging folder and everything in it.
    void Discard();

private:
    std::string dir_;
    std::string staging_;  // "" until Open
    std::vector<std::string> names_;
    std::vector<std::string> warnings_;
    bool madeDir_ = false;
};

}  // namespace vhost

#endif  // VHOST_OUTPUT_FOLDER_H
