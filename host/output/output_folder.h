// output_folder.h - the outputs of a run as one unit.
//
// Every output file of a run (the saved scenario, the logs, the display
// files, anything a later job adds) is written to a staging folder inside
// the output folder, OUT/.vessel-host-staging-<process id>, and moved into
// place by Commit when the run has ended well.  A run that fails or is
// interrupted discards the staging folder, so the files already in OUT stay
// as they were, and a reader of OUT never sees half a run.
//
// Assumptions and limitations: each file is moved by a rename within one
// folder, so each move is atomic, the set of moves is not: a crash in the
// middle of Commit can leave some files new and some old (the moves take
// microseconds, after every byte has been written).  An output folder
// made by Open is removed again by Discard when it is still empty.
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

    // Makes the output folder (when missing) and the staging folder.
    // False, with the reason, when either cannot be made.
    bool Open(std::string& error);
    // Where to write the output of that name (a plain file name such as
    // "final.scn"): a path in the staging folder.  The file is moved to
    // OUT/name by Commit if it exists then.  Asking twice gives the same path.
    std::string Path(const std::string& name);
    // An output this run has none of (a plain file name): Commit removes an
    // OUT/name an earlier run left, so that the folder does not show it as
    // this run's.  Discard leaves it.
    void Withdraw(const std::string& name);
    // Moves every output written into OUT, replacing older files of the same
    // names, removes the withdrawn ones, and removes the staging folder.
    // False, with the reason, when a move or a removal fails (the outputs not
    // yet moved are discarded).
    bool Commit(std::string& error);
    // Removes the staging folder and everything in it.
    void Discard();

private:
    std::string dir_;
    std::string staging_;  // "" until Open
    std::vector<std::string> names_;
    std::vector<std::string> withdrawn_;
    bool madeDir_ = false;
};

}  // namespace vhost

#endif  // VHOST_OUTPUT_FOLDER_H
