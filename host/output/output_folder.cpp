// output_folder.cpp - the outputs of a run as one unit (output_folder.h).
#include "output_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "commit.h"
#include "input/text.h"
#include "manifest.h"
#include "staging_folders.h"

namespace vhost {

namespace fs = std::filesystem;

// Covers every way out of a run that did not commit. After a Commit there is nothing left to
// remove, as staging_ is empty by then.
OutputFolder::~OutputFolder() { Discard(); }

bool OutputFolder::Open(std::string& error)
{
    std::error_code ec;
    if (!fs::exists(dir_, ec)) {
        fs::create_directories(dir_, ec);
        // Set only when this object made the folder, so Discard never removes one that was there
        // before, even an empty one.
        madeDir_ = !ec;
    }
    if (ec || !fs::is_directory(dir_, ec)) {
        error = "cannot make the output folder " + PathExcerpt(dir_) + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    // Done before making our own folder, since a killed run may have had the same process id and
    // so the same folder name.
    warnings_ = RemoveEndedRunsFolders(dir_);
    const fs::path staging = fs::path(dir_) / StagingFolderName(ThisProcessId());
    // An existing folder makes this return false without an error code. staging_ is still empty
    // then, so Discard leaves that folder alone.
    if (!fs::create_directory(staging, ec) || ec) {
        error = "cannot write in the output folder " + PathExcerpt(dir_) + ": " +
                (ec ? ec.message() : std::string("its staging folder is there already"));
        Discard();
        return false;
    }
    staging_ = staging.string();
    return true;
}

std::string OutputFolder::Path(const std::string& name)
{
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    return (fs::path(staging_) / name).string();
}

bool OutputFolder::Commit(std::string& error)
{
    std::error_code ec;
    std::vector<std::string> in;
    // Names asked for through Path but never written are dropped here.
    for (const std::string& name : names_)
        if (fs::exists(fs::path(staging_) / name, ec)) in.push_back(name);
    // The manifest of this set, written beside it and moved in with it.
    {
        const fs::path path = fs::path(staging_) / kManifestName;
        std::ofstream manifest(path, std::ios::binary | std::ios::trunc);
        manifest << ManifestText(staging_, in);
        // Closing flushes the text, so a write that fails late still shows in the test below.
        manifest.close();
        if (!manifest) {
            error = "cannot write " + PathExcerpt((fs::path(dir_) / kManifestName).string());
            Discard();
            return false;
        }
    }
    std::vector<std::string> gone;
    for (const std::string& name : ManifestLeftovers(dir_))
        if (std::find(in.begin(), in.end(), name) == in.end()) gone.push_back(name);
    // Added only after the manifest's text and the leftovers are settled, so the manifest is moved
    // in but does not list itself.
    in.push_back(kManifestName);
    const CommitResult result = CommitOutputs(dir_, staging_, in, gone, error);
    if (result == CommitResult::kStuck) {
        staging_.clear();  // it holds a file of OUT's: kept, as the error says
        madeDir_ = false;
        return false;
    }
    if (result == CommitResult::kDone) madeDir_ = false;  // it holds the outputs now
    Discard();
    return result == CommitResult::kDone;
}

void OutputFolder::Discard()
{
    std::error_code ec;
    if (!staging_.empty()) fs::remove_all(staging_, ec);
    staging_.clear();
    names_.clear();
    if (madeDir_ && fs::is_empty(dir_, ec)) fs::remove(dir_, ec);
    madeDir_ = false;
}

}  // namespace vhost
